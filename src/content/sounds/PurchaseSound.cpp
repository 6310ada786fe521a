/*
 * Builds a 0.6-second sound sample by sample, summing two staggered sine notes and a brief noise
 * burst before fading and packing the buffer.
 */
#include <cmath>
#include <vector>

#include "content/sounds/SoundRecipes.h"
#include "content/sounds/Synth.h"

namespace zx::sounds {

using namespace zx::synth;

pf::AudioClip Purchase() {
    // A bright two-note chime over a soft coin rattle: the garage's "bought".
    constexpr float kRate = float(kEffectRate);
    std::vector<float> out(size_t(0.6f * kRate), 0.0f);
    const float notes[2][2] = {{NoteHz(84.0f), 0.0f}, {NoteHz(91.0f), 0.09f}}; // C6 then G6
    unsigned noise = 12345u;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate;
        float v = 0.0f;
        for (const auto& n : notes) {
            // Time since this note began; the second stays negative, hence silent, until 0.09 s.
            const float local = t - n[1];
            if (local < 0.0f) continue;
            const float env = Hit(local, 0.004f, 0.22f);
            v += env * (0.75f * Sine(std::fmod(n[0] * local, 1.0f)) +
                        0.25f * Sine(std::fmod(n[0] * 2.01f * local, 1.0f)));
        }
        // Unsigned overflow wraps by definition, and the fixed seed makes every call repeat the
        // same noise.
        noise = noise * 1664525u + 1013904223u;
        // Dropping the weak low bits leaves 24, which a float holds exactly, giving -0.5 up to
        // just under 0.5.
        const float grit = (float(noise >> 8) / float(1u << 24) - 0.5f) * Hit(t, 0.002f, 0.05f);
        out[i] = 0.5f * v + 0.25f * grit;
    }
    FadeEdges(out, 1, kEffectRate, 0.0f, 0.05f);
    return ToClip(out, 1, kEffectRate, 0.8f);
}

} // namespace zx::sounds
