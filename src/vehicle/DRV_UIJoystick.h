#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class RectTransform;
} // namespace pf

/// The on-screen joystick: a pad whose handle follows the finger within the pad's circle. Its
/// horizontal and vertical values run from -1 to 1 (right and up positive) and return to 0 when
/// the finger lifts or the joystick is hidden.
class DRV_UIJoystick final : public pf::Component {
    PF_COMPONENT(DRV_UIJoystick)
public:
    /// -1 (left) .. 1 (right).
    float inputHorizontal = 0.0f;
    /// -1 (down) .. 1 (up).
    float inputVertical = 0.0f;
    /// The handle (optional), a child whose anchored position this component sets.
    pf::Ref<pf::RectTransform> handle;

    void OnDisable() override;
    void OnPointerDown(const pf::PointerEvent& e) override;
    void OnDrag(const pf::PointerEvent& e) override;
    void OnPointerUp(const pf::PointerEvent& e) override;
    void Reflect(pf::Reflector& r) override;

private:
    void Follow(const pf::PointerEvent& e);
    void Centre();
};
