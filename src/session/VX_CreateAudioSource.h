#pragma once
#include <string>

#include "platform/audio/AudioClip.h"

namespace pf {
class AudioMixerGroup;
class AudioSource;
class GameObject;
} // namespace pf

/// The racing code's sound helper, used for every sound of the game; it makes sources exactly as
/// the vehicle code base's `DRV_Core::NewAudioSource` does (see there for the rules).
class VX_CreateAudioSource {
public:
    static pf::AudioSource* NewAudioSource(pf::GameObject* go, std::string audioName, float minDistance,
                                           float maxDistance, float volume, pf::AudioClipPtr clip, bool loop,
                                           bool playNow, bool destroyAfterFinished);
    /// The same, routed to `mixerGroup`.
    static pf::AudioSource* NewAudioSource(pf::AudioMixerGroup* mixerGroup, pf::GameObject* go, std::string audioName,
                                           float minDistance, float maxDistance, float volume, pf::AudioClipPtr clip,
                                           bool loop, bool playNow, bool destroyAfterFinished);
};
