#pragma once
#include <string>

#include "platform/audio/AudioClip.h"
#include "vehicle/DRV_Core.h"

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
    static pf::AudioSource* NewAudioSource(pf::AudioMixerGroup* mixerGroup, pf::GameObject* go,
                                           std::string audioName, float minDistance, float maxDistance,
                                           float volume, pf::AudioClipPtr clip, bool loop, bool playNow,
                                           bool destroyAfterFinished);
    /// Makes `go`'s "All Audio Sources" child now, as its first sound would (a direct child with a
    /// reset local pose), unless it has one. For owners whose first sound comes mid-race: the
    /// holder's name does not fit a short string, so making it then would touch the heap.
    static pf::GameObject* PrepareSourcesHolder(pf::GameObject* go);
    static constexpr const char* kSourcesHolderName = DRV_Core::kSourcesHolderName;
};
