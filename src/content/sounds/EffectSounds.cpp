/*
 * Synthesises the race's sound effects as mono clips at kEffectRate. Each function fills a float
 * buffer sample by sample from oscillators, filtered noise and envelopes, shapes its ends and
 * hands it to ToClip. Loops hide their seam either by fitting whole cycles into the loop, by
 * crossfading a spare tail into the head, or by falling silent before the end; one-shots fade at
 * their edges instead. Filters, phases and noise generators carry state from one sample to the
 * next, so samples have to be computed in order, and an additional random draw changes all the
 * noise that follows it.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/sounds/SoundRecipes.h"
#include "content/sounds/Synth.h"

namespace zx::sounds {

using namespace zx::synth;

namespace {

constexpr float kRate = float(kEffectRate);

// Starts silent, so layers can be mixed in with +=. The sample count is truncated to a whole
// number.
std::vector<float> Buffer(float seconds) {
    return std::vector<float>(size_t(seconds * kRate), 0.0f);
}

// A tone whose frequency follows `hz(t)`: integrates the phase so sweeps stay smooth.
template <class HzFn, class WaveFn>
void AddSweep(std::vector<float>& out, float start, float seconds, HzFn hz, WaveFn wave, float gain) {
    // Adds to what `out` already holds and stops at its end, so a sweep that is too long is cut
    // off. `wave` gets the phase in cycles from 0 to 1, the phase step per sample and the time
    // since `start`.
    size_t s0 = size_t(start * kRate), n = size_t(seconds * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        float t = float(i) / kRate;
        float f = hz(t);
        out[s0 + i] += gain * wave(float(phase), f / kRate, t);
        // Summing the steps gives the pitch that `hz` asks for. Multiplying frequency by time
        // would not: with 150 + 40t, at 0.5 s the ear should get 170 Hz, but the phase f·t moves
        // at 190 Hz.
        phase += double(f) / kRate;
        phase -= std::floor(phase);
    }
}

// Harmonic weight of an engine's firing order k: falls with order, lifted around the exhaust's
// resonance and, with load, the intake's roar higher up.
float EngineFormant(float hz, float load) {
    // A bell curve over pitch measured in octaves: 1 at the centre and about 0.37 once `width`
    // octaves away on either side. `x` must be above zero for the logarithm.
    auto bump = [](float x, float centre, float width) {
        float d = std::log2(x / centre) / width;
        return std::exp(-d * d);
    };
    // Load moves the lower peak from 180 to 380 Hz and the upper one from 900 to 1800 Hz, while
    // the upper peak's weight grows from 0.2 to 1. The constant 0.35 keeps orders far from both
    // peaks audible.
    return 0.35f + bump(hz, 180.0f + 200.0f * load, 1.2f) +
           (0.2f + 0.8f * load) * bump(hz, 900.0f + 900.0f * load, 1.0f);
}

} // namespace

// Mixes harmonics and noise bursts for one second plus a 0.12 s tail, which the crossfade uses up.
// `firingHz` must be at least 0.5: it is divided by, and a rounded cycle count of zero would break
// the modulo below. Even whole values fit best, as each harmonic of half the rate then completes
// whole cycles in the loop.
pf::AudioClip EngineLoop(float firingHz, float load, float rumble, unsigned seed) {
    const float loopSeconds = 1.0f, fade = 0.12f;
    const size_t n = size_t((loopSeconds + fade) * kRate);
    std::vector<float> out(n, 0.0f);
    // The large multiplier spreads neighbouring seeds far apart, and unsigned overflow simply
    // wraps.
    Noise rnd(seed * 2654435761u + 17u);

    // The periodic part: harmonics of half the firing rate (a four-stroke's cylinders are never
    // quite alike, which gives the rumble), each a phasor rotated per sample.
    const float base = firingHz * 0.5f;
    // Keeps partials at or below 4000 Hz and caps their number at 60. At 200 firings a second the
    // base is 100 Hz and 40 partials are made; at 100 the limit would be 80, so the cap applies.
    const int orders = std::min(60, int(4000.0f / base));
    struct Partial {
        double re, im, cr, ci;
        float amp;
    };
    std::vector<Partial> partials;
    for (int k = 1; k <= orders; ++k) {
        float hz = base * float(k);
        // Even multiples of the half rate are the firing rate and its harmonics. The odd ones
        // between them are scaled by `rumble`, so 0 leaves a perfectly even engine.
        bool firingOrder = k % 2 == 0;
        float amp = EngineFormant(hz, load) / std::pow(float(k), 0.75f) * (firingOrder ? 1.0f : rumble);
        // Random start phases keep the partials from all peaking at the same instant, which would
        // give one sharp spike per cycle.
        double ph = double(rnd.Unit()) * 6.283185307, w = 6.283185307 * double(hz) / double(kRate);
        partials.push_back({std::cos(ph), std::sin(ph), std::cos(w), std::sin(w), amp});
    }

    // The noisy part: exhaust rasp bursts on each firing, a little louder or softer each time.
    const int cycles = int(std::lround(firingHz * loopSeconds));
    std::vector<float> cycleGain(static_cast<size_t>(cycles));
    for (float& g : cycleGain)
        g = 0.75f + 0.5f * rnd.Unit();
    Svf rasp, tone;
    rasp.Set(700.0f + 1400.0f * load, 0.9f, kRate);
    tone.Set(900.0f + 3200.0f * load, 0.7f, kRate);

    for (size_t i = 0; i < n; ++i) {
        float harmonic = 0.0f;
        for (auto& p : partials) {
            harmonic += p.amp * float(p.im);
            // Rotating by a fixed angle needs only a few multiplications, where up to 60 sine
            // calls per sample would be slow. The new real part waits in `re` because the line for
            // the imaginary part still needs the old one.
            double re = p.re * p.cr - p.im * p.ci;
            p.im = p.re * p.ci + p.im * p.cr;
            p.re = re;
        }
        double cyc = double(i) * firingHz / kRate;
        float within = float(cyc - std::floor(cyc));
        // The tail reuses the head's burst gains: at 100 firings a second, cycle 100 falls in the
        // tail and takes gain 0 again, so the two match where they are blended.
        size_t c = size_t(std::floor(cyc)) % size_t(cycles);
        // The sixth power narrows the cosine to a short burst around each firing: 1 at the firing
        // itself, about 0.016 a quarter cycle away and 0 halfway between two.
        float pulse = std::pow(0.5f + 0.5f * std::cos(kTwoPi * within), 6.0f);
        float noise = rasp.Band(rnd.Next()) * (0.15f + pulse * cycleGain[c]) * (0.5f + load);
        float v = 0.18f * harmonic + 0.9f * noise;
        out[i] = std::tanh(1.6f * tone.Low(v));
    }
    // Drop the filters' settling time off the front, then fold the spare tail into the head.
    CrossfadeLoop(out, 1, kEffectRate, fade, /*equalPower*/ false);
    auto clip = ToClip(out, 1, kEffectRate, 0.85f);
    return clip;
}

