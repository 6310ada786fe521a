/*
 * Registers a builder for each player car; when one runs, it assembles the car under the root
 * object it is given. The body and its box come first, then the controller, the generated meshes,
 * the four wheels and the scoring component. One CarBodyStyle feeds the meshes, the box and the
 * wheel radius, so look and physics agree in size. The controller is handed its wheels, centre of
 * mass and sound position as pointers into the same object tree.
 */
#include "content/race/PlayerCars.h"

#include <string>

#include "content/meshes/GeneratedMeshes.h"
#include "content/race/RaceLook.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "session/VX_Bomb.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_HoodCamera.h"
#include "vehicle/DRV_WheelCollider.h"
#include "vehicle/XShoosh.h"

namespace zx::race {

namespace {

using pf::Color;
using pf::Vector3;

struct PlayerSpec {
    const char* name;
    CarBodyStyle style;
    Color paint;
    float mass, maxSpeed, torque, brake;
};

// Suspension travel in metres, used for both the collider's distance and its offset, so that the
// two change together.
constexpr float kSuspension = 0.2f;

DRV_WheelCollider* Wheel(pf::GameObject& colliders, pf::GameObject& model, const char* name, const Vector3& centre,
                         float radius, bool front) {
    pf::GameObject* w = colliders.CreateChild(name);
    // The suspension hangs from above the wheel centre by half its travel.
    w->SetLocalPosition({centre.x, centre.y + kSuspension * 0.5f, centre.z});
    auto* wc = w->AddComponent<pf::WheelCollider>();
    wc->radius = radius;
    wc->suspensionDistance = kSuspension;
    wc->suspensionSpring.spring = 35000.0f;
    wc->suspensionSpring.damper = 3500.0f;
    wc->suspensionSpring.targetPosition = 0.5f;
    wc->mass = 20.0f;
    wc->forwardFriction = {0.4f, 1.0f, 0.8f, 0.75f, 1.5f};
    wc->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.8f, 1.6f};
    auto* d = w->AddComponent<DRV_WheelCollider>();
    // Rear-wheel drive: the front pair steers, the rear pair gets the engine and the handbrake.
    // All four brake, the rear at 0.6, since rear wheels that lock first let the tail swing out.
    d->canPower = !front;
    d->canSteer = front;
    d->canBrake = true;
    d->brakingMultiplier = front ? 1.0f : 0.6f;
    d->canHandbrake = !front;
    d->wheelModel = &model;
    return d;
}

void BuildPlayerCar(pf::GameObject& root, const PlayerSpec& s) {
    root.SetLayer(pf::Layers::kPlayer);
    auto* body = root.AddComponent<pf::Rigidbody>();
    body->mass = s.mass;
    body->angularDrag = 0.1f;
    body->interpolation = pf::RigidbodyInterpolation::Interpolate;
    auto* box = root.AddComponent<pf::BoxCollider>();
    const CarBodyStyle& st = s.style;
    // The factor 0.45 is half of 0.9, which puts the bottom of the box exactly at rideHeight,
    // clear of the road. For a ride height of 0.30 m and a roof at 1.45 m the box runs from 0.30
    // to 1.335 m.
    box->center = {0.0f, st.rideHeight + (st.roofHeight - st.rideHeight) * 0.45f, 0.0f};
    box->size = {st.width, (st.roofHeight - st.rideHeight) * 0.9f, st.length};

    auto* car = root.AddComponent<DRV_CarControllerV3>();
    car->maxspeed = s.maxSpeed;
    car->maxEngineTorque = s.torque;
    car->brakeTorque = s.brake;
    car->useNOS = true;
    root.AddComponent<XShoosh>();
    pf::GameObject* com = root.CreateChild("COM");
    // A low centre of mass makes the car harder to roll over in bends.
    com->SetLocalPosition({0.0f, 0.3f, 0.1f});
    car->COM = com;

    CarMeshes parts = MakeCar(st);
    pf::GameObject* look = root.CreateChild("Body");
    pf::Material paint = Lit(s.paint, 0.85f, 0.3f);
    paint.name = std::string(s.name) + " paint";
    AddRenderer(look, parts.body, paint);
    AddRenderer(look->CreateChild("Glass"), parts.glass, Lit(Color::Hex(0x151B22), 0.95f));
    AddRenderer(look->CreateChild("Trim"), parts.trim, Lit(Color::White(), 0.3f));
    AddRenderer(look->CreateChild("Lamps"), parts.lamps, Glow(Color(1.4f, 1.4f, 1.4f)), false);

    pf::GameObject* colliders = root.CreateChild("Wheel Colliders");
    pf::GameObject* models = root.CreateChild("Wheel Models");
    const char* names[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    DRV_WheelCollider* wheels[4];
    const pf::Material tyre = Lit(Color::White(), 0.45f, 0.35f);
    // The order is that of wheelPositions: even indices are left, the first two front. The
    // assignments after the loop rely on it.
    for (int i = 0; i < 4; ++i) {
        pf::GameObject* model = models->CreateChild(names[i]);
        model->SetLocalPosition(parts.wheelPositions[i]);
        pf::GameObject* mesh = model->CreateChild("Mesh");
        // The rim faces +x, so the left wheels are turned round. The turn sits on the child,
        // leaving the model that the wheel component is given unrotated.
        if (i % 2 == 0) mesh->SetLocalRotation(pf::Quaternion::Euler(0, 180, 0));
        AddRenderer(mesh, parts.wheel, tyre);
        wheels[i] = Wheel(*colliders, *model, names[i], parts.wheelPositions[i], st.wheelRadius, i < 2);
    }
    car->FrontLeftWheelCollider = wheels[0];
    car->FrontRightWheelCollider = wheels[1];
    car->RearLeftWheelCollider = wheels[2];
    car->RearRightWheelCollider = wheels[3];

    pf::GameObject* hood = root.CreateChild("Hood Camera");
    hood->SetLocalPosition({0.0f, st.roofHeight - 0.3f, 0.4f});
    hood->AddComponent<DRV_HoodCamera>();
    pf::GameObject* engineSound = root.CreateChild("Engine Sound Position");
    engineSound->SetLocalPosition({0.0f, 0.6f, st.length * 0.35f});
    car->engineSoundPosition = engineSound;

    // The bomb of the bomb mode rides on the roof; it switches itself off in the other modes.
    pf::GameObject* bomb = root.CreateChild("Bomb");
    bomb->SetLocalPosition({0.0f, st.roofHeight + 0.05f, -0.3f});
    AddLamp(bomb, "Bomb Light", {0, 0.05f, 0}, {0.25f, 0.12f, 0.25f}, Color::Hex(0xFF2010), 0.0f);
    bomb->AddComponent<VX_Bomb>();

    auto* scoring = root.AddComponent<VX_PlayerHandler>();
    scoring->maxEngineTorque = s.torque + 50.0f;
    scoring->maxBrakeTorque = s.brake + 500.0f;
    // The spec has no handling value, so the controller's own is read, which needs the controller
    // to exist by now. The other limits add a margin to the spec: Kestrel gets 370 torque, 2500
    // brake and 280 speed.
    scoring->maxHandlingStrength = car->steerHelperAngularVelStrength + 0.2f;
    scoring->maxSpeed = s.maxSpeed + 40.0f;

    car->CreateDefaultGears();
    // Runs after the last child is created, so that the whole tree gets the layer and not just the
    // root.
    root.SetLayerRecursively(pf::Layers::kPlayer);
}

} // namespace

void RegisterPlayerCarTemplates() {
    auto coupe = CoupeStyle();
    const PlayerSpec specs[] = {
        {"Kestrel", SedanStyle(), Color::Hex(0xC8D2DC), 1350.0f, 240.0f, 320.0f, 2000.0f},
        {"Mako", coupe, Color::Hex(0x1E5FD0), 1280.0f, 260.0f, 360.0f, 2200.0f},
        {"Vanta", HatchbackStyle(), Color::Hex(0xD83A1E), 1200.0f, 290.0f, 400.0f, 2400.0f},
    };
    for (const PlayerSpec& s : specs) {
        if (pf::TemplateLibrary::Has(s.name)) continue;
        // The spec is captured by value because the array is gone once this function returns. Its
        // name is copied as a pointer, which stays valid because it points at a string literal.
        pf::TemplateLibrary::Register(s.name, [s](pf::GameObject& root) { BuildPlayerCar(root, s); });
    }
}

} // namespace zx::race
