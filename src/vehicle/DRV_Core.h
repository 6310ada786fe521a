#pragma once
#include <string>

#include "platform/audio/AudioClip.h"

namespace pf {
class AudioMixerGroup;
class AudioSource;
class GameObject;
} // namespace pf

/// Shared helpers of the vehicle code base.
class DRV_Core {
public:
    /// Makes a sound source: an object named `audioName` under the direct child "All Audio Sources"
    /// of `go` (made, with a reset local pose, when missing), placed at `go`'s world pose, with an
    /// audio source of the given distances (metres), volume, clip and looping, Doppler level 0.5,
    /// and spatial blend 0 (heard as is) when both distances are 0, else 1 (placed in the world).
    /// `playNow` marks it to play when enabled and starts it at once; otherwise it is marked not
    /// to. `destroyAfterFinished` destroys the object after the clip's length (game seconds), or at
    /// the end of the frame without a clip. Returns nullptr (logged) when `go` is null.
    static pf::AudioSource* NewAudioSource(pf::GameObject* go, std::string audioName, float minDistance,
                                           float maxDistance, float volume, pf::AudioClipPtr clip, bool loop,
                                           bool playNow, bool destroyAfterFinished);
    /// The same, routed to `mixerGroup` (nullptr: straight into "Master").
    static pf::AudioSource* NewAudioSource(pf::AudioMixerGroup* mixerGroup, pf::GameObject* go,
                                           std::string audioName, float minDistance, float maxDistance,
                                           float volume, pf::AudioClipPtr clip, bool loop, bool playNow,
                                           bool destroyAfterFinished);
    /// `go`'s direct child that holds its sound sources, made (with a reset local pose) when
    /// missing; nullptr when `go` is.
    static pf::GameObject* SourcesHolder(pf::GameObject* go);
    static constexpr const char* kSourcesHolderName = "All Audio Sources";
};