pf::AudioClip EngineStart() {
    const float total = 2.0f;
    auto out = Buffer(total);
    Noise rnd(77);
    // Starter motor: a geared whine that chugs with each compression stroke.
    Svf whineBand;
    whineBand.Set(900.0f, 1.2f, kRate);
    AddSweep(
        out, 0.0f, 0.85f, [](float t) { return 150.0f + 40.0f * t; },
        [&](float ph, float dt, float t) {
            float chug = 0.55f + 0.45f * std::sin(kTwoPi * 9.0f * t);
            float env =
                std::min(1.0f, t / 0.03f) * (t > 0.7f ? std::max(0.0f, 1.0f - (t - 0.7f) / 0.15f) : 1.0f);
            // The noise is multiplied by the chug twice and the whine once, so between strokes,
            // where the chug falls to 0.1, the noise drops to a hundredth and the whine only to a
            // tenth.
            return env * chug * (0.6f * whineBand.Band(Saw(ph, dt)) + 0.25f * rnd.Next() * chug);
        },
        0.5f);
    // The engine catches, flares and settles to idle.
    auto firing = [](float t) {
        // The three pieces meet without a jump: 48 Hz at 0.25 s and 60 Hz at 0.45 s. By the end of
        // the clip the rate has sunk to about 31 Hz.
        if (t < 0.25f) return 18.0f + 120.0f * t;              // first ragged firings
        if (t < 0.45f) return 48.0f + 60.0f * (t - 0.25f);     // flare
        return 30.0f + 30.0f * std::exp(-(t - 0.45f) / 0.25f); // settle
    };
    Svf body;
    body.Set(1400.0f, 0.8f, kRate);
    Svf rasp;
    rasp.Set(1100.0f, 1.0f, kRate);
    const float catchAt = 0.62f;
    size_t s0 = size_t(catchAt * kRate);
    double phi = 0.0; // firing cycles so far
    for (size_t i = s0; i < out.size(); ++i) {
        float t = float(i - s0) / kRate;
        float f = firing(t);
        float harmonic = 0.0f;
        for (int k = 1; k <= 24; ++k) {
            float hz = 0.5f * f * float(k);
            float amp = EngineFormant(hz, 0.35f) / std::pow(float(k), 0.75f) * (k % 2 == 0 ? 1.0f : 0.5f);
            // `phi` is left to grow instead of being wrapped at 1. Odd orders turn only half a
            // cycle per firing, so a wrap would flip their sign and click. The 1.7 per order
            // spreads the start phases.
            harmonic += amp * std::sin(float(6.283185307 * 0.5 * double(k) * phi) + float(k) * 1.7f);
        }
        float within = float(phi - std::floor(phi));
        float pulse = std::pow(0.5f + 0.5f * std::cos(kTwoPi * within), 6.0f);
        // After a 50 ms rise the level swells to full at 0.35 s, in the middle of the flare, and
        // then falls back towards 0.75 for the idle.
        float env = std::min(1.0f, t / 0.05f) * (0.75f + 0.25f * std::exp(-std::fabs(t - 0.35f) / 0.1f));
        float v = env * (0.18f * harmonic + 0.8f * rasp.Band(rnd.Next()) * (0.15f + pulse));
        out[i] += std::tanh(1.6f * body.Low(v));
        phi += double(f) / kRate;
    }
    FadeEdges(out, 1, kEffectRate, 0.005f, 0.35f);
    return ToClip(out, 1, kEffectRate);
}

