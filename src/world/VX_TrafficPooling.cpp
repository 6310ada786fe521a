/*
 * Fills a pool of switched-off cars at start, then on each frame of a running race looks for cars
 * outside a stretch around the main camera. Distances are taken along world z only. Such a car
 * gets a lane, a position and a heading, has its driving state reset, and last is tested against
 * the other active cars. One that fails stays parked where it was put until the same distance
 * check picks it up again.
 */
#include "world/VX_TrafficPooling.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "session/VX_GamePlayHandler.h"
#include "world/VX_TrafficCar.h"

VX_TrafficPooling* VX_TrafficPooling::Instance() {
    // A failed search caches null, so the next call searches again.
    if (VX_TrafficPooling* p = instance.Get()) return p;
    if (!pf::Engine::Exists()) return nullptr;
    VX_TrafficPooling* found = pf::ActiveScene().FindObjectOfType<VX_TrafficPooling>(true);
    instance = found;
    return found;
}

bool VX_TrafficPooling::animateNow() const {
    const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance();
    return h && h->gameStarted;
}

const pf::GameObject* VX_TrafficPooling::Lane(int i) const {
    if (i < 0 || size_t(i) >= lines.size()) return nullptr;
    return lines[size_t(i)].Get();
}

void VX_TrafficPooling::Start() { CreateTraffic(); }

void VX_TrafficPooling::CreateTraffic() {
    pf::GameObject* box = pf::ActiveScene().CreateObject("Traffic Container");
    container = box;
    for (const TrafficCars& record : trafficCars) {
        const pf::GameObject* tmpl = record.trafficCar.Get();
        if (!tmpl) continue;
        for (int k = 0; k < record.frequence; ++k) {
            pf::GameObject* car = pf::Instantiate(*tmpl, pf::Vector3::Zero(), pf::Quaternion::Identity());
            if (!car) continue;
            VX_TrafficCar* tc = car->GetComponent<VX_TrafficCar>();
            if (!tc) {
                pf::Log::Error("VX_TrafficPooling", tmpl->name + " has no VX_TrafficCar; left out of the pool");
                pf::Destroy(car);
                // The other copies would come from the same template, so the rest of this record
                // is skipped and the next one follows.
                break;
            }
            _trafficCars.push_back(tc);
            car->SetActive(false);
            car->SetParent(box, true);
        }
    }
}

void VX_TrafficPooling::Update() {
    if (animateNow()) AnimateTraffic();
}

void VX_TrafficPooling::AnimateTraffic() {
    const pf::Camera* cam = pf::Camera::main();
    if (!cam) return;
    for (const auto& ref : _trafficCars) {
        VX_TrafficCar* car = ref.Get();
        if (!car) continue;
        const float camZ = cam->gameObject()->position().z;
        const float carZ = car->gameObject()->position().z;
        // Inactive cars are checked too, or a parked one would never return: parked at z 1300, it
        // gets its next try once the camera passes 1315. Placements end at 374 m, inside the 400 m
        // limit, so a car just placed is not moved again at once.
        if (camZ > carZ + 15.0f || camZ < carZ - 400.0f) ReAlignTraffic(car);
    }
}

void VX_TrafficPooling::ReAlignTraffic(VX_TrafficCar* car) {
    const pf::Camera* cam = pf::Camera::main();
    if (!car || !cam) return;
    if (lines.empty()) {
        pf::Log::Error("VX_TrafficPooling", "no lane markers: traffic cannot be placed");
        return;
    }
    pf::GameObject* go = car->gameObject();
    // Must come before the clipping test: the trigger box is made when the car wakes, and a
    // missing box counts as no overlap.
    if (!go->activeSelf()) go->SetActive(true);

    const int lane = pf::Random::Range(0, int(lines.size()));
    car->currentLine = lane;
    const pf::GameObject* marker = lines[size_t(lane)].Get();
    const pf::Vector3 m = marker ? marker->position() : pf::Vector3::Zero();
    const float ahead = float(pf::Random::Range(300, 375));
    go->SetPosition({m.x, m.y, cam->gameObject()->position().z + ahead});

    if (const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance()) {
        using Mode = VX_GamePlayHandler::Mode;
        switch (h->mode) {
        case Mode::OneWay:
        case Mode::TimeAttack:
        case Mode::Bomb: go->SetRotation(pf::Quaternion::Identity()); break;
        case Mode::TwoWay:
            // A marker at exactly x 0, or a missing one read as the origin, gets the turned
            // heading.
            go->SetRotation(m.x > 0.0f ? pf::Quaternion::Identity() : pf::Quaternion::Euler(0.0f, 180.0f, 0.0f));
            break;
        }
    }
    car->OnReAligned();
    if (CheckIfClipping(car->triggerCollider.Get())) go->SetActive(false);
}

bool VX_TrafficPooling::CheckIfClipping(const pf::BoxCollider* box) const {
    if (!box) return false;
    const pf::GameObject* boxObject = box->gameObject();
    const pf::Bounds mine = box->bounds();
    for (const auto& ref : _trafficCars) {
        const VX_TrafficCar* other = ref.Get();
        if (!other) continue;
        const pf::GameObject* otherObject = other->gameObject();
        bool own = false;
        // The box may sit on a child of its car, so the parent chain is walked to keep a car from
        // clipping with itself.
        for (const pf::GameObject* g = boxObject; g; g = g->parent())
            if (g == otherObject) own = true;
        if (own || !otherObject->activeInHierarchy()) continue;
        const pf::BoxCollider* otherBox = other->triggerCollider.Get();
        if (!otherBox) continue;
        if (VX_BoundsExtension::ContainBounds(*boxObject, mine, otherBox->bounds())) return true;
    }
    return false;
}

bool VX_BoundsExtension::ContainBounds(const pf::GameObject& t, const pf::Bounds& bounds, const pf::Bounds& target) {
    const pf::Vector3 p = t.position();
    // Clamping gives the target's point nearest to p. Along z, with p at 310, bounds 308 to 322
    // and target 318 to 330, that is 318, which lies inside.
    const pf::Vector3 nearest = pf::Vector3::Min(pf::Vector3::Max(p, target.Min()), target.Max());
    return bounds.Contains(nearest);
}

void VX_TrafficPooling::Reflect(pf::Reflector& r) {
    r.Field("lines", lines);
    r.Field("_trafficCars", _trafficCars);
    r.Field("container", container);
}
