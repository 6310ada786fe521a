/*
 * Shares one audio source per clip, using the clip's name as the key to find it again in the
 * scene.
 */
#include "frontend/VX_UISharedSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "session/VX_CreateAudioSource.h"

namespace VX_UISharedSound {

pf::AudioSource* FindOrCreate(pf::Scene& scene, const VX_VelodashProperties::Clip& clip, bool loop,
                              bool playNow) {
    // `loop` and `playNow` apply only to a new source. One found here is returned in whatever
    // state it is in, so a caller that needs it playing has to check.
    if (pf::GameObject* existing = scene.FindDeep(clip.name))
        if (auto* source = existing->GetComponent<pf::AudioSource>()) return source;
    pf::Camera* cam = pf::Camera::main();
    if (!cam) return nullptr;
    return VX_CreateAudioSource::NewAudioSource(cam->gameObject(), clip.name, 0.0f, 0.0f, 1.0f, clip.get(),
                                                loop, playNow, true);
}

} // namespace VX_UISharedSound
