/*
 * Passes sound requests of the racing code on to DRV_Core, so both code bases build their sources
 * by the same rules. It keeps no state of its own; the two NewAudioSource overloads differ only in
 * the mixer group.
 */
#include "session/VX_CreateAudioSource.h"

#include "platform/core/GameObject.h"

pf::AudioSource* VX_CreateAudioSource::NewAudioSource(pf::GameObject* go, std::string audioName,
                                                      float minDistance, float maxDistance, float volume,
                                                      pf::AudioClipPtr clip, bool loop, bool playNow,
                                                      bool destroyAfterFinished) {
    // A null mixer group stands for no routing. The name and clip arrive by value and are moved
    // on, which avoids a second copy.
    return DRV_Core::NewAudioSource(nullptr, go, std::move(audioName), minDistance, maxDistance, volume,
                                    std::move(clip), loop, playNow, destroyAfterFinished);
}

pf::AudioSource* VX_CreateAudioSource::NewAudioSource(pf::AudioMixerGroup* mixerGroup, pf::GameObject* go,
                                                      std::string audioName, float minDistance,
                                                      float maxDistance, float volume, pf::AudioClipPtr clip,
                                                      bool loop, bool playNow, bool destroyAfterFinished) {
    return DRV_Core::NewAudioSource(mixerGroup, go, std::move(audioName), minDistance, maxDistance, volume,
                                    std::move(clip), loop, playNow, destroyAfterFinished);
}

// Returns the holder, so a caller can prepare it before the first sound is needed.
pf::GameObject* VX_CreateAudioSource::PrepareSourcesHolder(pf::GameObject* go) {
    return DRV_Core::SourcesHolder(go);
}
