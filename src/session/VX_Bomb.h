#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class AudioSource;
class Light;
} // namespace pf
class VX_PlayerHandler;

/// The bomb of the bomb mode, on a child of the player's car: a blinking light and a beep whose
/// rate follows the bomb's health (once a second when full, five times when empty).
class VX_Bomb final : public pf::Component {
    PF_COMPONENT(VX_Bomb)
public:
    /// The car's scoring component, found among the parents.
    pf::Ref<VX_PlayerHandler> handler;
    /// The blinking light, found among the children.
    pf::Ref<pf::Light> bombLight;
    /// Beep clock: a beep each time it reaches 1.
    float signalTimer = 0.0f;
    pf::Ref<pf::AudioSource> bombTimerAudioSource;

    /// The beep clip of the settings asset.
    pf::AudioClipPtr bombTimerAudioClip() const;

    void Start() override;
    void FixedUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
