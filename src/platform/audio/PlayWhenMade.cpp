#include "platform/audio/PlayWhenMade.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace pf {

PlayWhenMade* PlayWhenMade::Attach(AudioSource& s, std::string name) {
    auto* p = s.gameObject()->AddComponent<PlayWhenMade>();
    p->clipName = std::move(name);
    p->source = &s;
    p->OnEnable(); // added to a live object, it may have been enabled before its name was set
    return p;
}

void PlayWhenMade::OnEnable() {
    AudioSource* s = source.Get();
    if (!s || s->clip || clipName.empty()) return;
    if (AudioClipPtr made = AudioClips::FindMade(clipName)) {
        s->clip = std::move(made);
        if (s->isActiveAndEnabled()) s->Play();
        return;
    }
    waiting_ = true;
    framesToAsk_ = kFramesBeforeAsking;
}

void PlayWhenMade::Update() {
    if (!waiting_) return;
    AudioSource* s = source.Get();
    if (!s || s->clip) {
        waiting_ = false;
        return;
    }
    if (framesToAsk_ > 0 && --framesToAsk_ == 0) AudioClips::Prefetch(clipName);
    if (framesToAsk_ > 0) return;
    if (AudioClipPtr clip = AudioClips::FindMade(clipName)) {
        s->clip = std::move(clip);
        if (s->isActiveAndEnabled()) s->Play();
        waiting_ = false;
    }
}

void PlayWhenMade::Reflect(Reflector& r) {
    r.Field("clipName", clipName);
    r.Field("source", source);
}

} // namespace pf
