#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

// Small building blocks for the sounds the game makes in code: oscillators, envelopes, filters and
// the final conversion to 16-bit PCM. Everything renders into float buffers in -1..1.
namespace zx::synth {

inline constexpr float kTwoPi = 6.28318530718f;

/// A seeded white-noise source (xorshift), so every run makes the same sounds.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : _state(seed ? seed : 1u) {}
    /// Uniform in -1..1.
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return float(int32_t(_state)) * (1.0f / 2147483648.0f);
    }
    /// Uniform in 0..1.
    float Unit() { return 0.5f * (Next() + 1.0f); }

private:
    uint32_t _state;
};

/// Topology-preserving state-variable filter (stable under fast cutoff sweeps).
class Svf {
public:
    void Set(float cutoffHz, float q, float sampleRate) {
        float fc = std::fmin(cutoffHz, 0.45f * sampleRate);
        _g = std::tan(3.14159265f * fc / sampleRate);
        _k = 1.0f / std::fmax(q, 0.05f);
        _a1 = 1.0f / (1.0f + _g * (_g + _k));
    }
    /// One sample in; low, band and high outputs.
    void Process(float x, float& low, float& band, float& high) {
        float v3 = x - _ic2;
        float v1 = _a1 * _ic1 + _g * _a1 * v3;
        float v2 = _ic2 + _g * v1;
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        low = v2;
        band = v1;
        high = x - _k * v1 - v2;
    }
    float Low(float x) {
        float l, b, h;
        Process(x, l, b, h);
        return l;
    }
    float Band(float x) {
        float l, b, h;
        Process(x, l, b, h);
        return b;
    }
    float High(float x) {
        float l, b, h;
        Process(x, l, b, h);
        return h;
    }

private:
    float _g = 0.1f, _k = 1.4f, _a1 = 0.5f, _ic1 = 0.0f, _ic2 = 0.0f;
};

/// One-pole low-pass smoother.
class OnePole {
public:
    void Set(float cutoffHz, float sampleRate) { _a = 1.0f - std::exp(-kTwoPi * cutoffHz / sampleRate); }
    float Process(float x) { return _y += _a * (x - _y); }

private:
    float _a = 0.1f, _y = 0.0f;
};

/// Band-limited sawtooth and pulse waves (polyBLEP), phase in cycles 0..1.
float PolyBlep(float t, float dt);
float Saw(float phase, float dt);
float Pulse(float phase, float dt, float width = 0.5f);
inline float Sine(float phase) {
    return std::sin(kTwoPi * phase);
}
float Triangle(float phase);

/// Attack-decay-sustain-release level at `t` seconds into a note held `held` seconds.
float Adsr(float t, float held, float attack, float decay, float sustain, float release);
/// Exponential decay with a short linear attack (percussive hits).
inline float Hit(float t, float attack, float decaySeconds) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decaySeconds);
}

/// Equal-temperament frequency of a MIDI note number.
inline float NoteHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

/// Blends the last `fadeSeconds` of `buffer` (interleaved, `channels`) into its start and drops
/// them, so a loop rendered slightly long wraps without a seam. Equal-power suits noise (it keeps
/// its loudness); a linear blend suits periodic sound, which is already in phase across the seam.
void CrossfadeLoop(std::vector<float>& buffer, int channels, int sampleRate, float fadeSeconds,
                   bool equalPower = true);
/// Short fades at both ends of a one-shot so it never starts or stops on a step.
void FadeEdges(std::vector<float>& buffer, int channels, int sampleRate, float inSeconds, float outSeconds);
/// Scales so the loudest sample reaches `peak` (linear, below full scale: nothing clips) and converts.
pf::AudioClip ToClip(const std::vector<float>& buffer, int channels, int sampleRate, float peak = 0.89f);

} // namespace zx::synth
