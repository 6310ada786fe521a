/*
 * Runs the pause menu, the options page and the slow-motion tutorial of a race. Buttons and keys
 * go out to the session handler, and its OnPaused and OnResumed events come back to show or hide
 * the menu and to stop or restart time and sound. Awake settles whether this is the tutorial run,
 * Start acts on that flag, and each XTimeWarp step then starts the next one. Objects are switched
 * through Show, which skips references that are not set.
 */
#include "race_ui/VX_UIOptionsHandler.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIGameplayPanel.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_PrefKeys.h"

namespace {

void Show(const pf::Ref<pf::GameObject>& go, bool on) {
    if (pf::GameObject* g = go.Get()) g->SetActive(on);
}

// The first image at or above a HUD text: the badge it sits on.
pf::Image* BadgeOf(const pf::Ref<pf::Text>& text) {
    pf::Text* t = text.Get();
    return t ? t->GetComponentInParent<pf::Image>() : nullptr;
}

// A null component or one without a RectTransform gives (0, 0), so a missing badge simply gets a
// zero rest position.
pf::Vector2 AnchoredOf(const pf::Component* c) {
    auto* rt = c ? c->GetComponent<pf::RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition : pf::Vector2{};
}

// Depth first: the object itself, then each child's whole subtree in order. The first match wins,
// and null means the type is nowhere below.
pf::Component* FindByTypeName(const pf::GameObject& go, std::string_view type) {
    if (pf::Component* c = go.GetComponentByName(type)) return c;
    for (size_t i = 0; i < go.childCount(); ++i)
        if (pf::Component* c = FindByTypeName(*go.GetChild(i), type)) return c;
    return nullptr;
}

// The chase camera is reached by its named operation, so the interface needs nothing of the
// camera's own code.
void NextCameraView(const pf::Scene* scene) {
    if (!scene) return;
    for (size_t i = 0; i < scene->rootCount(); ++i)
        if (pf::Component* cam = FindByTypeName(*scene->GetRoot(i), "VX_CarCamera")) {
            // Stops at the first camera found, so one request advances one camera by one view.
            cam->Call("ChangeCamera");
            return;
        }
}

} // namespace

void VX_UIOptionsHandler::Awake() {
    // An absent key reads as 0, so a player with no stored state gets the tutorial. The flag is
    // only raised here, never cleared: a value of 1 already in the field stays even when the
    // stored state is not 0.
    XTutorialState = pf::Prefs::GetInt(VX_PrefKeys::kTutorialState, 0);
    if (XTutorialState == 0) XIsTutorialScene = 1;
    StartRoutine(XDelayedAwake());
}

void VX_UIOptionsHandler::FillHudBadges() {
    VX_UIGameplayPanel* hud = GetComponent<VX_UIGameplayPanel>();
    if (!hud) return;
    hud->comboMImage = BadgeOf(hud->combo);
    // The rest position is whatever the layout holds at this moment, so this has to run before
    // anything moves the badges.
    hud->comboDefPos = AnchoredOf(hud->comboMImage.Get());
    hud->highSpeedImage = BadgeOf(hud->highSpeed);
    hud->highSpeedDefPos = AnchoredOf(hud->highSpeedImage.Get());
    hud->oppositeDirectionImage = BadgeOf(hud->oppositeDirection);
    hud->oppositeDirectionDefPos = AnchoredOf(hud->oppositeDirectionImage.Get());
    hud->timeAttackImage = BadgeOf(hud->timeLeft);
    // The bomb gauge has no badge lookup; the slider's own rectangle is recorded instead.
    if (pf::Slider* gauge = hud->bombSlider.Get()) {
        hud->bombRect = gauge->GetComponent<pf::RectTransform>();
        hud->bombDefPos = AnchoredOf(gauge);
    }
}

pf::Routine VX_UIOptionsHandler::XDelayedAwake() {
    FillHudBadges();
    co_await pf::WaitSeconds(0.2);
    // Start hides the same two objects. Doing it again after 0.2 s undoes anything that showed
    // them in between.
    if (XIsTutorialScene == 1) {
        Show(XGameCanvas, false);
        Show(XCountDown, false);
    }
}

void VX_UIOptionsHandler::OnEnable() {
    VX_GamePlayHandler::OnPaused.Add(this, [this] { OnPaused(); });
    VX_GamePlayHandler::OnResumed.Add(this, [this] { OnResumed(); });
}

// The events are static and outlive this component, and the handlers capture this. Left
// registered, they would call into a destroyed object.
void VX_UIOptionsHandler::OnDisable() {
    VX_GamePlayHandler::OnPaused.Remove(this);
    VX_GamePlayHandler::OnResumed.Remove(this);
}

void VX_UIOptionsHandler::Start() {
    NextCameraView(gameObject()->scene());
    if (XIsTutorialScene == 1) {
        Show(XGameCanvas, false);
        Show(XCountDown, false);
        // VX_GamePlayHandler::Awake sets the scale to 1, so a slow-down set in this class's Awake
        // could be lost, depending on which ran last.
        pf::Time::SetTimeScale(0.6f);
        StartRoutine(XTimeWarp1());
    } else {
        Show(XGameCanvas, true);
        Show(XTutorialCanvas, false);
    }
}

pf::Routine VX_UIOptionsHandler::XTimeWarp1() {
    co_await pf::WaitSeconds(1.5);
    Show(XGameCanvas, false);
    Show(XTutorialCanvas, true);
    Show(XTutorial1, true);
    Show(XTutorialBrakeButton, false);
    Show(XTutorialNosButton, false);
    Show(XTutorialLeftRightButtons, false);
    Show(XTutorialCameraButton, true);
    pf::Time::SetTimeScale(0.5f);
    StartRoutine(XTimeWarp2());
}

