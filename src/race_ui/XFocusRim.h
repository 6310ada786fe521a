#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace pf {
class Image;
class Selectable;
} // namespace pf

/// Lights the rim of a menu button while it has the keyboard and pad focus, so a player without
/// touch sees which button the confirm key will press. Checked after each frame's input.
class XFocusRim final : public pf::Component {
    PF_COMPONENT(XFocusRim)
public:
    /// The control whose focus is shown.
    pf::Ref<pf::Selectable> button;
    /// The rim drawn round it.
    pf::Ref<pf::Image> rim;
    /// Rim colour while focused, and otherwise.
    pf::Color focusColor = pf::Color::Hex(0xDFF704);
    pf::Color restColor = pf::Color::Hex(0xFFFFFF, 0.28f);

    void OnDisable() override;
    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
