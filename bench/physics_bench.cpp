// Physics step cost: the player's car on four wheels among 40 traffic-like bodies with look-ahead
// triggers, plus the three near-miss ray casts a race makes every step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"

using namespace pf;

namespace {

// Returns the collider so a caller can adjust it further. The center is in the owner's local
// space, so one object's box can sit away from its origin.
BoxCollider* AddBox(GameObject* go, const Vector3& center, const Vector3& size, bool trigger = false) {
    auto* c = go->AddComponent<BoxCollider>();
    c->center = center;
    c->size = size;
    c->isTrigger = trigger;
    return c;
}

// Scene builder, run when scene 0 is loaded. The benchmark later finds the car by the name
// "Player" and exempts "Road" from its origin shift, so both names must stay in step with it.
void BuildRace(Scene& s) {
    GameObject* road = s.CreateObject("Road");
    road->SetLayer(Layers::kRoad);
    // Centred half a metre down and one metre thick, so the driving surface lies at y = 0.
    AddBox(road, {0, -0.5f, 0}, {16, 1, 4000});
    for (float x : {-8.5f, 8.5f}) {
        GameObject* wall = s.CreateObject("Barrier", road);
        wall->SetLayer(Layers::kBarrier);
        // Centred at 8.5 and 1 m wide, each barrier has its inner face at x = 8 or -8, flush with
        // the edge of the 16 m road.
        wall->SetLocalPosition({x, 0.5f, 0});
        AddBox(wall, {}, {1, 1, 4000});
    }

    GameObject* car = s.CreateObject("Player");
    car->SetLayer(Layers::kPlayer);
    AddBox(car, {0, 0.8f, 0}, {1.8f, 1.0f, 4.2f});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1500.0f;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->SetCenterOfMass({0, 0.45f, 0});
    rb->SetVelocity({0, 0, 40});
    const Vector3 at[4] = {
        {-0.8f, 0.5f, 1.3f}, {0.8f, 0.5f, 1.3f}, {-0.8f, 0.5f, -1.3f}, {0.8f, 0.5f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = s.CreateObject("Wheel" + std::to_string(i), car);
        w->SetLayer(Layers::kPlayer);
        w->SetLocalPosition(at[i]);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = 0.34f;
        // Wheels 2 and 3 sit at z = -1.3, so only the rear pair drives the car.
        wc->motorTorque = i >= 2 ? 300.0f : 0.0f;
    }

    // Traffic: bodies that only drive and turn (y and roll/pitch frozen), riding above the road,
    // alternating dynamic and kinematic, each with a look-ahead trigger.
    for (int i = 0; i < 40; ++i) {
        GameObject* t = s.CreateObject("Traffic" + std::to_string(i));
        t->SetLayer(Layers::kTrafficCar);
        // Four columns 4 m apart and ten rows 25 m apart: i = 5 lands at x = -2, z = 55.
        t->SetPosition({-6.0f + float(i % 4) * 4.0f, 0.3f, 30.0f + float(i / 4) * 25.0f});
        AddBox(t, {0, 0.7f, 0}, {1.9f, 1.4f, 4.5f});
        auto* trb = t->AddComponent<Rigidbody>();
        trb->mass = 1500.0f;
        trb->drag = 1.0f;
        trb->angularDrag = 4.0f;
        trb->maxAngularVelocity = 2.5f;
        trb->constraints = kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;
        trb->useGravity = false;
        // With four columns, odd indices always fall at x = -2 and x = 6, so whole columns are
        // kinematic and the other two are dynamic.
        trb->isKinematic = i % 2 == 1;
        trb->interpolation = RigidbodyInterpolation::Interpolate;
        trb->SetVelocity({0, 0, 20});
        GameObject* look = s.CreateObject("LookAhead", t);
        look->SetLayer(Layers::kTrafficCarVolume);
        // Covers 2 to 10 m ahead of the body's origin, short of the next row's car, whose tail
        // starts 22.75 m ahead.
        AddBox(look, {0, 0.7f, 6.0f}, {1.8f, 1.0f, 8.0f}, true);
    }
}

void BM_PhysicsStepCarAndFortyTrafficBodies(benchmark::State& state) {
    Prefs::SetBackend(std::make_unique<MemoryPrefs>());
    Engine engine(std::make_unique<ManualClock>());
    auto* world = engine.AddModule(std::make_unique<PhysicsWorld>());
    engine.AddScene("Race", BuildRace);
    engine.LoadSceneImmediate(0);
    GameObject* car = engine.activeScene().Find("Player");
    // The mask takes a bit, not a layer index. It leaves out the player's own box, which the rays
    // start inside, and the look-ahead triggers, which have their own layer.
    const int trafficMask = 1 << Layers::kTrafficCar;
    auto rays = [&] {
        Vector3 o = car->position() + Vector3(0, 0.6f, 0);
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(o, Vector3::Left(), hit, 2.5f, trafficMask));
        benchmark::DoNotOptimize(Physics::Raycast(o, Vector3::Right(), hit, 2.5f, trafficMask));
        benchmark::DoNotOptimize(Physics::Raycast(o, Vector3::Forward(), hit, 3.0f, trafficMask));
    };
    for (int i = 0; i < 100; ++i) { // settle, grow every buffer
        rays();
        world->PhysicsStep(Time::kFixedStepSeconds);
    }
    uint64_t heap = 0, bullet = 0, steps = 0;
    Scene& scene = engine.activeScene();
    for (auto _ : state) {
        if (steps % 1000 == 999) {
            // Floating origin, as in a race: shift every top object back so the car stays near 0.
            state.PauseTiming();
            // Read once before the loop, because the car is itself a root: read again after its
            // move, it would give zero for the objects that follow.
            float dz = car->position().z;
            for (size_t i = 0; i < scene.rootCount(); ++i) {
                GameObject* r = scene.GetRoot(i);
                // Children follow their roots, so gaps between cars are kept, while the road stays
                // put along with its child barriers.
                if (r->name != "Road") r->SetPosition(r->position() - Vector3(0, 0, dz));
            }
            state.ResumeTiming();
        }
        // Opened after the shift, so the shift's allocations stay out of the count just as its
        // time does.
        bench::AllocationScope scope;
        uint64_t b0 = PhysicsWorld::BulletAllocationCount();
        rays();
        world->PhysicsStep(Time::kFixedStepSeconds);
        heap += scope.count();
        bullet += PhysicsWorld::BulletAllocationCount() - b0;
        ++steps;
    }
    state.counters["heap_allocs_per_step"] = double(heap) / double(steps);
    state.counters["bullet_allocs_per_step"] = double(bullet) / double(steps);
}
BENCHMARK(BM_PhysicsStepCarAndFortyTrafficBodies)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
