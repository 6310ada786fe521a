/*
 * Applies, stores and restores a car's chassis setup and swaps its wheel models. Loading takes
 * each value from the preferences, falls back to what the car has now, and passes it through the
 * same public setters other callers use; saving reads the car and writes the same keys. The left
 * wheel of each axle stands for the whole axle when values are read, while the setters write to
 * both sides and, at the rear, to the extra wheels too. The key names, and the fallbacks for
 * missing wheels, must stay the same in loading and saving.
 */
#include "vehicle/DRV_Customization.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_PrefsX.h"
#include "vehicle/DRV_WheelCollider.h"

namespace {
constexpr const char* kTag = "DRV_Customization";
constexpr float kWheelOffset = 0.075f;

// Passing this check guarantees a car with a game object, which the callers then dereference
// without testing again. It logs on each failure, so LoadStats returns at once instead of letting
// every setter repeat the error.
bool Present(const DRV_CarControllerV3* vehicle) {
    if (vehicle && vehicle->gameObject()) return true;
    pf::Log::Error(kTag, "Vehicle is missing!");
    return false;
}

// The name comes from the topmost object, so cars whose top objects share a name also share one
// stored setup, and renaming that object leaves the old keys behind. Call it only after Present
// has succeeded.
std::string CarName(const DRV_CarControllerV3* vehicle) {
    return vehicle->gameObject()->root()->name;
}

// Gives nullptr both for an empty wheel reference and for a wheel without a physics collider, so
// callers need a single test.
pf::WheelCollider* Physics(const pf::Ref<DRV_WheelCollider>& w) {
    auto* d = w.Get();
    return d ? d->wheelCollider() : nullptr;
}

// Runs `fn` on the two front wheels and skips references that are empty, so a car with a missing
// wheel still gets the others set.
template <class Fn> void ForFront(DRV_CarControllerV3* v, Fn fn) {
    for (auto* r : {&v->FrontLeftWheelCollider, &v->FrontRightWheelCollider})
        if (auto* w = r->Get()) fn(*w);
}
// As ForFront for the rear pair; `extras` adds the wheels of ExtraRearWheelsCollider, which keeps
// multi-axle cars uniform at the back.
template <class Fn> void ForRear(DRV_CarControllerV3* v, Fn fn, bool extras) {
    for (auto* r : {&v->RearLeftWheelCollider, &v->RearRightWheelCollider})
        if (auto* w = r->Get()) fn(*w);
    if (extras)
        for (auto& r : v->ExtraRearWheelsCollider)
            if (auto* w = r.Get()) fn(*w);
}

// This and the three readers below return `fallback` when the wheel, or the collider they need, is
// absent. Loading and saving can then work on an incomplete car.
float CamberOf(const pf::Ref<DRV_WheelCollider>& w, float fallback) {
    return w ? w->camber : fallback;
}
float DistanceOf(const pf::Ref<DRV_WheelCollider>& w, float fallback) {
    auto* p = Physics(w);
    return p ? p->suspensionDistance : fallback;
}
float SpringOf(const pf::Ref<DRV_WheelCollider>& w, float fallback) {
    auto* p = Physics(w);
    return p ? p->suspensionSpring.spring : fallback;
}
float DamperOf(const pf::Ref<DRV_WheelCollider>& w, float fallback) {
    auto* p = Physics(w);
    return p ? p->suspensionSpring.damper : fallback;
}
// A stored value far outside what any car could carry (a hand-edited store, another program's
// value) would make the suspension's forces overflow and the car's position NaN; the car keeps
// its own value instead. The bounds are generous: every real setup lies well inside them.
float StoredSetting(const std::string& key, float own, float lo, float hi) {
    const float v = pf::Prefs::GetFloat(key, own);
    // A NaN fails both comparisons and so takes the error path as well. With bounds of -2 and 2, a
    // stored distance of 2.5 is refused and `own` is returned, itself unchecked.
    if (v >= lo && v <= hi) return v;
    pf::Log::Error(kTag, key + " holds " + std::to_string(v) + ", outside " + std::to_string(lo) + " .. " +
                             std::to_string(hi) + "; the car keeps " + std::to_string(own));
    return own;
}

// Camber and distance are used with both signs, spring and damper from 0 upwards.
constexpr float kMaxCamber = 45.0f, kMaxDistance = 2.0f, kMaxSpring = 1.0e7f, kMaxDamper = 1.0e6f;

} // namespace

