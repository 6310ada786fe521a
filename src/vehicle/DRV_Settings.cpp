/*
 * Supplies the one settings object that the vehicle code shares. Instance loads it by name, puts a
 * default object under that name when loading fails, and applies the touch-screen override.
 * FromJson builds the object from parsed JSON, starting from the code defaults so that the asset
 * may leave out keys.
 */
#include "vehicle/DRV_Settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"

namespace {
constexpr const char* kAssetName = "DRV_Settings";
}

DRV_Settings* DRV_Settings::Instance() {
    DRV_Settings* s = pf::Resources::Load<DRV_Settings>(kAssetName);
    if (!s) {
        // Without its asset the game still drives on the code defaults; the loader has logged why.
        pf::Log::Warn("DRV_Settings", "using the code defaults");
        s = pf::Resources::Put<DRV_Settings>(kAssetName, std::make_unique<DRV_Settings>());
    }
    // The asset is the desktop's; a player on a touch screen has no keys to drive with.
    if (pf::Input::touchScreen()) s->mobileControllerEnabled = true;
    return s;
}

std::unique_ptr<DRV_Settings> DRV_Settings::FromJson(const nlohmann::json& j) {
    auto s = std::make_unique<DRV_Settings>();
    try {
        s->runEngineAtAwake = j.value("runEngineAtAwake", s->runEngineAtAwake);
        s->mobileControllerEnabled = j.value("mobileControllerEnabled", s->mobileControllerEnabled);
        int type = j.value("mobileController", static_cast<int>(s->mobileController));
        // Checked before the cast so that the enumeration only holds its named values. A 4, for
        // example, is logged and leaves the default TouchScreen in place.
        if (type >= 0 && type <= 3) {
            s->mobileController = static_cast<MobileController>(type);
        } else {
            pf::Log::Warn("DRV_Settings",
                          "mobileController " + std::to_string(type) + " is out of range; using TouchScreen");
        }
        s->UIButtonSensitivity = j.value("UIButtonSensitivity", s->UIButtonSensitivity);
        s->UIButtonGravity = j.value("UIButtonGravity", s->UIButtonGravity);
        s->gyroSensitivity = j.value("gyroSensitivity", s->gyroSensitivity);
    } catch (const nlohmann::json::exception& e) {
        pf::Log::Error("DRV_Settings", std::string("malformed asset, using the code defaults: ") + e.what());
        // A value of the wrong type throws part way through, so a fresh object is returned rather
        // than one with only some of the asset's values.
        return std::make_unique<DRV_Settings>();
    }
    return s;
}

const char* DRV_Settings::MobileControllerName(MobileController type) {
    switch (type) {
    case MobileController::TouchScreen:
        return "TouchScreen";
    case MobileController::Gyro:
        return "Gyro";
    case MobileController::SteeringWheel:
        return "SteeringWheel";
    case MobileController::Joystick:
        return "Joystick";
    }
    return "Unknown";
}
