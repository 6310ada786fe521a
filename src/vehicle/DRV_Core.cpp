/*
 * Creates sound sources as new child objects grouped under one holder per game object. The
 * overload without a mixer group forwards to the other with nullptr, which gets the holder from
 * SourcesHolder and then configures the source. Repeated calls with the same name add further
 * sources; only the holder is reused.
 */
#include "vehicle/DRV_Core.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
constexpr float kDopplerLevel = 0.5f;
} // namespace

pf::AudioSource* DRV_Core::NewAudioSource(pf::GameObject* go, std::string audioName, float minDistance,
                                          float maxDistance, float volume, pf::AudioClipPtr clip, bool loop,
                                          bool playNow, bool destroyAfterFinished) {
    return NewAudioSource(nullptr, go, std::move(audioName), minDistance, maxDistance, volume,
                          std::move(clip), loop, playNow, destroyAfterFinished);
}

pf::AudioSource* DRV_Core::NewAudioSource(pf::AudioMixerGroup* mixerGroup, pf::GameObject* go,
                                          std::string audioName, float minDistance, float maxDistance,
                                          float volume, pf::AudioClipPtr clip, bool loop, bool playNow,
                                          bool destroyAfterFinished) {
    if (!go) {
        pf::Log::Warn("Audio", "No object to put the sound source \"" + audioName + "\" on");
        return nullptr;
    }
    pf::GameObject* obj = SourcesHolder(go)->CreateChild(std::move(audioName));
    // The holder may have moved away from `go`, so the world pose is set explicitly instead of
    // being inherited.
    obj->SetPositionAndRotation(go->position(), go->rotation());

    // Set everything before the source may start: adding it runs its enable hook at once.
    auto* source = obj->AddComponent<pf::AudioSource>();
    source->playOnAwake = false;
    source->minDistance = minDistance;
    source->maxDistance = maxDistance;
    source->volume = volume;
    source->clip = clip;
    source->loop = loop;
    source->dopplerLevel = kDopplerLevel;
    // Both distances must be 0 for the flat sound: 0 and 50 still gives a spatial blend of 1.
    source->spatialBlend = (minDistance == 0.0f && maxDistance == 0.0f) ? 0.0f : 1.0f;
    source->outputAudioMixerGroup = mixerGroup;
    // The enable hook has already run by now, so the flag only matters for later enables; Play
    // starts the sound this time.
    if (playNow) {
        source->playOnAwake = true;
        source->Play();
    }
    if (destroyAfterFinished) pf::Destroy(obj, clip ? clip->length() : 0.0f);
    return source;
}

// Finds the holder by name, the first match winning, so renaming that child makes the next call
// create another.
pf::GameObject* DRV_Core::SourcesHolder(pf::GameObject* go) {
    if (!go) return nullptr;
    // Only a direct child counts: a car's holder must not collect a trailer's sounds.
    for (size_t i = 0; i < go->childCount(); ++i)
        if (go->GetChild(i)->name == kSourcesHolderName) return go->GetChild(i);
    return go->CreateChild(kSourcesHolderName);
}
