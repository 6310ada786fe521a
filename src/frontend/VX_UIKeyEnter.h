#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Button;
} // namespace pf

/// Presses its button when a named input button goes down ("Submit": Enter or the pad's south
/// button), as if the button had been tapped: the screen's main action works without touch.
class VX_UIKeyEnter final : public pf::Component {
    PF_COMPONENT(VX_UIKeyEnter)
public:
    /// The virtual input button watched.
    std::string inputName = "Submit";
    /// The button on the same object (taken at start).
    pf::Ref<pf::Button> button;

    void Start() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;
};
