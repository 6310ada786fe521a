/*
 * Blinks a light and beeps on the player's car once the bomb is triggered, faster as its health
 * falls. Start finds the handler and light and makes the beep source; FixedUpdate then reads the
 * handler's state and advances signalTimer, the one clock behind both signals.
 */
#include "session/VX_Bomb.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "session/VX_CreateAudioSource.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_VelodashProperties.h"

pf::AudioClipPtr VX_Bomb::bombTimerAudioClip() const {
    const VX_VelodashProperties* p = VX_VelodashProperties::Instance();
    return p ? p->bombTimerAudioClip.get() : nullptr;
}

void VX_Bomb::Start() {
    const VX_GamePlayHandler* game = VX_GamePlayHandler::Instance();
    // The session picks its mode in Awake, so it is settled by the time Start reads it.
    if (!game || game->mode != VX_GamePlayHandler::Mode::Bomb) {
        gameObject()->SetActive(false);
        return;
    }
    handler = GetComponentInParent<VX_PlayerHandler>();
    bombTimerAudioSource = VX_CreateAudioSource::NewAudioSource(
        gameObject(), "Bomb Timer AudioSource", 0.0f, 0.0f, 0.25f, bombTimerAudioClip(), false, false, false);
    pf::Light* light = GetComponentInChildren<pf::Light>(true);
    bombLight = light;
    if (light) {
        light->SetEnabled(true);
        light->intensity = 0.0f;
    }
}

void VX_Bomb::FixedUpdate() {
    const VX_PlayerHandler* h = handler.Get();
    if (!h || !h->bombTriggered) return;
    const float dt = pf::Time::deltaTime();
    const float health = h->bombHealth / 100.0f;
    // Full health gives 1 cycle a second, half gives 5 - 4 * 0.5 = 3, and zero or less gives 5.
    // Health above 100 counts as full.
    const float rate = health >= 0.0f ? 5.0f - 4.0f * std::fmin(health, 1.0f) : 5.0f;
    signalTimer += dt * rate;
    // Lit for the first half of each cycle. At a 0.02 s step the blend factor is 1, so the light
    // jumps straight to its target; shorter steps ease it.
    if (pf::Light* light = bombLight.Get())
        light->intensity = pf::Mathf::Lerp(light->intensity, signalTimer < 0.5f ? 0.1f : 0.0f,
                                           pf::Mathf::Clamp01(dt * 50.0f));
    if (signalTimer >= 1.0f) {
        signalTimer = 0.0f;
        if (pf::AudioSource* beep = bombTimerAudioSource.Get()) beep->Play();
    }
}

void VX_Bomb::Reflect(pf::Reflector& r) {
    r.Field("handler", handler);
    r.Field("bombLight", bombLight);
    r.Field("signalTimer", signalTimer);
    r.Field("bombTimerAudioSource", bombTimerAudioSource);
}