pf::Routine VX_UIOptionsHandler::XTimeWarp2() {
    co_await pf::WaitSeconds(1.2);
    pf::Time::SetTimeScale(0.3f);
    StartRoutine(XTimeWarp3());
}

pf::Routine VX_UIOptionsHandler::XTimeWarp3() {
    co_await pf::WaitSeconds(0.6);
    pf::Time::SetTimeScale(0.2f);
    StartRoutine(XTimeWarp4());
}

pf::Routine VX_UIOptionsHandler::XTimeWarp4() {
    co_await pf::WaitSeconds(0.6);
    // Last step: the race stays at a tenth of normal speed until something else sets the scale,
    // such as XResumeFromTutorial.
    pf::Time::SetTimeScale(0.1f);
}

void VX_UIOptionsHandler::XResumeFromTutorial() {
    Show(XFade, false);
    Show(XGameCanvas, true);
    Show(XTutorialCanvas, false);
    // A pending warp step would slow the race again after the speed is restored, and a pending
    // XDelayedAwake would hide the race interface just shown.
    StopAllRoutines();
    pf::Time::SetTimeScale(1.0f);
}

void VX_UIOptionsHandler::ResumeGame() {
    if (VX_GamePlayHandler* session = VX_GamePlayHandler::Instance()) session->Paused();
}

void VX_UIOptionsHandler::RestartGame() {
    if (VX_GamePlayHandler* session = VX_GamePlayHandler::Instance()) session->RestartGame();
}

void VX_UIOptionsHandler::MainMenu() {
    if (VX_GamePlayHandler* session = VX_GamePlayHandler::Instance()) session->MainMenu();
}

// The page covers the buttons: one of the two is on screen at a time.
void VX_UIOptionsHandler::OptionsMenu(bool open) {
    Show(optionsMenu, open);
    Show(pausedButtons, !open);
}

void VX_UIOptionsHandler::ChangeCamera() {
    NextCameraView(gameObject()->scene());
}

// Runs for the session's event, not for the key press, so the menu also appears when the session
// raises the pause itself at the end of a run.
void VX_UIOptionsHandler::OnPaused() {
    Show(pausedMenu, true);
    Show(pausedButtons, true);
    pf::AudioListener::pause = true;
    pf::Time::SetTimeScale(0.0f);
    // Gives the first button the focus, so the menu can be worked without a pointer.
    if (pf::GameObject* buttons = pausedButtons.Get())
        if (auto* first = buttons->GetComponentInChildren<pf::Button>()) pf::EventSystem::SetSelected(first);
}

void VX_UIOptionsHandler::OnResumed() {
    Show(pausedMenu, false);
    Show(pausedButtons, false);
    pf::AudioListener::pause = false;
    pf::Time::SetTimeScale(1.0f);
    // Otherwise a button of the hidden menu would keep the focus.
    pf::EventSystem::SetSelected(nullptr);
}

void VX_UIOptionsHandler::Update() {
    if (!pf::Input::GetKeyDown("Escape") && !pf::Input::GetPadButtonDown(pf::PadButton::Start)) return;
    // An open panel's way back (the options page's BACK, the pause menu's RESUME) took the key.
    if (pf::EventSystem::cancelTaken()) return;
    // One press goes back one level: with the options page open it returns to the pause buttons,
    // and the next press can resume.
    if (pf::GameObject* page = optionsMenu.Get(); page && page->activeInHierarchy()) {
        OptionsMenu(false);
        return;
    }
    // After the run the pause layer carries the results; there is no race to resume.
    VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    if (!session) return;
    // The end-of-run pause leaves the session's paused flag false, so toggling here would raise
    // OnPaused a second time.
    if (const VX_PlayerHandler* p = session->player.Get(); p && p->gameOver) return;
    session->Paused();
}

// Lets callers run the menu actions by name; an unknown name returns false and does nothing.
// OpenOptions and CloseOptions both lead to OptionsMenu, with opposite arguments.
bool VX_UIOptionsHandler::Call(std::string_view op) {
    if (op == "ResumeGame")
        ResumeGame();
    else if (op == "RestartGame")
        RestartGame();
    else if (op == "MainMenu")
        MainMenu();
    else if (op == "OpenOptions")
        OptionsMenu(true);
    else if (op == "CloseOptions")
        OptionsMenu(false);
    else if (op == "ChangeCamera")
        ChangeCamera();
    else if (op == "XResumeFromTutorial")
        XResumeFromTutorial();
    else
        return false;
    return true;
}

void VX_UIOptionsHandler::Reflect(pf::Reflector& r) {
    r.Field("pausedMenu", pausedMenu);
    r.Field("pausedButtons", pausedButtons);
    r.Field("optionsMenu", optionsMenu);
    r.Field("XIsTutorialScene", XIsTutorialScene);
    r.Field("XGameCanvas", XGameCanvas);
    r.Field("XTutorialCanvas", XTutorialCanvas);
    r.Field("XCountDown", XCountDown);
    r.Field("XFade", XFade);
    r.Field("XTutorialState", XTutorialState);
    r.Field("XTutorial1", XTutorial1);
    r.Field("XTutorialCameraButton", XTutorialCameraButton);
    r.Field("XTutorialBrakeButton", XTutorialBrakeButton);
    r.Field("XTutorialNosButton", XTutorialNosButton);
    r.Field("XTutorialLeftRightButtons", XTutorialLeftRightButtons);
}