// Even with nothing stored, the left wheel's current value is passed to the setter for its whole
// axle, so wheels of one axle that were tuned differently end up alike.
void DRV_Customization::LoadStats(DRV_CarControllerV3* vehicle) {
    if (!Present(vehicle)) return;
    const std::string car = CarName(vehicle);
    const auto& fl = vehicle->FrontLeftWheelCollider;
    const auto& rl = vehicle->RearLeftWheelCollider;

    SetFrontCambers(vehicle,
                    StoredSetting(car + "_FrontCamber", CamberOf(fl, 0.0f), -kMaxCamber, kMaxCamber));
    SetRearCambers(vehicle, StoredSetting(car + "_RearCamber", CamberOf(rl, 0.0f), -kMaxCamber, kMaxCamber));
    // A distance of 0 or below is stored on purpose by some setups; the setter makes it 0.05.
    SetFrontSuspensionsDistances(vehicle, StoredSetting(car + "_FrontSuspensionsDistance",
                                                        DistanceOf(fl, 0.2f), -kMaxDistance, kMaxDistance));
    SetRearSuspensionsDistances(vehicle, StoredSetting(car + "_RearSuspensionsDistance", DistanceOf(rl, 0.2f),
                                                       -kMaxDistance, kMaxDistance));
    SetFrontSuspensionsSpringForce(
        vehicle, StoredSetting(car + "_FrontSuspensionsSpring", SpringOf(fl, 35000.0f), 0.0f, kMaxSpring));
    SetRearSuspensionsSpringForce(
        vehicle, StoredSetting(car + "_RearSuspensionsSpring", SpringOf(rl, 35000.0f), 0.0f, kMaxSpring));
    SetFrontSuspensionsSpringDamper(
        vehicle, StoredSetting(car + "_FrontSuspensionsDamper", DamperOf(fl, 4500.0f), 0.0f, kMaxDamper));
    SetRearSuspensionsSpringDamper(
        vehicle, StoredSetting(car + "_RearSuspensionsDamper", DamperOf(rl, 4500.0f), 0.0f, kMaxDamper));
    // Colours have no fallback from the car here, so the key is tested first; without it the car's
    // present colour stays.
    if (pf::Prefs::HasKey(car + "_WheelsSmokeColor"))
        SetSmokeColor(vehicle, 0, DRV_PrefsX::GetColor(car + "_WheelsSmokeColor"));
    if (pf::Prefs::HasKey(car + "_HeadlightsColor"))
        SetHeadlightsColor(vehicle, DRV_PrefsX::GetColor(car + "_HeadlightsColor"));
}

// A missing wheel is saved as its fallback, for example 0.2 for the distance, and a later
// LoadStats applies that number as if it had been chosen.
void DRV_Customization::SaveStats(DRV_CarControllerV3* vehicle) {
    if (!Present(vehicle)) return;
    const std::string car = CarName(vehicle);
    const auto& fl = vehicle->FrontLeftWheelCollider;
    const auto& rl = vehicle->RearLeftWheelCollider;
    pf::Prefs::SetFloat(car + "_FrontCamber", CamberOf(fl, 0.0f));
    pf::Prefs::SetFloat(car + "_RearCamber", CamberOf(rl, 0.0f));
    pf::Prefs::SetFloat(car + "_FrontSuspensionsDistance", DistanceOf(fl, 0.2f));
    pf::Prefs::SetFloat(car + "_RearSuspensionsDistance", DistanceOf(rl, 0.2f));
    pf::Prefs::SetFloat(car + "_FrontSuspensionsSpring", SpringOf(fl, 35000.0f));
    pf::Prefs::SetFloat(car + "_RearSuspensionsSpring", SpringOf(rl, 35000.0f));
    pf::Prefs::SetFloat(car + "_FrontSuspensionsDamper", DamperOf(fl, 4500.0f));
    pf::Prefs::SetFloat(car + "_RearSuspensionsDamper", DamperOf(rl, 4500.0f));
    DRV_PrefsX::SetColor(car + "_WheelsSmokeColor", vehicle->wheelSmokeColor);
    DRV_PrefsX::SetColor(car + "_HeadlightsColor", vehicle->headLightsColor);
}

