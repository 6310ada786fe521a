#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
class WheelCollider;
} // namespace pf

/// A prop car that rolls forward on its four physics wheels at a constant torque: no steering,
/// no speed limit.
class AICarController final : public pf::Component {
    PF_COMPONENT(AICarController)
public:
    /// The physics wheels; all four are driven.
    pf::Ref<pf::WheelCollider> wheelColliders[4];
    /// Visual wheel for the physics wheel of the same index.
    pf::Ref<pf::GameObject> m_WheelMeshes[4];
    /// Motor torque on every wheel, N·m.
    float TorqueSpeed = 0.0f;

    void Update() override;
    void Reflect(pf::Reflector& r) override;
};
