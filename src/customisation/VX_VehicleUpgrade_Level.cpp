#include "customisation/VX_VehicleUpgrade_Level.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "vehicle/DRV_CarControllerV3.h"

namespace {
constexpr const char* kTag = "Upgrades";
}

int VX_VehicleUpgrade_Level::Level() const {
    return const_cast<VX_VehicleUpgrade_Level*>(this)->Own().level;
}

bool VX_VehicleUpgrade_Level::SetLevel(int level) {
    if (level > kMaxLevel) return false;
    Own().level = level;
    return true;
}

std::string VX_VehicleUpgrade_Level::CarKey(const pf::Component& part, const DRV_CarControllerV3* car,
                                            const char* suffix) {
    // The garage and the race spawn the same template the same way, so the name is the same in both.
    const pf::GameObject* top =
        car ? car->gameObject() : (part.gameObject() ? part.gameObject()->root() : nullptr);
    return (top ? top->name : std::string()) + suffix;
}

std::string VX_VehicleUpgrade_Level::Key() const {
    return CarKey(*this, carController.Get(), KeySuffix());
}

void VX_VehicleUpgrade_Level::Awake() {
    DRV_CarControllerV3* car = GetComponentInParent<DRV_CarControllerV3>();
    carController = car;
    if (!car) {
        pf::Log::Error(kTag,
                       gameObject()->name + " has no car controller above it; the upgrade does nothing");
        return;
    }
    Own().base = Setting(*car);
}

void VX_VehicleUpgrade_Level::OnEnable() {
    if (!carController.Get()) return;
    const std::string key = Key();
    const int stored = pf::Prefs::GetInt(key, 0);
    if (stored < 0) {
        // Levels only ever rise from 0: a negative one is a damaged store, read as no upgrade.
        pf::Log::Warn(kTag, key + " holds " + std::to_string(stored) + "; read as 0");
        SetLevel(0);
    } else if (!SetLevel(stored)) {
        pf::Log::Warn(kTag, key + " holds " + std::to_string(stored) + ", above the last level; ignored");
    }
    Apply();
}

void VX_VehicleUpgrade_Level::UpdateStats() {
    if (!carController.Get()) return;
    Apply();
    pf::Prefs::SetInt(Key(), Level());
}

void VX_VehicleUpgrade_Level::Update() {
    const DRV_CarControllerV3* car = carController.Get();
    if (!car) return;
    Fields f = Own();
    f.cap = std::max(f.cap, Setting(*car));
}

void VX_VehicleUpgrade_Level::Apply() {
    DRV_CarControllerV3* car = carController.Get();
    if (!car) return;
    Fields f = Own();
    // Always from the base value, so applying again never adds up. A car whose own value is above
    // the cap keeps it: the cap follows it up each frame anyway, and a level bought before that
    // frame must not make the car weaker.
    const float cap = std::max(f.cap, f.base);
    const float t = std::clamp(float(f.level) / float(kMaxLevel), 0.0f, 1.0f);
    SetSetting(*car, f.base + t * (cap - f.base));
}
