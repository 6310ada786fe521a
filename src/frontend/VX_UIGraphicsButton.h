#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace pf {
class Button;
} // namespace pf

/// One button per quality level (low, medium, high): switches the engine's quality level and is
/// highlighted while its level is the current one.
class VX_UIGraphicsButton final : public pf::Component {
    PF_COMPONENT(VX_UIGraphicsButton)
public:
    enum class graphicsLevel { Low = 0, Medium = 1, High = 2 };
    /// The colour of the current level's button.
    static constexpr pf::Color kHighlight{0.667f, 1.0f, 0.0f, 1.0f};

    graphicsLevel _graphicsLevel = graphicsLevel::Low;
    /// The button on the same object (taken when the component wakes).
    pf::Ref<pf::Button> button;
    /// The button image's colour at that moment.
    pf::Color defButtonColor = pf::Color::White();

    /// Sets the engine's quality level to this button's.
    void OnClick();

    void Awake() override;
    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;
};
