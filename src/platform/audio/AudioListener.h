#pragma once
#include "platform/core/Component.h"

namespace pf {

/// The ears of the scene, usually on the main camera. Positional sources are heard relative to
/// the first enabled listener; without one they are heard from the world origin.
class AudioListener final : public Component {
    PF_COMPONENT(AudioListener)
public:
    AudioListener() = default;
    AudioListener(const AudioListener& o) : Component(o) {}
    ~AudioListener() override;

    /// Master gain 0..1 over every source except those with `ignoreListenerVolume`.
    static float volume;
    /// Holds every source except those with `ignoreListenerPause`; they resume where they were.
    static bool pause;

    /// The listener sources are heard from, or nullptr.
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pf
