#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

/// The vehicle code base's settings asset ("DRV_Settings"), loaded by name on first use and kept
/// for the life of the process. A missing or malformed asset falls back to the code defaults.
class DRV_Settings {
public:
    /// The on-screen control schemes.
    enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

    /// Cars start their engine as they wake up.
    bool runEngineAtAwake = true;
    /// On-screen controls are used at all; otherwise cars read keys and pads.
    bool mobileControllerEnabled = false;
    /// The chosen on-screen control scheme.
    MobileController mobileController = MobileController::TouchScreen;
    /// Rise of an on-screen control's value per second while pressed.
    float UIButtonSensitivity = 10.0f;
    /// Fall of an on-screen control's value per second while released.
    float UIButtonGravity = 10.0f;
    /// Factor on the device's sideways acceleration in the Gyro scheme.
    float gyroSensitivity = 2.0f;

    /// The asset; never null (code defaults when the file cannot be read).
    static DRV_Settings* Instance();
    static std::unique_ptr<DRV_Settings> FromJson(const nlohmann::json& j);
    /// "TouchScreen", "Gyro", "SteeringWheel", "Joystick" (or "Unknown").
    static const char* MobileControllerName(MobileController type);
};
