/*
 * Computes waveform and envelope values as pure functions of phase or time, so the caller keeps
 * the running phase and asks for one value per sample. The buffer functions then edit interleaved
 * floats in place. ToClip measures the peak of the whole buffer, so anything that changes levels
 * has to run before it.
 */
#include "content/sounds/Synth.h"

#include <algorithm>

namespace zx::synth {

// The step lies at phase 0, and dt is the phase gained per sample. The result is zero except
// within one sample of the step, climbing from 0 to 1 just before it and from -1 back to 0 just
// after. Saw subtracts this, so both sides of its drop meet at 0.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Saw(float phase, float dt) {
    return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
}

float Pulse(float phase, float dt, float width) {
    float v = phase < width ? 1.0f : -1.0f;
    v += PolyBlep(phase, dt);
    float p2 = phase - width;
    if (p2 < 0.0f) p2 += 1.0f;
    v -= PolyBlep(p2, dt);
    return v;
}

float Triangle(float phase) {
    return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
}

float Adsr(float t, float held, float attack, float decay, float sustain, float release) {
    if (t < 0.0f) return 0.0f;
    auto level = [&](float u) {
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
        return sustain;
    };
    // Release starts from the level reached, so a note let go halfway through its attack fades
    // from 0.5.
    if (t < held) return level(t);
    float r = t - held;
    if (r >= release) return 0.0f;
    return level(held) * (1.0f - r / release);
}

void CrossfadeLoop(std::vector<float>& buffer, int channels, int sampleRate, float fadeSeconds,
                   bool equalPower) {
    // Whole frames are counted before multiplying by channels, which keeps the channels aligned.
    // With 1000 mono samples and a fade of 100, sample 0 becomes old sample 900, which follows on
    // from 899 where the loop now wraps.
    size_t fade = size_t(fadeSeconds * float(sampleRate)) * size_t(channels);
    if (fade == 0 || fade * 2 > buffer.size()) return;
    size_t body = buffer.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        float w = float(i / size_t(channels)) / float(fade / size_t(channels));
        float a = equalPower ? std::sin(1.5707963f * w) : w;
        float b = equalPower ? std::cos(1.5707963f * w) : 1.0f - w;
        buffer[i] = buffer[i] * a + buffer[body + i] * b;
    }
    buffer.resize(body);
}

void FadeEdges(std::vector<float>& buffer, int channels, int sampleRate, float inSeconds, float outSeconds) {
    size_t frames = buffer.size() / size_t(channels);
    size_t in = std::min(frames, size_t(inSeconds * float(sampleRate)));
    size_t out = std::min(frames, size_t(outSeconds * float(sampleRate)));
    for (size_t f = 0; f < in; ++f)
        for (int c = 0; c < channels; ++c)
            buffer[f * size_t(channels) + size_t(c)] *= float(f) / float(in);
    for (size_t f = 0; f < out; ++f)
        for (int c = 0; c < channels; ++c)
            buffer[(frames - 1 - f) * size_t(channels) + size_t(c)] *= float(f) / float(out);
}

pf::AudioClip ToClip(const std::vector<float>& buffer, int channels, int sampleRate, float peak) {
    float maxAbs = 0.0f;
    for (float v : buffer)
        maxAbs = std::max(maxAbs, std::fabs(v));
    // A near-silent buffer becomes true silence instead of being divided by almost nothing.
    float gain = maxAbs > 1e-6f ? peak / maxAbs : 0.0f;
    pf::AudioClip clip;
    clip.sampleRate = sampleRate;
    clip.channels = channels;
    clip.samples.resize(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i) {
        float v = std::clamp(buffer[i] * gain, -1.0f, 1.0f);
        clip.samples[i] = int16_t(std::lround(v * 32767.0f));
    }
    return clip;
}

} // namespace zx::synth
