/*
 * Keeps traffic around the camera by reusing one set of cars. Start clones the templates into
 * _trafficCars, all inactive; once the game has started, Update walks that list, switches off the
 * cars the mode's density leaves out and moves those outside the camera's window to a lane ahead.
 * A placement sets position and heading, resets the car, scales its new top speed, and switches it
 * off again if its look-ahead box overlaps another's. Between placements the cars drive themselves
 * and ask Lane and LaneTaken, which read the same markers and car list.
 */
#include "world/VX_TrafficPooling.h"

#include <cmath>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSingleton.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "session/VX_GamePlayHandler.h"
#include "world/VX_TrafficCar.h"

namespace {
// "@traffic/N" in automation paths names pooled car N: forty cars share a handful of names.
const bool kTrafficAliasRegistered = [] {
    // Only the registration runs during static initialisation; the pool is looked up when a path
    // is resolved, so none has to exist yet.
    pf::Automation::RegisterIndexedAlias("@traffic", [](size_t i) -> pf::GameObject* {
        const VX_TrafficPooling* pool = VX_TrafficPooling::Instance();
        if (!pool || i >= pool->_trafficCars.size()) return nullptr;
        const VX_TrafficCar* car = pool->_trafficCars[i].Get();
        return car ? car->gameObject() : nullptr;
    });
    return true;
}();
} // namespace

VX_TrafficPooling* VX_TrafficPooling::Instance() {
    return pf::SceneSingleton(instance);
}

bool VX_TrafficPooling::animateNow() const {
    const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance();
    return h && h->gameStarted;
}

const pf::GameObject* VX_TrafficPooling::Lane(int i) const {
    if (i < 0 || size_t(i) >= lines.size()) return nullptr;
    return lines[size_t(i)].Get();
}

bool VX_TrafficPooling::LaneTaken(const VX_TrafficCar& asking, int lane) const {
    const pf::GameObject* marker = Lane(lane);
    // A missing lane counts as taken, so no car starts drifting towards a marker that is not
    // there.
    if (!marker) return true;
    const float laneX = marker->position().x;
    const pf::GameObject* me = asking.gameObject();
    const pf::Vector3 pos = me->position();
    // Sign of the asking car's travel along z. Speeds and gaps multiplied by it are positive in
    // that car's own direction, whichever way it faces.
    const float along = me->forward().z >= 0.0f ? 1.0f : -1.0f;
    const pf::Rigidbody* myBody = asking.rigid.Get();
    const float mySpeed = myBody ? myBody->velocity().z * along : 0.0f;
    const float myHalf = asking.HalfLength();
    for (const auto& ref : _trafficCars) {
        const VX_TrafficCar* other = ref.Get();
        if (!other || other == &asking || !other->isActiveAndEnabled()) continue;
        const pf::Vector3 p = other->gameObject()->position();
        // In the lane, or on its way into it.
        const int heading = other->changingLines == VX_TrafficCar::ChangingLines::Right  ? 1
                            : other->changingLines == VX_TrafficCar::ChangingLines::Left ? -1
                                                                                         : 0;
        // The second test catches a car still outside the 2.6 m band but steering in. It also
        // covers one that is backing out: its currentLine has already been moved to the lane it
        // gave up, so currentLine + heading is the lane it is returning to.
        const bool inLane =
            std::fabs(p.x - laneX) < 2.6f || (heading != 0 && other->currentLine + heading == lane);
        if (!inLane) continue;
        const pf::Rigidbody* body = other->rigid.Get();
        const float speed = body ? body->velocity().z * along : 0.0f;
        const float dz = (p.z - pos.z) * along;
        const float reach = myHalf + other->HalfLength();
        // Just ahead: room for a short gap in front. Behind: room, and more for one closing fast.
        const float ahead = reach + 6.0f;
        // Adds two seconds' worth of closing distance. With half lengths of 2.25 each, reach is
        // 4.5; a car at 15 m/s behind an asker at 10 needs 4.5 + 3 + 10 = 17.5 m, while one no
        // faster than the asker needs 7.5 m.
        const float behind = reach + 3.0f + 2.0f * std::fmax(speed - mySpeed, 0.0f);
        if (dz < ahead && dz > -behind) return true;
    }
    return false;
}

