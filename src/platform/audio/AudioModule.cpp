#include "platform/audio/AudioModule.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
#else
// The browser's OpenAL has no effects extension header; the attribute's value is fixed by it.
#define ALC_MAX_AUXILIARY_SENDS 0x20003
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/app/Automation.h"
#include "platform/app/Backends.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipPacking.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace pf {

namespace {

// OpenAL Soft mixes up to 256 mono voices; a race needs a few dozen at most.
constexpr int kMaxVoices = 64;
// Faster than this (m/s) is a teleport (pool recycling, the floating origin), not motion.
constexpr float kTeleportSpeed = 150.0f;
constexpr float kMaxDopplerSpeed = 100.0f;
// A source heard quieter than this (-80 dB, below 16-bit sound's floor) holds no voice: muted,
// turned down to nothing by its mixer group or the listener, or placed beyond hearing.
constexpr float kInaudibleGain = 1.0e-4f;
// A change of the Doppler velocity smaller than this (m/s) moves the pitch by under a cent; the
// relative motion of cars jitters by about that much from frame to frame.
constexpr float kVelocityStep = 0.1f;
// A placed source is told where it is again once it strays this share of its distance from where
// it was told (or kPositionFloor metres, close by): at 1 % its direction is off by under 0.6 degree
// and its gain by under 0.1 dB, both well below what an ear tells apart. Positions are given in the
// listener's frame, so a sound riding with the camera (the player's own car) stays put there.
constexpr float kPositionShare = 0.01f;
constexpr float kPositionFloor = 0.01f;

/// What a voice's source was last told. Most of a source's fields hold still from frame to frame,
/// and each OpenAL call takes the context's lock and queues a property update for the mixer.
struct SentFields {
    static constexpr float kUnsent = std::numeric_limits<float>::quiet_NaN(); // equals nothing
    Vector3 position{kUnsent, kUnsent, kUnsent}, velocity{kUnsent, kUnsent, kUnsent};
    float referenceDistance = -1.0f, maxDistance = -1.0f, rolloff = -1.0f, gain = -1.0f, pitch = -1.0f;
    int relative = -1, looping = -1;
};

// Long clips (music) are streamed: a voice queues short chunks of the clip and refills them as
// they play, so OpenAL holds a quarter of a megabyte per voice rather than a second copy of every
// loop, and a packed clip is never unpacked whole. About 1.5 s are queued ahead, more than a scene
// switch holds the main thread. A refill unpacks one chunk, about 110 instructions a frame of
// sound: chunks of a tenth of a second keep that to some 0.45 million in the frame it lands in.
constexpr int kStreamChunks = 16;
constexpr size_t kStreamChunkFrames = 4096;

bool Streamed(const AudioClip& clip) {
    return clip.pcmBytes() >= kLongClipBytes;
}
ALenum FormatOf(const AudioClip& clip) {
    return clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

struct Voice {
    ALuint source = 0;
    ObjectId owner;
    AudioClipPtr clip; ///< keeps the buffer's clip alive while bound
    uint32_t playSerial = 0;
    bool started = false; ///< alSourcePlay issued for this play serial
    /// What the source was last told (AL_PLAYING after alSourcePlay, AL_PAUSED after alSourcePause).
    /// A looping clip from one buffer keeps that state until told otherwise, so its state need not
    /// be asked for every frame (each query takes the context's lock).
    ALint told = AL_INITIAL;
    bool bound = false;
    bool streaming = false;
    std::array<ALuint, kStreamChunks> chunks{}; ///< a streaming voice's buffers, made on first use
    ClipReader reader;                          ///< a streaming voice's place in its clip
    bool streamEnded = false;                   ///< a clip that does not loop is queued to its end
    SentFields sent;
};

void SendInt(ALuint src, ALenum field, int value, int& sent) {
    if (value == sent) return;
    sent = value;
    alSourcei(src, field, value);
}

void SendFloat(ALuint src, ALenum field, float value, float& sent) {
    if (value == sent) return;
    sent = value;
    alSourcef(src, field, value);
}

void SendVector(ALuint src, ALenum field, const Vector3& value, Vector3& sent) {
    if (value.x == sent.x && value.y == sent.y && value.z == sent.z) return;
    sent = value;
    alSource3f(src, field, value.x, value.y, value.z);
}

// Sent once it strays `step` from what was sent in any axis (an unsent NaN strays always).
void SendVectorNear(ALuint src, ALenum field, const Vector3& value, Vector3& sent, float step) {
    if (std::abs(value.x - sent.x) <= step && std::abs(value.y - sent.y) <= step &&
        std::abs(value.z - sent.z) <= step)
        return;
    sent = value;
    alSource3f(src, field, value.x, value.y, value.z);
}

// Sent once it strays further than `reach` from what was sent (an unsent NaN strays always).
void SendVectorWithin(ALuint src, ALenum field, const Vector3& value, Vector3& sent, float reach) {
    if ((value - sent).SqrMagnitude() <= reach * reach) return;
    sent = value;
    alSource3f(src, field, value.x, value.y, value.z);
}

/// The listener's frame as OpenAL takes a head-relative source's position and velocity: x to the
/// listener's right, y up, -z ahead. The game's world turns the other way round (+z ahead, +x
/// right), so the game's right is OpenAL's +x here, as a player hears it.
struct ListenerFrame {
    Vector3 position, right = Vector3::Right(), up = Vector3::Up(), forward = Vector3::Forward();
    Vector3 velocity;
    Vector3 Direction(const Vector3& world) const {
        return {Vector3::Dot(right, world), Vector3::Dot(up, world), -Vector3::Dot(forward, world)};
    }
};

// The gain distance gives a placed source under the clamped inverse model (rolloff 1).
float DistanceGain(float distance, float reference, float maxDistance) {
    const float d = std::clamp(distance, reference, maxDistance);
    return reference / (reference + (d - reference));
}

struct BufferEntry {
    const AudioClip* key = nullptr;
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
};
// Generated clips this large (music) are made again rather than kept while another scene runs.
constexpr size_t kLetGoBytes = kLongClipBytes;
// Distinct clips a session loads into OpenAL; the table is searched only when a voice is bound.
constexpr size_t kBufferRoom = 256;

// Where a source's velocity comes from: its object's motion over the last frame.
Vector3 MotionVelocity(AudioSource& s, const Vector3& pos, float dt) {
    Vector3 v = Vector3::Zero();
    if (s.hasLastPosition && dt > 0.0f) {
        v = (pos - s.lastPosition) / dt;
        if (v.Magnitude() > kTeleportSpeed) v = Vector3::Zero();
    }
    s.lastPosition = pos;
    s.hasLastPosition = true;
    return v;
}

// While a sound device is looked for, the sound libraries' own complaints (a dozen lines of ALSA
// configuration errors on a machine without a sound card) go nowhere: the one line that matters
// is ours, after it. ZORVEX_AUDIO_VERBOSE=1 lets them through for debugging.
class QuietStderr {
public:
    QuietStderr() {
        if (const char* v = std::getenv("ZORVEX_AUDIO_VERBOSE"); v && *v && *v != '0') return;
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        const int sink = _saved >= 0 ? open("/dev/null", O_WRONLY) : -1;
        if (sink < 0 || dup2(sink, STDERR_FILENO) < 0) {
            if (_saved >= 0) close(_saved);
            _saved = -1;
        }
        if (sink >= 0) close(sink);
    }
    ~QuietStderr() {
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, STDERR_FILENO);
        close(_saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

class OpenAlAudioModule final : public AudioModule {
public:
    explicit OpenAlAudioModule(bool headless) {
        if (headless) {
            // OpenAL Soft opens no device without a sound card unless told to use its null
            // backend; a debugging run may ask for the wave writer instead.
            if (const char* wave = std::getenv("ZORVEX_AUDIO_WAVE"); wave && *wave)
                UseWaveWriter(wave);
            else
                setenv("ALSOFT_DRIVERS", "null", 1);
        }
        {
            QuietStderr quiet;
            _device = alcOpenDevice(nullptr);
        }
        if (!_device) {
            Log::Warn("Audio", "No sound device could be opened; playing in silence");
            return;
        }
        // No effect sends: the game uses none, and OpenAL Soft sizes every one of its voices for them.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        _context = alcCreateContext(_device, attributes);
        if (!_context) {
            // Some implementations (the browser's among them) refuse attributes they do not know;
            // a context with their defaults still plays everything.
            Log::Info("Audio", "The sound device refused the context attributes; using its defaults");
            _context = alcCreateContext(_device, nullptr);
        }
        if (!_context || !alcMakeContextCurrent(_context)) {
            Log::Warn("Audio", "No OpenAL context could be made; playing in silence");
            Shutdown();
            return;
        }
        _buffers.reserve(kBufferRoom);
        _chunk.resize(kStreamChunkFrames * 2);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // At the origin, facing -z: the listener's frame, in which every source is placed.
        const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
        alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
        alListenerfv(AL_ORIENTATION, orientation);
        // Doppler is worked out per source from the relative motion, so each source's level applies.
        alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alListenerf(AL_GAIN, 1.0f);
        alDopplerFactor(1.0f);
        alSpeedOfSound(343.3f);
        for (Voice& v : _voices) {
            alGetError();
            alGenSources(1, &v.source);
            if (alGetError() != AL_NO_ERROR) {
                v.source = 0;
                break;
            }
            ++_voiceCount;
        }
        const char* name = alcGetString(_device, ALC_DEVICE_SPECIFIER);
        Log::Info("Audio", std::string("OpenAL device: ") + (name ? name : "?") + ", " +
                               std::to_string(_voiceCount) + " voices");
    }

    ~OpenAlAudioModule() override {
        for (auto* s : AudioSource::Live())
            s->voice = -1;
        Shutdown();
    }

    bool deviceOpen() const override { return _context != nullptr; }
    int voicesInUse() const override {
        int n = 0;
        for (int i = 0; i < _voiceCount; ++i)
            n += _voices[size_t(i)].bound ? 1 : 0;
        return n;
    }

    void Render() override { Update(Time::unscaledDeltaTime()); }

    void Update(float dt) override {
        const auto& live = AudioSource::Live();
        for (AudioSource* s : live)
            s->Advance(dt);
        if (!_context) return;

        ListenerFrame listener;
        if (AudioListener* l = AudioListener::Active(); l && l->gameObject()) {
            GameObject* go = l->gameObject();
            const Quaternion turn = go->rotation();
            listener.position = go->position();
            listener.right = turn * Vector3::Right();
            listener.up = turn * Vector3::Up();
            listener.forward = turn * Vector3::Forward();
            if (_hasListenerPos && dt > 0.0f) {
                listener.velocity = (listener.position - _lastListenerPos) / dt;
                if (listener.velocity.Magnitude() > kTeleportSpeed) listener.velocity = Vector3::Zero();
            }
            _lastListenerPos = listener.position;
            _hasListenerPos = true;
        } else {
            _hasListenerPos = false;
        }
        // One batch of changes for the mixer per frame, not one per call. Every source is placed
        // relative to the listener, so OpenAL's own listener stays at rest where it was put.
        alcSuspendContext(_context);
        ReleaseOrphanVoices();
        for (AudioSource* s : live)
            Sync(*s, dt, listener);
        alcProcessContext(_context);
    }

private:
    void UseWaveWriter(const char* wavePath) {
        std::string conf = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/zorvex-alsoft-" + std::to_string(::getpid()) + ".conf";
        if (FILE* f = std::fopen(conf.c_str(), "w")) {
            std::fprintf(f, "[general]\ndrivers=wave\n[wave]\nfile=%s\n", wavePath);
            std::fclose(f);
            setenv("ALSOFT_CONF", conf.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
            Log::Info("Audio", std::string("Writing the mix to ") + wavePath);
        } else {
            setenv("ALSOFT_DRIVERS", "null", 1);
        }
    }

    void Shutdown() {
        for (int i = 0; i < _voiceCount; ++i) {
            Voice& v = _voices[size_t(i)];
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            if (v.chunks[0]) alDeleteBuffers(kStreamChunks, v.chunks.data());
            v = Voice{};
        }
        _voiceCount = 0;
        for (auto& entry : _buffers)
            alDeleteBuffers(1, &entry.buffer);
        _buffers.clear();
        if (_context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(_context);
            _context = nullptr;
        }
        if (_device) {
            alcCloseDevice(_device);
            _device = nullptr;
        }
    }

    // Loads the clips of the new scene's sources, pooled and switched-off ones too, before it
    // runs: a clip's first play mid-race then finds its buffer. On the way into another scene,
    // the last one's music (a few MB of samples, and OpenAL's copy of them) is let go before the
    // new scene makes its own; a restart of the same scene keeps it.
    void SceneBuilt(Scene& scene) override {
        const bool otherScene = scene.buildIndex() != _lastBuildIndex;
        _lastBuildIndex = scene.buildIndex();
        if (otherScene) {
            if (_context) ReleaseOrphanVoices();
            if (AudioClips::ReleaseUnused(kLetGoBytes) > 0 && _context) DropDeadBuffers();
        }
        if (!_context) return;
        for (AudioSource* s : scene.FindObjectsOfType<AudioSource>(true))
            if (s->clip && !Streamed(*s->clip)) BufferFor(s->clip);
    }

    ALuint BufferFor(const AudioClipPtr& clip) {
        auto it = std::find_if(_buffers.begin(), _buffers.end(),
                               [&](const BufferEntry& e) { return e.key == clip.get(); });
        if (it != _buffers.end()) {
            if (it->clip.lock() == clip) return it->buffer;
            // The clip died and another took its address; its buffer is bound to no voice.
            alDeleteBuffers(1, &it->buffer);
            _buffers.erase(it);
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, FormatOf(*clip), clip->samples.data(),
                     ALsizei(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("Audio", "Clip " + clip->name + " could not be loaded into OpenAL");
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        if (_buffers.size() == _buffers.capacity()) DropDeadBuffers();
        _buffers.push_back(BufferEntry{clip.get(), clip, buffer});
        return buffer;
    }

    // Buffers of clips that died; no voice holds them (a bound voice keeps its clip alive).
    void DropDeadBuffers() {
        std::erase_if(_buffers, [](const BufferEntry& e) {
            if (!e.clip.expired()) return false;
            alDeleteBuffers(1, &e.buffer);
            return true;
        });
    }

    void Release(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        v.bound = false;
        v.told = AL_INITIAL;
        v.streaming = false;
        v.reader.Close();
        v.sent = SentFields{};
        v.owner = {};
        v.clip.reset();
    }

    // Voices whose source was destroyed, disabled or stopped go back to the pool.
    void ReleaseOrphanVoices() {
        for (int i = 0; i < _voiceCount; ++i) {
            Voice& v = _voices[size_t(i)];
            if (!v.bound) continue;
            // An id resolves only to the object that had it, and voices are owned by sources.
            auto* s = static_cast<AudioSource*>(Object::Resolve(v.owner));
            bool keep = s && s->voice == i && s->isActiveAndEnabled() && (s->isPlaying() || s->isPaused()) &&
                        s->clip == v.clip;
            if (keep) continue;
            if (s && s->voice == i) s->voice = -1;
            Release(v);
        }
    }

    int AcquireVoice(AudioSource& s) {
        for (int i = 0; i < _voiceCount; ++i) {
            Voice& v = _voices[size_t(i)];
            if (v.bound) continue;
            v.streaming = Streamed(*s.clip);
            if (v.streaming) {
                if (!v.chunks[0]) {
                    alGetError();
                    alGenBuffers(kStreamChunks, v.chunks.data());
                    if (alGetError() != AL_NO_ERROR) {
                        Log::Error("Audio", "No buffers to stream " + s.clip->name + " with");
                        v.chunks = {};
                        v.streaming = false;
                        return -1;
                    }
                }
                alSourcei(v.source, AL_BUFFER, 0);
            } else {
                ALuint buffer = BufferFor(s.clip);
                if (!buffer) return -1;
                alSourcei(v.source, AL_BUFFER, ALint(buffer));
            }
            v.bound = true;
            v.owner = s.Id();
            v.clip = s.clip;
            v.playSerial = s.playSerial() - 1; // forces the start below
            s.voice = i;
            return i;
        }
        if (!_poolFullLogged) {
            _poolFullLogged = true;
            Log::Warn("Audio",
                      "All " + std::to_string(_voiceCount) + " voices are busy; further sounds are silent");
        }
        return -1;
    }

    void Sync(AudioSource& s, float dt, const ListenerFrame& listener) {
        GameObject* go = s.gameObject();
        if (!go) return;
        const Vector3 pos = go->position();
        if (!s.isPlaying() && !s.isPaused()) {
            // Kept for the Doppler velocity of its first frame once it plays.
            s.lastPosition = pos;
            s.hasLastPosition = true;
            return;
        }
        const Vector3 vel = MotionVelocity(s, pos, dt);
        const bool positional = s.spatialBlend >= 0.5f && s.clip->channels == 1;
        const float gain = s.EffectiveVolume();
        const float ref = std::max(s.minDistance, 0.01f);
        const float maxDistance = std::max(s.maxDistance, ref);
        // Out of earshot its voice goes back to the pool; a voice taken again when it comes back
        // is told everything afresh and starts from the source's own time, which ran on meanwhile.
        // (Beyond its max distance a source only stops getting quieter; it is still heard.)
        bool audible = gain >= kInaudibleGain;
        if (audible && positional && gain * (ref / maxDistance) < kInaudibleGain)
            audible = gain * DistanceGain((pos - listener.position).Magnitude(), ref, maxDistance) >=
                      kInaudibleGain;
        if (!audible) {
            if (s.voice >= 0) {
                Release(_voices[size_t(s.voice)]);
                s.voice = -1;
            }
            return;
        }
        int vi = s.voice >= 0 ? s.voice : AcquireVoice(s);
        if (vi < 0) return;
        Voice& v = _voices[size_t(vi)];
        ALuint src = v.source;

        SentFields& sent = v.sent;
        SendInt(src, AL_SOURCE_RELATIVE, AL_TRUE, sent.relative);
        if (positional) {
            const Vector3 at = listener.Direction(pos - listener.position);
            SendVectorWithin(src, AL_POSITION, at, sent.position,
                             std::max(kPositionFloor, kPositionShare * at.Magnitude()));
            Vector3 rel = (vel - listener.velocity) * std::clamp(s.dopplerLevel, 0.0f, 5.0f);
            if (float m2 = rel.SqrMagnitude(); m2 > kMaxDopplerSpeed * kMaxDopplerSpeed)
                rel = rel * (kMaxDopplerSpeed / std::sqrt(m2));
            SendVectorNear(src, AL_VELOCITY, listener.Direction(rel), sent.velocity, kVelocityStep);
            SendFloat(src, AL_REFERENCE_DISTANCE, ref, sent.referenceDistance);
            SendFloat(src, AL_MAX_DISTANCE, maxDistance, sent.maxDistance);
            SendFloat(src, AL_ROLLOFF_FACTOR, 1.0f, sent.rolloff);
        } else {
            SendVector(src, AL_POSITION, Vector3::Zero(), sent.position);
            SendVector(src, AL_VELOCITY, Vector3::Zero(), sent.velocity);
            SendFloat(src, AL_ROLLOFF_FACTOR, 0.0f, sent.rolloff);
        }
        SendFloat(src, AL_GAIN, gain, sent.gain);
        SendFloat(src, AL_PITCH, std::clamp(s.pitch, 0.01f, 4.0f), sent.pitch);
        // A streamed clip loops by its refills; OpenAL looping would replay the queue.
        const bool alLoops = s.loop && !v.streaming;
        SendInt(src, AL_LOOPING, alLoops ? AL_TRUE : AL_FALSE, sent.looping);

        ALint state = v.told;
        // Only a clip that ends or a queue that runs dry changes its state on its own.
        if (!(alLoops && v.started && (v.told == AL_PLAYING || v.told == AL_PAUSED)))
            alGetSourcei(src, AL_SOURCE_STATE, &state);
        if (v.playSerial != s.playSerial()) {
            // Started (or restarted) since the last frame.
            v.playSerial = s.playSerial();
            v.started = false;
            alSourceStop(src);
            v.told = AL_STOPPED;
            state = AL_STOPPED;
        }
        if (s.IsAdvancing()) {
            if (v.streaming && v.started) {
                Refill(v, s);
                // Ran dry (the main thread held up for longer than the queue lasts): go on from where
                // the source's own count is.
                if (state == AL_STOPPED && !v.streamEnded) v.started = false;
            }
            if (state == AL_PAUSED) {
                alSourcePlay(src);
                v.told = AL_PLAYING;
            } else if (state != AL_PLAYING && !v.started) {
                if (v.streaming)
                    StartStream(v, s);
                else {
                    // A stopped source is rewound before it is seeked: some implementations throw
                    // away (or fail on) an offset set while a source is stopped.
                    if (state == AL_STOPPED) alSourceRewind(src);
                    alSourcef(src, AL_SEC_OFFSET, s.time());
                }
                alSourcePlay(src);
                v.told = AL_PLAYING;
                v.started = true;
            }
            // Stopped after it started: the clip ran out a moment before our own count did.
        } else if (state == AL_PLAYING) {
            alSourcePause(src);
            v.told = AL_PAUSED;
        }
    }

    // Queues the clip's chunks from the source's time on.
    void StartStream(Voice& v, const AudioSource& s) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        const AudioClip& clip = *v.clip;
        v.streamEnded = !v.reader.Open(clip, size_t(std::max(0.0, double(s.time()) * clip.sampleRate)));
        for (ALuint buffer : v.chunks)
            if (!QueueChunk(v, buffer, s.loop)) break;
    }

    // Puts the chunks that have played back in the queue with the clip's next frames.
    void Refill(Voice& v, const AudioSource& s) {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(v.source, 1, &buffer);
            if (!QueueChunk(v, buffer, s.loop)) break;
        }
    }

    // The clip's next chunk, wrapping round to the start of a looping clip; false at the end of
    // one that does not loop (or of a clip whose packed data breaks off).
    bool QueueChunk(Voice& v, ALuint buffer, bool loop) {
        const AudioClip& clip = *v.clip;
        const size_t frames = clip.frames(), channels = size_t(clip.channels);
        if (frames == 0 || v.streamEnded) return false;
        // A looping clip goes on from its start where it ends, in the chunk's middle (the seam:
        // its end, then its start) as at its edge.
        size_t count = 0;
        while (count < kStreamChunkFrames) {
            if (v.reader.position() >= frames && !(loop && v.reader.Seek(0))) break;
            const size_t n = v.reader.Read(_chunk.data() + count * channels, kStreamChunkFrames - count);
            if (n == 0) break; // packed data that breaks off
            count += n;
        }
        if (count == 0) {
            v.streamEnded = true;
            return false;
        }
        alBufferData(buffer, FormatOf(clip), _chunk.data(), ALsizei(count * channels * sizeof(int16_t)),
                     clip.sampleRate);
        alSourceQueueBuffers(v.source, 1, &buffer);
        return true;
    }

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    std::array<Voice, kMaxVoices> _voices{};
    int _voiceCount = 0;
    std::vector<BufferEntry> _buffers;
    std::vector<int16_t> _chunk; // a streamed chunk on its way to OpenAL
    Vector3 _lastListenerPos;
    bool _hasListenerPos = false;
    bool _poolFullLogged = false;
    int _lastBuildIndex = -1;
};

// `audio`: every enabled source with its state, so end-to-end tests can hear what plays.
void RegisterAudioCommands() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Automation::Register("audio", [](std::string_view) {
        nlohmann::json sources = nlohmann::json::array();
        for (AudioSource* s : AudioSource::Live()) {
            sources.push_back({{"path", s->gameObject() ? s->gameObject()->Path() : std::string()},
                               {"clip", s->clip ? s->clip->name : std::string()},
                               {"playing", s->isPlaying()},
                               {"time", s->time()},
                               {"loop", s->loop},
                               {"volume", s->volume},
                               {"spatialBlend", s->spatialBlend}});
        }
        return nlohmann::json{{"listenerPause", AudioListener::pause},
                              {"listenerVolume", AudioListener::volume},
                              {"sources", sources}};
    });
}

} // namespace

std::unique_ptr<EngineModule> CreateAudioModule(bool headless) {
    RegisterAudioCommands();
    return std::make_unique<OpenAlAudioModule>(headless);
}

} // namespace pf
