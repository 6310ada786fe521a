#pragma once
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "vehicle/DRV_Singleton.h"

namespace pf {
class Button;
class GameObject;
class Slider;
class Text;
} // namespace pf
class VX_ModApplier;

/// The garage's customisation screen. Follows the car on show (handed down by the menu), lets only
/// the category buttons through whose manager the car has, shows the upgrade levels and four
/// performance bars, opens one category panel at a time, steers the showroom camera and picks the
/// decal slot the decal buttons work on. One per menu scene.
class VX_ModHandler final : public DRV_Singleton<VX_ModHandler> {
    PF_COMPONENT(VX_ModHandler)
public:
    /// The colour a highlighted category button's image takes.
    static constexpr pf::Color kSelectedButtonColor{0.0f, 1.0f, 0.0f, 1.0f};

    pf::Ref<VX_ModApplier> currentApplier;
    pf::Ref<pf::GameObject> colorClass;
    pf::Ref<pf::GameObject> wheelClass;
    pf::Ref<pf::GameObject> modificationClass; ///< not switched by code
    pf::Ref<pf::GameObject> upgradesClass;
    pf::Ref<pf::GameObject> decalsClass; ///< not switched by code
    pf::Ref<pf::GameObject> neonsClass;
    pf::Ref<pf::GameObject> spoilerClass; ///< not switched by code
    pf::Ref<pf::GameObject> sirenClass;   ///< not switched by code
    pf::Ref<pf::Button> bodyPaintButton;
    pf::Ref<pf::Button> rimButton;
    pf::Ref<pf::Button> customizationButton; ///< not used by code
    pf::Ref<pf::Button> upgradeButton;
    pf::Ref<pf::Button> decalsButton; ///< usable only with a decal manager
    pf::Ref<pf::Button> neonsButton;
    pf::Ref<pf::Button> spoilersButton; ///< usable only with a spoiler manager
    pf::Ref<pf::Button> sirensButton;   ///< usable only with a siren manager
    /// The image colour of `bodyPaintButton` when the handler was created.
    pf::Color orgButtonColor = pf::Color::White();
    /// Optional level labels.
    pf::Ref<pf::Text> engineUpgradeLevel;
    pf::Ref<pf::Text> handlingUpgradeLevel;
    pf::Ref<pf::Text> brakeUpgradeLevel;
    pf::Ref<pf::Text> nosUpgradeLevel;
    pf::Ref<pf::Text> speedUpgradeLevel;
    /// Performance bars, 0 to 1.
    pf::Ref<pf::Slider> engine;
    pf::Ref<pf::Slider> handling;
    pf::Ref<pf::Slider> brake;
    pf::Ref<pf::Slider> speed;

    /// Hides the paint, wheel, upgrade and neon panels, shows `panel` when given, and clears the
    /// button highlight.
    void ChooseClass(pf::GameObject* panel);
    /// Resets the four category buttons' images to `orgButtonColor` and highlights `button`.
    void CheckButtonColors(pf::Button* button);
    /// The showroom camera's self-turn, yaw and pitch.
    void ToggleAutoRotation(bool state);
    void SetHorizontal(float hor);
    void SetVertical(float ver);
    /// The car on show's applier, which the menu hands down each time it shows a car.
    void ShowApplier(VX_ModApplier* applier);
    /// The decal slot the decal buttons work on, when the car on show has a decal manager.
    void SetDecalIndex(int index);

    /// The bar value for a controller setting: 0.1 + 0.9 × clamp(value / full, 0, 1).
    static float BarValue(float value, float full);

    void Awake() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;
};