void VX_TrafficPooling::Start() {
    CreateTraffic();
}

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
                pf::Log::Error("VX_TrafficPooling",
                               tmpl->name + " has no VX_TrafficCar; left out of the pool");
                pf::Destroy(car);
                // Further copies of this template would lack the component too, so the rest are
                // skipped.
                break;
            }
            // Cars of one template end up next to each other in the list; InUseAt relies on
            // spacing its picks to thin out each group alike.
            _trafficCars.push_back(tc);
            car->SetActive(false);
            car->SetParent(box, true);
        }
    }
}

void VX_TrafficPooling::Update() {
    if (animateNow()) AnimateTraffic();
}

// Without a handler, entry 0 is used; a mode outside the four entries gets a default record. That
// record is static because a reference to it is returned.
const VX_TrafficPooling::ModeTraffic& VX_TrafficPooling::CurrentModeTraffic() const {
    static const ModeTraffic plain;
    const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance();
    const int mode = h ? int(h->mode) : 0;
    return mode >= 0 && mode < 4 ? modeTraffic[mode] : plain;
}

bool VX_TrafficPooling::InUse(size_t index) const {
    return InUseAt(index, pf::Mathf::Clamp01(CurrentModeTraffic().density));
}

// Car `index` is in use when the running total index × density passes a whole number at it. At
// 0.5, indices 1, 3, 5 are used; at 0.25, indices 3, 7, 11; at 1 all and at 0 none. The choice
// depends only on index and density, so it stays the same from frame to frame.
bool VX_TrafficPooling::InUseAt(size_t index, float density) {
    // Spread the dormant ones through the list, so every kind of vehicle keeps its share.
    return std::floor(float(index + 1) * density) > std::floor(float(index) * density);
}

// Must agree with the heading chosen in ReAlignTraffic, where a marker at x <= 0 also turns the
// car round in two-way mode.
bool VX_TrafficPooling::Oncoming(int lane) const {
    const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance();
    const pf::GameObject* marker = Lane(lane);
    return h && h->mode == VX_GamePlayHandler::Mode::TwoWay && marker && marker->position().x <= 0.0f;
}

// Ranks a lane among those of its own direction, 0 being the fastest. With markers at x = -6, -2,
// 2, 6, one-way ranks are 0, 1, 2, 3; in two-way mode they are 1, 0, 0, 1, with a count of 2 on
// each side.
VX_TrafficPooling::LaneRank VX_TrafficPooling::RankOf(int lane) const {
    const pf::GameObject* marker = Lane(lane);
    if (!marker) return {};
    const bool oncoming = Oncoming(lane);
    const float x = marker->position().x;
    LaneRank r{0, 0};
    for (int i = 0; i < int(lines.size()); ++i) {
        const pf::GameObject* m = Lane(i);
        if (!m || Oncoming(i) != oncoming) continue;
        ++r.count;
        // Oncoming traffic keeps to its own right: its fast lane is the one furthest right in x.
        const float other = m->position().x;
        if (oncoming ? other > x : other < x) ++r.rank;
    }
    return r;
}

