/*
 * Plays a one-shot click sound on the main camera's object for each pointer click, and keeps a
 * reference to the source made last.
 */
#include "frontend/VX_UIButtonSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "session/VX_CreateAudioSource.h"
#include "session/VX_VelodashProperties.h"

void VX_UIButtonSound::OnPointerClick(const pf::PointerEvent&) {
    pf::Camera* cam = pf::Camera::main();
    if (!cam) return;
    const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
    // Without the shared properties a source is still requested, under the name "ButtonClick" and
    // with a null clip.
    pf::AudioSource* s = VX_CreateAudioSource::NewAudioSource(
        cam->gameObject(), props ? props->buttonClickAudioClip.name : std::string("ButtonClick"), 0.0f, 0.0f,
        1.0f, props ? props->buttonClickAudioClip.get() : nullptr, false, true, true);
    if (s) s->ignoreListenerPause = true;
    clickSound = s;
}

void VX_UIButtonSound::Reflect(pf::Reflector& r) {
    r.Field("clickSound", clickSound);
}