pf::AudioClip Horn() {
    // Two-tone horn; both pitches are whole multiples of the loop rate, so the loop is seamless.
    const float loopSeconds = 0.5f, warm = 0.5f;
    // The extra half second lets the filters settle and is cut off at the end. It also holds whole
    // cycles of both tones, 210 and 250, as does the loop itself; a pitch of 421 Hz would end on
    // half a cycle and click.
    auto out = Buffer(loopSeconds + warm);
    Svf bandA, bandB;
    bandA.Set(1800.0f, 0.8f, kRate);
    bandB.Set(420.0f, 0.7f, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        float a = Pulse(float(std::fmod(420.0 * t, 1.0)), 420.0f / kRate, 0.35f);
        float b = Pulse(float(std::fmod(500.0 * t, 1.0)), 500.0f / kRate, 0.4f);
        float v = std::tanh(1.8f * (a + b) * 0.5f);
        float h;
        float l, bp;
        bandA.Process(v, l, bp, h);
        // The first filter's low output goes through the second one's high-pass, which adds some
        // of the range between roughly 420 and 1800 Hz to the band around 1800.
        out[i] = 0.7f * bp + 0.3f * bandB.High(l);
    }
    out.erase(out.begin(), out.begin() + long(warm * kRate));
    return ToClip(out, 1, kEffectRate, 0.8f);
}

