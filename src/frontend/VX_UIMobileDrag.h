#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class VX_ShowroomCamera;

/// A drag surface of the garage screen: drags on it turn the garage camera.
class VX_UIMobileDrag final : public pf::Component {
    PF_COMPONENT(VX_UIMobileDrag)
public:
    /// The scene's garage camera (found when the widget wakes).
    pf::Ref<VX_ShowroomCamera> showroomCamera;

    void Awake() override;
    void OnDrag(const pf::PointerEvent& e) override;
    /// The end of a drag; nothing to do.
    void OnEndDrag(const pf::PointerEvent& e) { (void)e; }
    void Reflect(pf::Reflector& r) override;
};
