#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
class WheelCollider;
} // namespace pf

/// One wheel of a car: the physics wheel on the same object, its visual model, its camber and
/// its roles (driven, steered, braked, handbraked). Each frame the visual model follows the
/// physics wheel's pose.
class DRV_WheelCollider final : public pf::Component {
    PF_COMPONENT(DRV_WheelCollider)
public:
    /// The visual wheel (a separate object, usually not a child of the physics wheel).
    pf::Ref<pf::GameObject> wheelModel;
    /// Degrees of camber the visual wheel leans by.
    float camber = 0.0f;

    bool canPower = false;
    float powerMultiplier = 1.0f;
    bool canSteer = false;
    float steeringMultiplier = 1.0f;
    bool canBrake = true;
    float brakingMultiplier = 1.0f;
    bool canHandbrake = false;
    float handbrakeMultiplier = 1.0f;

    /// The physics wheel on the same object; nullptr when it has none.
    pf::WheelCollider* wheelCollider() const;

    /// Sets the suspension travel; a value of 0 or below becomes 0.05.
    void SetSuspensionDistance(float distance);
    void SetCamber(float degrees) { camber = degrees; }

    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