pf::AudioClip Siren() {
    // A wail up and down over the loop; the mean pitch times the loop is whole cycles.
    const float loopSeconds = 2.0f, lo = 650.0f, hi = 1400.0f;
    auto out = Buffer(loopSeconds * 2.0f);
    Svf band;
    band.Set(1100.0f, 0.6f, kRate);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = std::fmod(float(i) / kRate, loopSeconds) / loopSeconds;
        float sweep = t < 0.5f ? t * 2.0f : 2.0f - t * 2.0f;
        // The cosine rounds the triangle's corners, so the pitch slows down as it turns at 650 and
        // 1400 Hz. Its mean is 1025 Hz, which makes 2050 whole cycles in two seconds; new limits
        // need a mean that keeps this count whole.
        float f = lo + (hi - lo) * (0.5f - 0.5f * std::cos(3.14159265f * sweep));
        float ph = float(phase);
        float v = 0.7f * Sine(ph) + 0.3f * Pulse(ph, f / kRate, 0.5f);
        out[i] = band.Band(std::tanh(1.5f * v));
        phase += double(f) / kRate;
        phase -= std::floor(phase);
    }
    // The first period settles the filter; the second is the loop.
    out.erase(out.begin(), out.begin() + long(loopSeconds * kRate));
    return ToClip(out, 1, kEffectRate, 0.8f);
}

pf::AudioClip BombBeep() {
    auto out = Buffer(0.2f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        float env = Adsr(t, 0.12f, 0.003f, 0.04f, 0.7f, 0.05f);
        // The octave above adds brightness, and the weights sum to 1, so the two sines together
        // stay within the envelope.
        out[i] =
            env * (0.8f * Sine(std::fmod(1950.0f * t, 1.0f)) + 0.2f * Sine(std::fmod(3900.0f * t, 1.0f)));
    }
    FadeEdges(out, 1, kEffectRate, 0.0f, 0.004f);
    return ToClip(out, 1, kEffectRate, 0.8f);
}

// Layers a short high tick, a longer low body and a burst of high-passed noise for the first
// contact. The buffer lasts five times the longest decay, 14 ms, so little is left to cut off.
pf::AudioClip ButtonClick() {
    auto out = Buffer(0.07f);
    Noise rnd(5);
    Svf hp;
    hp.Set(3500.0f, 0.7f, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        float tick = Hit(t, 0.0008f, 0.007f) * Sine(std::fmod(2300.0f * t, 1.0f));
        float body = Hit(t, 0.001f, 0.014f) * Sine(std::fmod(850.0f * t, 1.0f));
        float snap = Hit(t, 0.0003f, 0.002f) * hp.High(rnd.Next());
        out[i] = 0.6f * tick + 0.35f * body + 0.3f * snap;
    }
    FadeEdges(out, 1, kEffectRate, 0.0f, 0.01f);
    return ToClip(out, 1, kEffectRate, 0.7f);
}

pf::AudioClip LabelWhoosh() {
    const float total = 0.5f;
    auto out = Buffer(total);
    Noise rnd(11);
    Svf band, band2;
    for (size_t i = 0; i < out.size(); ++i) {
        float u = float(i) / float(out.size());
        // The centre rises by equal musical steps in equal times, from 350 Hz through 1050 Hz
        // halfway to 3150 Hz. The filters are therefore retuned for each sample while keeping
        // their state.
        float centre = 350.0f * std::pow(9.0f, u);
        band.Set(centre, 1.6f, kRate);
        band2.Set(centre * 1.9f, 2.5f, kRate);
        // The exponent of 0.8 moves the loudest point forward, to about 42% of the clip or 0.21 s.
        // The curve starts at zero and comes back to it at the end.
        float env = std::pow(std::sin(3.14159265f * std::pow(u, 0.8f)), 2.0f);
        float x = rnd.Next();
        out[i] = env * (band.Band(x) + 0.4f * band2.Band(x));
    }
    FadeEdges(out, 1, kEffectRate, 0.005f, 0.01f);
    return ToClip(out, 1, kEffectRate, 0.7f);
}

