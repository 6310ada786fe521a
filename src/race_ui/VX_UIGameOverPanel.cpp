/*
 * Shows the outcome of a run once the player has died. The event starts the DisplayResults
 * routine, which waits, reads the stored tutorial state and opens either the tutorial box or the
 * breakdown. ShowBreakdown writes the figures first and only then messages the labels. The
 * tutorial box's button arrives by name through Call, stores state 1 and starts loading the menu,
 * so later runs take the breakdown branch.
 */
#include "race_ui/VX_UIGameOverPanel.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "race_ui/RaceUiText.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_PrefKeys.h"

namespace {
constexpr int kMainMenuBuildIndex = 1;

// Keyboard and pad players confirm the panel's first button without hunting for it.
void FocusFirstButton(pf::GameObject* panel) {
    if (!panel) return;
    // A panel without a button leaves the current selection as it was.
    if (auto* b = panel->GetComponentInChildren<pf::Button>()) pf::EventSystem::SetSelected(b);
}
} // namespace

void VX_UIGameOverPanel::OnEnable() {
    VX_PlayerHandler::OnPlayerDied.Add(
        this, [this](VX_PlayerHandler* p, std::array<int, 4> s) { VX_PlayerHandler_OnPlayerDied(p, s); });
}

void VX_UIGameOverPanel::OnDisable() {
    VX_PlayerHandler::OnPlayerDied.Remove(this);
}

void VX_UIGameOverPanel::VX_PlayerHandler_OnPlayerDied(VX_PlayerHandler* player,
                                                       const std::array<int, 4>& scores) {
    StartRoutine(DisplayResults(player, scores));
}

// The routine outlives the event call, so it holds the scores by value and the player through a
// Ref instead of borrowing the caller's arguments.
pf::Routine VX_UIGameOverPanel::DisplayResults(pf::Ref<VX_PlayerHandler> player, std::array<int, 4> scores) {
    co_await pf::WaitRealSeconds(kDelaySeconds);
    // The state is read after the wait, and a missing key counts as 0, which leads to the tutorial
    // box.
    XTutorialState = pf::Prefs::GetInt(VX_PrefKeys::kTutorialState, 0);
    if (XTutorialState == 0) {
        if (pf::GameObject* box = XTutorialEnd.Get()) {
            box->SetActive(true);
            FocusFirstButton(box);
        }
    } else if (XTutorialState == 1 || XTutorialState == 2) {
        // The player may be null by now; the breakdown then prints zeros for the run's figures,
        // while the coins still come from the array.
        ShowBreakdown(player.Get(), scores);
    }
}

void VX_UIGameOverPanel::ShowBreakdown(const VX_PlayerHandler* p, const std::array<int, 4>& scores) {
    if (pf::GameObject* c = content.Get()) c->SetActive(true);
    using RaceUiText::SetFixed;
    using RaceUiText::SetInteger;
    // The fraction is dropped before formatting, so 1234.7 is written as 1234.
    SetFixed(totalScore.Get(), p ? std::floor(p->score) : 0.0f, 0);
    SetFixed(totalDistance.Get(), p ? p->distance : 0.0f, 2);
    SetInteger(totalNearMiss.Get(), p ? p->nearMisses : 0);
    SetFixed(totalOverspeed.Get(), p ? p->highSpeedTotal : 0.0f, 1);
    SetFixed(totalOppositeDirection.Get(), p ? p->opposideDirectionTotal : 0.0f, 1);
    // The array order is fixed: distance, near misses, overspeed, opposite direction. The sender
    // of the event has to keep to it.
    SetInteger(totalDistanceMoney.Get(), scores[0]);
    SetInteger(totalNearMissMoney.Get(), scores[1]);
    SetInteger(totalOverspeedMoney.Get(), scores[2]);
    SetInteger(totalOppositeDirectionMoney.Get(), scores[3]);
    // Widening the first term makes every addition run in long long, so two parts of 2,000,000,000
    // add up without overflowing int.
    SetInteger(totalMoney.Get(), (long long)scores[0] + scores[1] + scores[2] + scores[3]);
    // Sent after all the texts are written, so a receiver that reads its label finds this run's
    // figure.
    gameObject()->BroadcastMessage("Animate");
    gameObject()->BroadcastMessage("GetNumber");
    FocusFirstButton(content.Get());
}

void VX_UIGameOverPanel::XTutorialEndButton() {
    // Both values are stored before the load is requested, so the menu scene can read them.
    pf::Prefs::SetInt(VX_PrefKeys::kTutorialState, 1);
    pf::Prefs::SetInt(VX_PrefKeys::kSelectedPlayerCarIndex, 0);
    async = pf::Engine::Get().LoadSceneAsync(kMainMenuBuildIndex);
}

bool VX_UIGameOverPanel::Call(std::string_view op) {
    // False tells the caller that the name is not handled here.
    if (op != "XTutorialEndButton") return false;
    XTutorialEndButton();
    return true;
}

void VX_UIGameOverPanel::Reflect(pf::Reflector& r) {
    r.Field("content", content);
    r.Field("XTutorialEnd", XTutorialEnd);
    r.Field("totalScore", totalScore);
    r.Field("subTotalMoney", subTotalMoney);
    r.Field("totalMoney", totalMoney);
    r.Field("totalDistance", totalDistance);
    r.Field("totalNearMiss", totalNearMiss);
    r.Field("totalOverspeed", totalOverspeed);
    r.Field("totalOppositeDirection", totalOppositeDirection);
    r.Field("totalDistanceMoney", totalDistanceMoney);
    r.Field("totalNearMissMoney", totalNearMissMoney);
    r.Field("totalOverspeedMoney", totalOverspeedMoney);
    r.Field("totalOppositeDirectionMoney", totalOppositeDirectionMoney);
    r.Field("XTutorialState", XTutorialState);
}
