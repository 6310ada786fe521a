/*
 * Keeps each source's play position and gain as plain state, without touching a sound device.
 * Enabling a source enters it in a shared list of raw pointers, and disabling or destroying it
 * takes it out. Play, Pause and Stop set flags and the time; Advance then moves the time on while
 * IsAdvancing allows it. EffectiveVolume multiplies the source's own gain by its mixer group's and
 * the listener's.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"

namespace pf {

namespace {
std::vector<AudioSource*>& LiveList() {
    static std::vector<AudioSource*> list = [] {
        std::vector<AudioSource*> v;
        v.reserve(256);
        return v;
    }();
    return list;
}
} // namespace

// A copy takes the settings, not the playing state: it starts (or not) when it is enabled, by its
// own playOnAwake, like any new source.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), pitch(o.pitch), loop(o.loop), playOnAwake(o.playOnAwake),
      mute(o.mute), minDistance(o.minDistance), maxDistance(o.maxDistance), dopplerLevel(o.dopplerLevel),
      spatialBlend(o.spatialBlend), ignoreListenerPause(o.ignoreListenerPause),
      ignoreListenerVolume(o.ignoreListenerVolume), outputAudioMixerGroup(o.outputAudioMixerGroup) {}

AudioSource::~AudioSource() {
    // A source destroyed while still listed would leave a dangling pointer in the shared list.
    if (_liveIndex >= 0) OnDisable();
}

const std::vector<AudioSource*>& AudioSource::Live() {
    return LiveList();
}

void AudioSource::OnEnable() {
    if (_liveIndex < 0) {
        auto& list = LiveList();
        _liveIndex = int(list.size());
        list.push_back(this);
    }
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    hasLastPosition = false;
    if (_liveIndex < 0) return;
    auto& list = LiveList();
    AudioSource* last = list.back();
    // The last entry fills the gap, so nothing is searched or shifted: if A leaves A, B, C, the
    // list becomes C, B and C's index becomes 0. A source that is itself last writes its own index
    // here, so the reset to -1 must come afterwards.
    list[size_t(_liveIndex)] = last;
    last->_liveIndex = _liveIndex;
    list.pop_back();
    _liveIndex = -1;
}

void AudioSource::Play() {
    if (!clip || clip->frames() == 0) {
        _playing = _paused = false;
        _time = 0.0f;
        return;
    }
    _playing = true;
    _paused = false;
    _time = 0.0f;
    ++_playSerial;
}

void AudioSource::Stop() {
    _playing = _paused = false;
    _time = 0.0f;
}

void AudioSource::Pause() {
    if (_playing) _paused = true;
}

void AudioSource::UnPause() {
    _paused = false;
}

void AudioSource::SetTime(float seconds) {
    float len = clip ? clip->length() : 0.0f;
    // Without a clip the length is 0, so the time always ends up 0.
    _time = std::clamp(seconds, 0.0f, len);
}

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    float v = std::clamp(volume, 0.0f, 1.0f);
    v *= (outputAudioMixerGroup ? outputAudioMixerGroup : AudioMixer::Master())->EffectiveVolume();
    if (!ignoreListenerVolume) v *= std::clamp(AudioListener::volume, 0.0f, 1.0f);
    return v;
}

bool AudioSource::IsAdvancing() const {
    return _playing && !_paused && (ignoreListenerPause || !AudioListener::pause);
}

void AudioSource::Advance(float realSeconds) {
    if (!IsAdvancing() || realSeconds <= 0.0f) return;
    float len = clip ? clip->length() : 0.0f;
    if (len <= 0.0f) {
        Stop();
        return;
    }
    // A negative pitch counts as 0: the source stays where it is and still reads as playing.
    _time += realSeconds * std::max(pitch, 0.0f);
    if (_time < len) return;
    // The overshoot is kept so a loop stays in step: a 10 s clip at 9.5 s, advanced by 1 s at
    // pitch 1, reaches 10.5 and goes on from 0.5.
    if (loop)
        _time = std::fmod(_time, len);
    else
        Stop();
}

void AudioSource::Reflect(Reflector& r) {
    r.Field("volume", volume);
    r.Field("pitch", pitch);
    r.Field("loop", loop);
    r.Field("playOnAwake", playOnAwake);
    r.Field("mute", mute);
    r.Field("minDistance", minDistance);
    r.Field("maxDistance", maxDistance);
    r.Field("dopplerLevel", dopplerLevel);
    r.Field("spatialBlend", spatialBlend);
    r.Field("ignoreListenerPause", ignoreListenerPause);
    r.Field("ignoreListenerVolume", ignoreListenerVolume);
    // Read-only views of the state for automation and debugging.
    std::string clipName = clip ? clip->name : std::string();
    bool playing = isPlaying();
    float t = _time;
    r.Field("clip", clipName);
    r.Field("isPlaying", playing);
    r.Field("time", t);
}

} // namespace pf