pf::AudioClip CountTick() {
    // A looping run of ticks, every other one a little lower; each dies away before the next.
    const int ticks = 4;
    // Four ticks in 0.3 s lie 75 ms apart. The number has to stay even, or two ticks of the same
    // pitch would meet where the loop wraps.
    const float loopSeconds = 0.3f, spacing = loopSeconds / float(ticks);
    auto out = Buffer(loopSeconds);
    for (int k = 0; k < ticks; ++k) {
        float hz = k % 2 ? 1500.0f : 1800.0f;
        size_t s0 = size_t(float(k) * spacing * kRate);
        for (size_t i = 0; s0 + i < out.size() && float(i) / kRate < spacing; ++i) {
            float t = float(i) / kRate;
            // Reaches zero 67.5 ms into the 75 ms slot, so the last tick is silent at the loop
            // point and no crossfade is needed.
            float end = std::max(0.0f, 1.0f - t / (spacing * 0.9f));
            float env = Hit(t, 0.0007f, 0.011f) * end;
            out[s0 + i] +=
                env * (0.8f * Sine(std::fmod(hz * t, 1.0f)) + 0.2f * Sine(std::fmod(2.0f * hz * t, 1.0f)));
        }
    }
    return ToClip(out, 1, kEffectRate, 0.6f);
}

pf::AudioClip NearMiss() {
    const float total = 1.3f;
    auto out = Buffer(total);
    Noise rnd(23);
    // Whoosh: air rushing past, pitched down like a car flying by.
    Svf band;
    // This loop has no check against the buffer's end, so `total` must stay at 0.4 s or more. The
    // band falls from 2600 to 520 Hz, and the swell peaks at about 0.13 s, just after the first
    // bell starts.
    for (size_t i = 0; i < size_t(0.4f * kRate); ++i) {
        float u = float(i) / (0.4f * kRate);
        band.Set(2600.0f * std::pow(0.2f, u), 1.4f, kRate);
        float env = std::pow(std::sin(3.14159265f * std::pow(u, 0.6f)), 2.0f);
        out[i] += 0.8f * env * band.Band(rnd.Next());
    }
    // Chime: two bell notes a fifth apart.
    struct Bell {
        float at, hz, gain;
    } bells[] = {{0.10f, 1318.5f, 0.5f}, {0.18f, 1975.5f, 0.45f}};
    // Each pair is a frequency ratio and a decay factor, not a level; the level is one over the
    // ratio. Higher partials thus fade sooner: the first decays over 0.91 s, the second over 0.18
    // s and the last over 0.017 s.
    const float partials[][2] = {{1.0f, 0.7f}, {2.0f, 0.28f}, {2.76f, 0.16f}, {5.4f, 0.07f}};
    for (const Bell& b : bells) {
        size_t s0 = size_t(b.at * kRate);
        for (size_t i = 0; s0 + i < out.size(); ++i) {
            float t = float(i) / kRate;
            float v = 0.0f;
            for (const auto& p : partials)
                v += Hit(t, 0.002f, p[1] * 1.3f / p[0]) * Sine(std::fmod(b.hz * p[0] * t, 1.0f)) / p[0];
            out[s0 + i] += b.gain * v;
        }
    }
    FadeEdges(out, 1, kEffectRate, 0.004f, 0.2f);
    return ToClip(out, 1, kEffectRate, 0.85f);
}

