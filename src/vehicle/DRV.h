#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "vehicle/DRV_Settings.h"

class DRV_CarControllerV3;

/// The vehicle code base's static interface: spawning cars, control, the on-screen control scheme.
class DRV {
public:
    /// Copies the car of `vehiclePrefab` (a template's controller) at `position` and `rotation`,
    /// makes it active, sets its control and engine state and, when asked, registers it as the
    /// player's car. Returns the new car's controller (nullptr without a template).
    static DRV_CarControllerV3* SpawnDRV(const DRV_CarControllerV3* vehiclePrefab,
                                         const pf::Vector3& position, const pf::Quaternion& rotation,
                                         bool registerAsPlayerVehicle, bool isControllable,
                                         bool isEngineRunning);
    /// Sets `canControl` of that car; nothing else.
    static void SetControl(DRV_CarControllerV3* vehicle, bool isControllable);
    /// Switches the on-screen control scheme; the controls follow on the next frame.
    static void SetMobileController(DRV_Settings::MobileController mobileController);
    /// The same with the scheme's number (0..3) as the options screen stores it; others are logged
    /// and ignored.
    static void SetMobileController(int mobileController);
};
