#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace pf {
class Button;
} // namespace pf

/// One button per control type of the two-button control chooser: stores the type, switches the
/// touch controls and highlights the button of the stored type.
class VX_UIController_Type final : public pf::Component {
    PF_COMPONENT(VX_UIController_Type)
public:
    enum class controllerType { keypad = 0, accelerometer = 1 };
    /// The colour of the chosen button.
    static constexpr pf::Color kHighlight{0.667f, 1.0f, 0.0f, 1.0f};

    controllerType _controllerType = controllerType::keypad;
    /// The button on the same object (taken at start).
    pf::Ref<pf::Button> sprite;
    /// The button image's own colour at start.
    pf::Color defCol = pf::Color::White();

    /// Stores this button's type, switches the touch controls and refreshes every such button.
    void OnClick();
    /// Highlights this button when its type is the stored one.
    void Check();

    void Start() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;
};