pf::AudioClip Crash() {
    const float total = 2.4f;
    auto out = Buffer(total);
    Noise rnd(99);
    Svf body, rumbleLp;
    rumbleLp.Set(220.0f, 0.7f, kRate);
    // Metal: a few inharmonic partials struck at slightly different moments.
    struct Shard {
        float at, hz, decay, gain;
    };
    std::vector<Shard> shards;
    // Multiplying two random numbers crowds the strikes towards the start of their 0.15 s window.
    // Values in braces are evaluated left to right, so a given seed deals them out in a fixed
    // order.
    for (int k = 0; k < 10; ++k)
        shards.push_back({0.15f * rnd.Unit() * rnd.Unit(), 300.0f + 2600.0f * rnd.Unit(),
                          0.05f + 0.3f * rnd.Unit(), 0.15f + 0.2f * rnd.Unit()});
    double thumpPhase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        // The low-pass closes from 7300 Hz towards 300 Hz, so the blast begins bright and turns
        // dull as it fades.
        body.Set(300.0f + 7000.0f * std::exp(-t / 0.25f), 0.8f, kRate);
        float blast = Hit(t, 0.002f, 0.3f) * body.Low(rnd.Next());
        // The thump drops quickly from 105 Hz towards 35 Hz, and its phase is summed per sample to
        // follow that change smoothly.
        float thumpHz = 35.0f + 70.0f * std::exp(-t / 0.08f);
        float thump = Hit(t, 0.001f, 0.22f) * std::sin(float(thumpPhase) * kTwoPi);
        thumpPhase += double(thumpHz) / kRate;
        float metal = 0.0f;
        for (const Shard& s : shards)
            if (t >= s.at)
                metal += s.gain * Hit(t - s.at, 0.001f, s.decay) * Sine(std::fmod(s.hz * (t - s.at), 1.0f));
        // Debris: sparse clicks thinning out.
        float crackle = (rnd.Unit() < 0.004f * std::exp(-t / 0.6f)) ? rnd.Next() * std::exp(-t / 0.9f) : 0.0f;
        float rumble = Hit(t, 0.01f, 0.8f) * rumbleLp.Low(rnd.Next()) * 2.0f;
        // The layers can add up to well over 1 at the impact; tanh squeezes the sum smoothly below
        // 1 where a hard clip would crackle.
        out[i] =
            std::tanh(2.0f * (0.9f * blast + 0.8f * thump + 0.6f * metal + 0.7f * crackle + 0.6f * rumble));
    }
    FadeEdges(out, 1, kEffectRate, 0.001f, 0.4f);
    return ToClip(out, 1, kEffectRate, 0.89f);
}

pf::AudioClip NitrousHiss() {
    const float loopSeconds = 1.0f, fade = 0.15f;
    // Of the 1.2 s made, 0.05 s goes to filter settling and 0.15 s to the crossfade, leaving the
    // one-second loop.
    auto out = Buffer(loopSeconds + fade + 0.05f);
    Noise rnd(31);
    Svf hp, peak;
    hp.Set(1800.0f, 0.7f, kRate);
    peak.Set(5200.0f, 2.0f, kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        float x = hp.High(rnd.Next());
        // Seven flutters per second fit the one-second loop exactly, so the tail is at the same
        // point of its flutter as the head it blends into. A rate that is not whole would lose
        // that match.
        float flutter = 0.9f + 0.1f * std::sin(kTwoPi * 7.0f * t);
        out[i] = flutter * (0.7f * x + 0.5f * peak.Band(x));
    }
    out.erase(out.begin(), out.begin() + long(0.05f * kRate)); // filter settling
    CrossfadeLoop(out, 1, kEffectRate, fade);
    return ToClip(out, 1, kEffectRate, 0.7f);
}

pf::AudioClip BlowOff() {
    const float total = 0.7f;
    auto out = Buffer(total);
    Noise rnd(41);
    Svf band;
    // A quiet whistle gliding from 1900 to about 525 Hz goes in first; the noise loop below has to
    // add to it with +=, as an assignment would wipe it out.
    AddSweep(
        out, 0.0f, 0.45f, [](float t) { return 1900.0f * std::exp(-t / 0.35f); },
        [](float ph, float, float t) { return Hit(t, 0.004f, 0.12f) * Sine(ph); }, 0.25f);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        band.Set(1100.0f + 2600.0f * std::exp(-t / 0.12f), 1.1f, kRate);
        // The flutter starts out swinging between 0.3 and 1 and calms towards a steady 0.65 as the
        // air runs out.
        float flutter = 0.65f + 0.35f * std::sin(kTwoPi * 24.0f * t) * std::exp(-t / 0.25f);
        out[i] += Hit(t, 0.003f, 0.16f) * flutter * band.Band(rnd.Next()) * 1.2f;
    }
    FadeEdges(out, 1, kEffectRate, 0.002f, 0.15f);
    return ToClip(out, 1, kEffectRate, 0.8f);
}

} // namespace zx::sounds
