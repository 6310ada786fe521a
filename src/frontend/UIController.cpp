/*
 * Opens and closes three menu panels through handles to their animators, and loads scenes by name.
 * Opening is a plain toggle of the panel's object, while closing fires an animation trigger and
 * schedules that same toggle for later. The delayed calls and the button operations both name
 * methods by string, so renaming a method means changing those strings as well.
 */
#include "frontend/UIController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Animator.h"

namespace {
void Toggle(const pf::Ref<pf::Animator>& anim) {
    // This flips the object's own active flag rather than setting it, so two calls in a row cancel
    // out. An empty handle does nothing.
    if (pf::Animator* a = anim.Get()) a->gameObject()->SetActive(!a->gameObject()->activeSelf());
}
void Close(const pf::Ref<pf::Animator>& anim) {
    // The object stays active here; hiding it at once would cut the closing animation off.
    if (pf::Animator* a = anim.Get()) a->SetTrigger("IsOff");
}
} // namespace

void UIController::ShowOptionsPanelButton() {
    Toggle(optionsPanelAnim);
}
void UIController::ShowTournamentsPanelButton() {
    Toggle(tournamentsPanelAnim);
}
void UIController::ShowStorePanelButton() {
    Toggle(storePanelAnim);
}

void UIController::CloseOptionsPanelButton() {
    Close(optionsPanelAnim);
    // The delayed call is the toggle that also opens the panel, so it hides the panel only if the
    // panel is still on when the delay ends.
    Invoke("ShowOptionsPanelButton", kCloseSeconds);
}
void UIController::CloseTournamentsPanelPanelButton() {
    Close(tournamentsPanelAnim);
    Invoke("ShowTournamentsPanelButton", kCloseSeconds);
}
void UIController::CloseStorePanelPanelButton() {
    Close(storePanelAnim);
    Invoke("ShowStorePanelButton", kCloseSeconds);
}

void UIController::LoadSceneButton(const std::string& sceneName) {
    pf::Engine::Get().LoadScene(sceneName);
}

bool UIController::Call(std::string_view op) {
    // `LoadSceneButton` needs a scene name and is not among these operations; asking for it by
    // name returns false, like any unknown one.
    if (op == "ShowOptionsPanelButton")
        ShowOptionsPanelButton();
    else if (op == "ShowTournamentsPanelButton")
        ShowTournamentsPanelButton();
    else if (op == "ShowStorePanelButton")
        ShowStorePanelButton();
    else if (op == "CloseOptionsPanelButton")
        CloseOptionsPanelButton();
    else if (op == "CloseTournamentsPanelPanelButton")
        CloseTournamentsPanelPanelButton();
    else if (op == "CloseStorePanelPanelButton")
        CloseStorePanelPanelButton();
    else
        return false;
    return true;
}

void UIController::Reflect(pf::Reflector& r) {
    r.Field("optionsPanelAnim", optionsPanelAnim);
    r.Field("tournamentsPanelAnim", tournamentsPanelAnim);
    r.Field("storePanelAnim", storePanelAnim);
}
