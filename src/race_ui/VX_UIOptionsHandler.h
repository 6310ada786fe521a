#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
} // namespace pf

/// The race scene's pause layer and the driver of the tutorial run. It shows the pause menu on the
/// session's pause event (also raised a second after the run ends) and stops time and sound,
/// forwards the menu's buttons, prepares the HUD badges at scene start, and, while the stored
/// tutorial state is 0, turns the race into the slow-motion tutorial run with its overlay.
/// Escape or the pad's start button pauses and resumes. Sits on the HUD's object.
class VX_UIOptionsHandler final : public pf::Component {
    PF_COMPONENT(VX_UIOptionsHandler)
public:
    /// Pause background layer.
    pf::Ref<pf::GameObject> pausedMenu;
    /// Pause buttons (resume, restart, main menu, options, camera).
    pf::Ref<pf::GameObject> pausedButtons;
    /// Options page opened from the pause menu.
    pf::Ref<pf::GameObject> optionsMenu;
    /// 1 when this race is the tutorial run.
    int XIsTutorialScene = 0;
    /// The normal race interface (HUD, controls).
    pf::Ref<pf::GameObject> XGameCanvas;
    /// The tutorial overlay.
    pf::Ref<pf::GameObject> XTutorialCanvas;
    /// The start countdown display.
    pf::Ref<pf::GameObject> XCountDown;
    /// A cover hidden when the tutorial overlay is closed.
    pf::Ref<pf::GameObject> XFade;
    /// The stored tutorial state read at start-up.
    int XTutorialState = 0;
    pf::Ref<pf::GameObject> XTutorial1;
    pf::Ref<pf::GameObject> XTutorialCameraButton;
    pf::Ref<pf::GameObject> XTutorialBrakeButton;
    pf::Ref<pf::GameObject> XTutorialNosButton;
    pf::Ref<pf::GameObject> XTutorialLeftRightButtons;

    /// Toggles pause through the session handler (the pause and resume buttons).
    void ResumeGame();
    void RestartGame();
    void MainMenu();
    /// Shows the options page (`open`) or the pause buttons again.
    void OptionsMenu(bool open);
    /// Asks the chase camera, when the scene has one, for its next view.
    void ChangeCamera();
    void OnPaused();
    void OnResumed();
    /// The tutorial overlay's leave button: normal interface, normal speed, no further steps.
    void XResumeFromTutorial();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    pf::Routine XDelayedAwake();
    pf::Routine XTimeWarp1();
    pf::Routine XTimeWarp2();
    pf::Routine XTimeWarp3();
    pf::Routine XTimeWarp4();
    void FillHudBadges();
};
