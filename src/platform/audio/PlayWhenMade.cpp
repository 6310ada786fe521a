/*
 * Gives an audio source its named clip once that clip has been made, with the making spread over
 * frames under a time budget. OnEnable plays a clip that is already made, or sets `_waiting`;
 * Update then counts down a few frames and calls MakeSome until it returns a clip for PlayMade.
 * With nothing waiting, Update makes the clip named to come next.
 */
#include "platform/audio/PlayWhenMade.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace pf {

namespace {
Clock* gBudgetClock = nullptr;
Clock& BudgetClock() {
    static SystemClock wall;
    return gBudgetClock ? *gBudgetClock : wall;
}
} // namespace

void PlayWhenMade::SetBudgetClock(Clock* clock) {
    // Only the pointer is kept, so the clock must outlive its use here; null goes back to the
    // system clock.
    gBudgetClock = clock;
}

PlayWhenMade* PlayWhenMade::Attach(AudioSource& s, std::string name) {
    auto* p = s.gameObject()->AddComponent<PlayWhenMade>();
    p->clipName = std::move(name);
    p->source = &s;
    p->OnEnable(); // added to a live object, it was enabled before its name was set
    return p;
}

void PlayWhenMade::OnEnable() {
    AudioSource* s = source.Get();
    _waiting = false;
    _aheadMade = false;
    _framesToWait = kFramesBeforeMaking;
    if (!s || s->clip || clipName.empty()) return;
    if (AudioClipPtr made = AudioClips::FindMade(clipName)) {
        PlayMade(std::move(made));
        return;
    }
    if (!AudioClips::Has(clipName)) {
        Log::Warn("Audio", "No clip named " + clipName + " to play; the source stays silent");
        return;
    }
    _waiting = true;
}

void PlayWhenMade::Update() {
    if (!_waiting && (_aheadMade || aheadClipName.empty())) return;
    if (_waiting) {
        AudioSource* s = source.Get();
        // A source that is gone or was given another clip ends the wait, but the clip to make
        // ahead still gets its turn.
        if (!s || s->clip) _waiting = false;
    }
    if (_framesToWait > 0) {
        --_framesToWait;
        return;
    }
    // One clip's making a frame: this scene's own first, then the next one's.
    if (_waiting) {
        if (AudioClipPtr clip = AudioClips::MakeSome(clipName, kBudgetSeconds, BudgetClock())) PlayMade(clip);
        return;
    }
    if (!AudioClips::Has(aheadClipName)) {
        Log::Warn("Audio", "No clip named " + aheadClipName + " to make ahead");
        // Counted as made, so the warning is not repeated every frame.
        _aheadMade = true;
        return;
    }
    _aheadMade = AudioClips::MakeAhead(aheadClipName, kBudgetSeconds, BudgetClock()) != nullptr;
}

void PlayWhenMade::PlayMade(AudioClipPtr clip) {
    _waiting = false;
    AudioSource* s = source.Get();
    if (!s) return;
    s->clip = std::move(clip);
    // A disabled source just keeps the clip; its own OnEnable starts it later if playOnAwake is
    // set.
    if (s->isActiveAndEnabled() && s->playOnAwake) s->Play();
}

void PlayWhenMade::Reflect(Reflector& r) {
    r.Field("clipName", clipName);
    r.Field("source", source);
    r.Field("aheadClipName", aheadClipName);
}

} // namespace pf