// Goes through the wheel's own SetCamber instead of writing the field, so whatever the wheel does
// on a change still happens.
void DRV_Customization::SetFrontCambers(DRV_CarControllerV3* vehicle, float camberAngle) {
    if (!Present(vehicle)) return;
    ForFront(vehicle, [&](DRV_WheelCollider& w) { w.SetCamber(camberAngle); });
}
void DRV_Customization::SetRearCambers(DRV_CarControllerV3* vehicle, float camberAngle) {
    if (!Present(vehicle)) return;
    ForRear(
        vehicle, [&](DRV_WheelCollider& w) { w.SetCamber(camberAngle); }, true);
}
void DRV_Customization::SetFrontSuspensionsDistances(DRV_CarControllerV3* vehicle, float distance) {
    if (!Present(vehicle)) return;
    ForFront(vehicle, [&](DRV_WheelCollider& w) { w.SetSuspensionDistance(distance); });
}
void DRV_Customization::SetRearSuspensionsDistances(DRV_CarControllerV3* vehicle, float distance) {
    if (!Present(vehicle)) return;
    ForRear(
        vehicle, [&](DRV_WheelCollider& w) { w.SetSuspensionDistance(distance); }, true);
}
// Writes the spring straight into each physics collider and skips wheels that have none. The range
// check sits in StoredSetting, so a direct caller's force is applied unchecked.
void DRV_Customization::SetFrontSuspensionsSpringForce(DRV_CarControllerV3* vehicle, float force) {
    if (!Present(vehicle)) return;
    ForFront(vehicle, [&](DRV_WheelCollider& w) {
        if (auto* p = w.wheelCollider()) p->suspensionSpring.spring = force;
    });
}
void DRV_Customization::SetRearSuspensionsSpringForce(DRV_CarControllerV3* vehicle, float force) {
    if (!Present(vehicle)) return;
    ForRear(
        vehicle,
        [&](DRV_WheelCollider& w) {
            if (auto* p = w.wheelCollider()) p->suspensionSpring.spring = force;
        },
        true);
}
// Changes only the damper and leaves the spring as it is, so the two can be set in either order.
void DRV_Customization::SetFrontSuspensionsSpringDamper(DRV_CarControllerV3* vehicle, float damper) {
    if (!Present(vehicle)) return;
    ForFront(vehicle, [&](DRV_WheelCollider& w) {
        if (auto* p = w.wheelCollider()) p->suspensionSpring.damper = damper;
    });
}
void DRV_Customization::SetRearSuspensionsSpringDamper(DRV_CarControllerV3* vehicle, float damper) {
    if (!Present(vehicle)) return;
    ForRear(
        vehicle,
        [&](DRV_WheelCollider& w) {
            if (auto* p = w.wheelCollider()) p->suspensionSpring.damper = damper;
        },
        true);
}
void DRV_Customization::SetSmokeColor(DRV_CarControllerV3* vehicle, int groundIndex, const pf::Color& color) {
    if (!Present(vehicle)) return;
    if (groundIndex != 0) {
        pf::Log::Warn(kTag, "no ground material " + std::to_string(groundIndex));
        return;
    }
    vehicle->wheelSmokeColor = color;
}
void DRV_Customization::SetHeadlightsColor(DRV_CarControllerV3* vehicle, const pf::Color& color) {
    if (!Present(vehicle)) return;
    vehicle->headLightsColor = color;
}

// Works in two stages: the new radius is measured once from the given model, then each wheel is
// refitted. The copy becomes a child of the wheel's existing model object, which stays in place as
// the anchor, so a later call hides this copy along with the other children.
void DRV_Customization::ChangeWheels(DRV_CarControllerV3* vehicle, const pf::GameObject* wheel,
                                     bool applyRadius) {
    if (!Present(vehicle)) return;
    if (!wheel) {
        pf::Log::Error(kTag, "ChangeWheels without a wheel model on " + vehicle->gameObject()->name);
        return;
    }
    // A negative radius means "keep the current one"; it survives when `applyRadius` is off or no
    // mesh is found.
    float newRadius = -1.0f;
    if (applyRadius) {
        std::vector<pf::MeshRenderer*> renderers;
        wheel->GetComponentsInChildren(renderers, true);
        bool any = false;
        pf::Bounds all;
        for (auto* r : renderers) {
            if (!r->mesh) continue;
            pf::Bounds b = r->bounds();
            // The first box replaces the default one, which would otherwise be merged into the
            // result and could enlarge it.
            if (!any)
                all = b;
            else
                all.Encapsulate(b);
            any = true;
        }
        // Extents are half sizes, so the largest one is the radius: a wheel 0.2 wide and 0.66
        // across gives 0.33. A model wider than it is tall would give half its width instead.
        if (any)
            newRadius = std::max({all.extents.x, all.extents.y, all.extents.z});
        else
            pf::Log::Warn(kTag, "wheel " + wheel->name + " has no mesh; the wheel radius is kept");
    }

    std::vector<DRV_WheelCollider*> wheels;
    vehicle->GetWheels(wheels);
    pf::GameObject* car = vehicle->gameObject();
    for (DRV_WheelCollider* w : wheels) {
        pf::GameObject* model = w->wheelModel.Get();
        // A wheel without a model is skipped entirely, its physics radius included.
        if (!model) continue;
        // Only the renderer is switched off; the object must stay active, because the new wheel
        // hangs under it.
        if (auto* mr = model->GetComponent<pf::MeshRenderer>()) mr->SetEnabled(false);
        for (size_t i = 0; i < model->childCount(); ++i)
            model->GetChild(i)->SetActive(false);

        // Must come after the hiding loop, which would otherwise deactivate the new copy too.
        pf::GameObject* fitted = pf::Instantiate(*wheel, model->position(), model->rotation(), model);
        fitted->SetPosition(model->position());
        fitted->SetRotation(model->rotation());
        // Which side of the car the wheel sits on, in the car's frame.
        bool rightSide = car->InverseTransformPoint(model->position()).x > 0.0f;
        // The shift follows the model's own right axis: +0.075 on the right side, -0.075 on the
        // left. A wheel exactly on the centre line counts as left.
        fitted->SetPosition(fitted->position() + model->right() * (rightSide ? kWheelOffset : -kWheelOffset));
        // A negated x scale mirrors the copy, so (1, 1, 1) becomes (-1, 1, 1) and the outer face
        // points outwards on both sides.
        if (rightSide) {
            pf::Vector3 s = fitted->localScale();
            fitted->SetLocalScale({-s.x, s.y, s.z});
        }
        if (newRadius > 0.0f)
            if (auto* p = w->wheelCollider()) p->radius = newRadius;
    }
}
