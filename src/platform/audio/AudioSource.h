#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace pf {

class AudioMixerGroup;

/// Plays a clip from its object's position. The playing state lives here and is advanced by the
/// audio module every frame in real time (the time scale does not slow sound down), so it reads
/// the same with or without a sound device.
class AudioSource final : public Component {
    PF_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1.0f; ///< linear gain 0..1
    float pitch = 1.0f;  ///< playback speed factor (also scales the time played)
    bool loop = false;
    bool playOnAwake = true; ///< starts playing each time it is enabled
    bool mute = false;
    float minDistance = 1.0f;   ///< metres within which the sound is at full volume
    float maxDistance = 500.0f; ///< metres beyond which it gets no quieter
    float dopplerLevel = 1.0f;  ///< 0 none, 1 natural
    /// 0 heard as is (non-positional), 1 placed in the world; from 0.5 up it counts as placed.
    /// Stereo clips are always heard as is (OpenAL places only mono sound).
    float spatialBlend = 0.0f;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    /// The mixer group it is routed to; nullptr plays straight into "Master".
    AudioMixerGroup* outputAudioMixerGroup = nullptr;

    /// Starts the clip from the beginning (from a pause too). Without a clip nothing plays.
    void Play();
    /// Stops and rewinds.
    void Stop();
    /// Holds the clip where it is; `UnPause` or `Play` go on.
    void Pause();
    void UnPause();
    /// Started and not stopped, paused or finished (a listener pause does not change it).
    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _playing && _paused; }
    /// Seconds into the clip.
    float time() const { return _time; }
    void SetTime(float seconds);

    /// Gain after mute, the mixer groups and the listener's volume.
    float EffectiveVolume() const;
    /// Whether time runs for it now: playing and not held by a listener pause.
    bool IsAdvancing() const;

    /// Advances the play position by `realSeconds` × pitch, wrapping or stopping at the end of
    /// the clip (audio module).
    void Advance(float realSeconds);

    /// Every enabled source (audio module). The order changes as sources come and go.
    static const std::vector<AudioSource*>& Live();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

    /// Bumped by every `Play`, so a backend can tell a restart from a source that kept playing.
    uint32_t playSerial() const { return _playSerial; }

    /// Backend bookkeeping: the voice slot playing it (audio module only).
    int voice = -1;
    /// Last world position seen by the audio module, for the Doppler velocity.
    Vector3 lastPosition;
    bool hasLastPosition = false;

private:
    bool _playing = false;
    bool _paused = false;
    float _time = 0.0f;
    uint32_t _playSerial = 0;
    int _liveIndex = -1;
};

} // namespace pf
