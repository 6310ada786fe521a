/*
 * Drives the race HUD from the player component that the spawn event hands over. Update moves the
 * badges and shows or hides the mode-specific widgets, while LateUpdate writes the figures and the
 * bomb gauge. Both do nothing until a player is set. The death event only hides the content and
 * leaves the player reference in place. Badge motion starts from the current position each frame,
 * so a badge can turn back halfway.
 */
#include "race_ui/VX_UIGameplayPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/text/XNumberFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race_ui/RaceUiText.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"

namespace {

// Moves by the share t of the remaining gap: with 500 units left and t at 0.1, the steps are 50,
// then 45. Callers keep t within 0..1, as a larger value would overshoot.
void Approach(pf::RectTransform* rt, pf::Vector2 target, float t) {
    if (!rt) return;
    pf::Vector2 p = rt->anchoredPosition;
    rt->anchoredPosition = {p.x + (target.x - p.x) * t, p.y + (target.y - p.y) * t};
}

// An empty reference gives null, which Approach accepts, so a badge that is not assigned is
// skipped.
pf::RectTransform* RectOf(const pf::Ref<pf::Image>& image) {
    pf::Image* i = image.Get();
    return i ? i->GetComponent<pf::RectTransform>() : nullptr;
}

void Show(pf::GameObject* go, bool on) {
    // Update calls this every frame, so SetActive runs only when the state really changes.
    if (go && go->activeSelf() != on) go->SetActive(on);
}

} // namespace

void VX_UIGameplayPanel::OnEnable() {
    VX_PlayerHandler::OnPlayerSpawned.Add(
        this, [this](VX_PlayerHandler* p) { VX_PlayerHandler_OnPlayerSpawned(p); });
    VX_PlayerHandler::OnPlayerDied.Add(
        this, [this](VX_PlayerHandler* p, std::array<int, 4> s) { VX_PlayerHandler_OnPlayerDied(p, s); });
}

void VX_UIGameplayPanel::OnDisable() {
    VX_PlayerHandler::OnPlayerSpawned.Remove(this);
    VX_PlayerHandler::OnPlayerDied.Remove(this);
}

void VX_UIGameplayPanel::VX_PlayerHandler_OnPlayerSpawned(VX_PlayerHandler* p) {
    player = p;
    Show(content.Get(), true);
}

void VX_UIGameplayPanel::VX_PlayerHandler_OnPlayerDied(VX_PlayerHandler*, const std::array<int, 4>&) {
    Show(content.Get(), false);
}

void VX_UIGameplayPanel::Update() {
    const VX_PlayerHandler* p = player.Get();
    if (!p) return;
    // A frame of 0.02 s gives 0.1. The clamp matters from 0.2 s upwards, where a badge lands
    // exactly on its target.
    const float t = pf::Mathf::Clamp01(kBadgeRate * pf::Time::deltaTime());
    const pf::Vector2 left{-kBadgeOffset, 0.0f}, right{kBadgeOffset, 0.0f};

    // A single near miss does not bring the badge in; the chain has to reach 2. Otherwise its
    // target lies 500 units to the left of its rest position.
    Approach(RectOf(comboMImage), p->combo >= 2 ? comboDefPos : comboDefPos + left, t);
    // This badge hides to the right, and figures up to 0.1 count as nothing to show.
    Approach(RectOf(highSpeedImage), p->highSpeedCurrent > 0.1f ? highSpeedDefPos : highSpeedDefPos + right,
             t);
    Approach(RectOf(oppositeDirectionImage),
             p->opposideDirectionCurrent > 0.1f ? oppositeDirectionDefPos : oppositeDirectionDefPos + left,
             t);

    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    // With no session the mode falls back to OneWay, which hides both the clock and the bomb
    // gauge.
    const auto mode = session ? session->mode : VX_GamePlayHandler::Mode::OneWay;
    if (pf::Image* clock = timeAttackImage.Get())
        Show(clock->gameObject(), mode == VX_GamePlayHandler::Mode::TimeAttack);
    if (pf::Slider* gauge = bombSlider.Get())
        Show(gauge->gameObject(), mode == VX_GamePlayHandler::Mode::Bomb);
    // The bomb badge follows the triggered flag alone, whatever the mode.
    Approach(bombRect.Get(), p->bombTriggered ? bombDefPos : bombDefPos + left, t);
}

void VX_UIGameplayPanel::LateUpdate() {
    const VX_PlayerHandler* p = player.Get();
    if (!p) return;
    RaceUiText::SetFixed(score.Get(), p->score, 0);
    RaceUiText::SetFixed(speed.Get(), p->speed, 0);
    RaceUiText::SetFixed(distance.Get(), p->distance, 2);
    RaceUiText::SetFixed(highSpeed.Get(), p->highSpeedCurrent, 1);
    RaceUiText::SetFixed(oppositeDirection.Get(), p->opposideDirectionCurrent, 1);
    RaceUiText::SetFixed(timeLeft.Get(), p->timeLeft, 1);
    RaceUiText::SetInteger(combo.Get(), p->combo);
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    // Health is scaled by a hundredth for the gauge, so 75 becomes 0.75. Setting it without
    // notification keeps this display write from acting like player input.
    if (session && session->mode == VX_GamePlayHandler::Mode::Bomb)
        if (pf::Slider* gauge = bombSlider.Get()) gauge->SetValueWithoutNotify(p->bombHealth / 100.0f);
}

void VX_UIGameplayPanel::Reflect(pf::Reflector& r) {
    // Passes a 2D position through a temporary Vector3 and copies it back, so a value the
    // reflector writes reaches the field. The z component is dropped.
    auto v2 = [&r](const char* name, pf::Vector2& v) {
        pf::Vector3 w{v.x, v.y, 0.0f};
        r.Field(name, w);
        v = {w.x, w.y};
    };
    r.Field("player", player);
    r.Field("content", content);
    r.Field("score", score);
    r.Field("timeLeft", timeLeft);
    r.Field("combo", combo);
    r.Field("speed", speed);
    r.Field("distance", distance);
    r.Field("highSpeed", highSpeed);
    r.Field("oppositeDirection", oppositeDirection);
    r.Field("bombSlider", bombSlider);
    r.Field("comboMImage", comboMImage);
    v2("comboDefPos", comboDefPos);
    r.Field("highSpeedImage", highSpeedImage);
    v2("highSpeedDefPos", highSpeedDefPos);
    r.Field("oppositeDirectionImage", oppositeDirectionImage);
    v2("oppositeDirectionDefPos", oppositeDirectionDefPos);
    r.Field("timeAttackImage", timeAttackImage);
    r.Field("bombRect", bombRect);
    v2("bombDefPos", bombDefPos);
}
