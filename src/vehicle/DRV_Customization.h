#pragma once
#include "platform/math/Color.h"

namespace pf {
class GameObject;
}
class DRV_CarControllerV3;

/// Chassis setup of a car: the stored setup keyed by the car's top-object name, the setters it
/// is applied through, and the wheel swap. Every operation logs "Vehicle is missing!" and does
/// nothing without a car.
class DRV_Customization {
public:
    /// Reads the car's stored setup ("<car>_FrontCamber" ... "<car>_HeadlightsColor"); floats
    /// default to the car's current values, colours apply only when stored.
    static void LoadStats(DRV_CarControllerV3* vehicle);
    /// Writes the same keys from the car's current values.
    static void SaveStats(DRV_CarControllerV3* vehicle);
    /// Hides each wheel's current visual and fits a copy of `wheel` in its place (mirrored on the
    /// right-hand side, pushed 0.075 outwards); with `applyRadius` the physics wheels take the
    /// new wheel's radius.
    static void ChangeWheels(DRV_CarControllerV3* vehicle, const pf::GameObject* wheel, bool applyRadius);

    static void SetFrontCambers(DRV_CarControllerV3* vehicle, float camberAngle);
    static void SetRearCambers(DRV_CarControllerV3* vehicle, float camberAngle);
    /// A distance of 0 or below becomes 0.05.
    static void SetFrontSuspensionsDistances(DRV_CarControllerV3* vehicle, float distance);
    /// Rear wheels, extra rear wheels included; 0 or below becomes 0.05.
    static void SetRearSuspensionsDistances(DRV_CarControllerV3* vehicle, float distance);
    static void SetFrontSuspensionsSpringForce(DRV_CarControllerV3* vehicle, float force);
    static void SetRearSuspensionsSpringForce(DRV_CarControllerV3* vehicle, float force);
    static void SetFrontSuspensionsSpringDamper(DRV_CarControllerV3* vehicle, float damper);
    static void SetRearSuspensionsSpringDamper(DRV_CarControllerV3* vehicle, float damper);
    /// Tyre-smoke colour of ground material `groundIndex` (only material 0 exists).
    static void SetSmokeColor(DRV_CarControllerV3* vehicle, int groundIndex, const pf::Color& color);
    static void SetHeadlightsColor(DRV_CarControllerV3* vehicle, const pf::Color& color);
};