void VX_TrafficPooling::AnimateTraffic() {
    const pf::Camera* cam = pf::Camera::main();
    if (!cam) return;
    // Neither the mode nor the camera changes during the pass.
    const float density = pf::Mathf::Clamp01(CurrentModeTraffic().density);
    const float camZ = cam->gameObject()->position().z;
    for (size_t i = 0; i < _trafficCars.size(); ++i) {
        VX_TrafficCar* car = _trafficCars[i].Get();
        if (!car) continue;
        if (!InUseAt(i, density)) {
            if (car->gameObject()->activeSelf()) car->gameObject()->SetActive(false);
            continue;
        }
        const float carZ = car->gameObject()->position().z;
        // With 50 behind and 200 ahead, say, and the camera at z = 500, cars between 450 and 700
        // are left alone. Inactive cars are tested too, which is how they come back. A placement
        // distance beyond recycleAhead would have the car placed again on the next frame.
        if (camZ > carZ + recycleBehind || camZ < carZ - recycleAhead) ReAlignTraffic(car);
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
    // The car may be inactive from pool creation, from a lower density or from an overlapping
    // placement.
    if (!go->activeSelf()) go->SetActive(true);

    int lane = pf::Random::Range(0, int(lines.size()));
    // Vans, buses and lorries keep to the slow outer half of the lanes of their direction.
    if (car->keepsRight) {
        int slow[16];
        int slowCount = 0;
        for (int i = 0; i < int(lines.size()) && slowCount < 16; ++i) {
            // Of four lanes this admits ranks 2 and 3, of three only rank 2; a direction with a
            // single lane admits that lane.
            const LaneRank r = RankOf(i);
            if (r.count < 2 || 2 * r.rank >= r.count) slow[slowCount++] = i;
        }
        if (slowCount > 0) lane = slow[pf::Random::Range(0, slowCount)];
    }
    car->currentLine = lane;
    const pf::GameObject* marker = lines[size_t(lane)].Get();
    const pf::Vector3 m = marker ? marker->position() : pf::Vector3::Zero();
    const float ahead = float(pf::Random::Range(placeAheadMin, placeAheadMax));
    go->SetPosition({m.x, m.y, cam->gameObject()->position().z + ahead});

    if (const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance()) {
        using Mode = VX_GamePlayHandler::Mode;
        switch (h->mode) {
        case Mode::OneWay:
        case Mode::TimeAttack:
        case Mode::Bomb:
            go->SetRotation(pf::Quaternion::Identity());
            break;
        case Mode::TwoWay:
            // The same x test as Oncoming; changing one without the other would give cars the
            // speed rank of the opposite direction.
            go->SetRotation(m.x > 0.0f ? pf::Quaternion::Identity()
                                       : pf::Quaternion::Euler(0.0f, 180.0f, 0.0f));
            break;
        }
    }
    // Must come before the speed scaling below: it draws maximumSpeed afresh from the base speed,
    // so the factors do not pile up from one placement to the next.
    car->OnReAligned();
    const LaneRank rank = RankOf(lane);
    // Runs evenly from +1 in the fastest lane to -1 in the slowest. For four lanes and a
    // laneSpeedSpread of 0.1, the speed factors are about 1.1, 1.03, 0.97 and 0.9. A lone lane
    // gets 0, which also avoids dividing by zero.
    const float spread = rank.count > 1 ? 1.0f - 2.0f * float(rank.rank) / float(rank.count - 1) : 0.0f;
    car->maximumSpeed *= CurrentModeTraffic().speedScale * (1.0f + laneSpeedSpread * spread);
    // The car keeps its new position while switched off, so it is not tried again until the
    // camera's window has left it behind.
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
        // The box sits on a child of its car, so the car is recognised by walking up the parents;
        // otherwise it would always overlap itself.
        for (const pf::GameObject* g = boxObject; g; g = g->parent())
            if (g == otherObject) own = true;
        if (own || !otherObject->activeInHierarchy()) continue;
        const pf::BoxCollider* otherBox = other->triggerCollider.Get();
        if (!otherBox) continue;
        if (VX_BoundsExtension::ContainBounds(*boxObject, mine, otherBox->bounds())) return true;
    }
    return false;
}

// Tests for overlap, not full containment: it takes the point of `target` nearest to t's position
// and asks whether `bounds` holds it. This matches a per-axis overlap test as long as that
// position lies inside `bounds`. Along z, with t at 100 and bounds 95 to 120, a target of 110 to
// 130 gives 110 and true; one of 125 to 140 gives 125 and false.
bool VX_BoundsExtension::ContainBounds(const pf::GameObject& t, const pf::Bounds& bounds,
                                       const pf::Bounds& target) {
    const pf::Vector3 p = t.position();
    const pf::Vector3 nearest = pf::Vector3::Min(pf::Vector3::Max(p, target.Min()), target.Max());
    return bounds.Contains(nearest);
}

void VX_TrafficPooling::Reflect(pf::Reflector& r) {
    r.Field("lines", lines);
    r.Field("_trafficCars", _trafficCars);
    r.Field("container", container);
    r.Field("placeAheadMin", placeAheadMin);
    r.Field("placeAheadMax", placeAheadMax);
    r.Field("recycleBehind", recycleBehind);
    r.Field("recycleAhead", recycleAhead);
}
