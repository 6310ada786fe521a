#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/sounds/SoundRecipes.h"
#include "content/sounds/Synth.h"
#include "platform/audio/ClipPacking.h"
#include "platform/core/Log.h"

// Six synthwave loops for the menu and the races. Each is sixteen bars over a four- or eight-chord
// progression: drums, bass, a pad, an arpeggio and a lead melody made from a seeded motif. Every
// note and every effect tail is written round the end of the buffer back into its start, so the
// loop point is as smooth as any other bar line.
namespace zx::sounds {

using namespace zx::synth;

namespace {

constexpr float kRate = float(kMusicRate);
constexpr int kBars = 16;
constexpr int kStepsPerBar = 16;
constexpr int kSteps = kBars * kStepsPerBar;
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

enum class Drums { FourOnFloor, Backbeat, HalfTime };
enum class BassLine { Octaves, Pulse, Syncopated };

struct Song {
    float bpm;
    int root;                  ///< MIDI note of the tonic, around the third octave
    std::array<int, 8> chords; ///< scale degrees of the natural minor, one per bar
    int chordCount;            ///< 4 or 8; the progression repeats over the sixteen bars
    Drums drums;
    BassLine bass;
    int rhythm;      ///< the lead's rhythm family
    bool raisedFive; ///< a major chord on the fifth degree (harmonic minor)
    bool arp;
    unsigned seed;
};

const Song kSongs[kMusicLoopCount] = {
    {118, 57, {0, 5, 2, 6}, 4, Drums::FourOnFloor, BassLine::Octaves, 0, false, true, 101},       // A minor
    {124, 52, {0, 6, 5, 6}, 4, Drums::FourOnFloor, BassLine::Pulse, 1, false, true, 202},         // E minor
    {100, 50, {0, 3, 5, 4}, 4, Drums::HalfTime, BassLine::Syncopated, 3, true, false, 303},       // D minor
    {128, 54, {5, 6, 0, 0}, 4, Drums::FourOnFloor, BassLine::Octaves, 1, false, true, 404},       // F# minor
    {110, 48, {0, 2, 6, 3}, 4, Drums::Backbeat, BassLine::Syncopated, 2, false, true, 505},       // C minor
    {120, 55, {0, 5, 3, 6, 0, 5, 2, 4}, 8, Drums::Backbeat, BassLine::Pulse, 0, true, true, 606}, // G minor
};

/// A stereo buffer that wraps: what is written past the end lands at the start.
struct Bus {
    size_t frames;
    std::vector<float> l, r;
    explicit Bus(size_t n) : frames(n), l(n, 0.0f), r(n, 0.0f) {}
    /// Gains of an equal-power pan position, -1 left .. +1 right.
    struct Pan {
        float l, r;
        explicit Pan(float pan)
            : l(std::cos((pan + 1.0f) * 0.785398f)), r(std::sin((pan + 1.0f) * 0.785398f)) {}
    };
    void Add(size_t i, float v, Pan p) {
        size_t k = i < frames ? i : i % frames;
        l[k] += v * p.l;
        r[k] += v * p.r;
    }
    void Get(size_t k, size_t, float& outL, float& outR) const {
        outL = l[k];
        outR = r[k];
    }
    /// Frames `first`.. (round the end into the start) into `outL` and `outR`.
    void Read(size_t first, size_t n, float* outL, float* outR) const {
        for (size_t j = 0; j < n; ++j)
            Get((first + j) % frames, 0, outL[j], outR[j]);
    }
};

/// A stereo buffer that is, away from the few stretches written into it, a shorter bus laid end to
/// end (or silence). Only the stretches something was written into are held, in chunks copied from
/// the repeat when first touched: a fill over a repeating groove costs a few chunks, not another
/// copy of the loop. Values are those of a full buffer filled the same way, to the bit.
/// One voice at one pan position (the lead, the snares' send) is held as the voice alone and
/// panned when read, which halves what it holds; a full buffer holds the same values to the bit
/// wherever one note at a time sounds (the send's snares never overlap), and the lead's were
/// always made this way.
template <class Repeat> class PatchedBus {
public:
    static constexpr size_t kChunk = 4096;
    PatchedBus(size_t n, const Repeat* repeat)
        : frames(n), _chunk(kChunk), _repeat(repeat), _chunks((n + kChunk - 1) / kChunk) {}
    PatchedBus(size_t n, Bus::Pan pan, size_t chunk = kChunk)
        : frames(n), _chunk(chunk), _repeat(nullptr), _pan(pan), _mono(true),
          _chunks((n + chunk - 1) / chunk) {}
    void Add(size_t i, float v, Bus::Pan p) {
        size_t k = i < frames ? i : i % frames;
        Chunk& c = Touch(k / _chunk);
        if (_mono) {
            c.l[k % _chunk] += v; // every write comes at _pan
            return;
        }
        c.l[k % _chunk] += v * p.l;
        c.r[k % _chunk] += v * p.r;
    }
    /// The frame `k` (< frames); `u` is `k` folded into the repeat, which the caller keeps count of.
    void Get(size_t k, size_t u, float& l, float& r) const {
        const Chunk& c = _chunks[k / _chunk];
        if (!c.l.empty()) {
            const float a = c.l[k % _chunk];
            l = _mono ? a * _pan.l : a;
            r = _mono ? a * _pan.r : c.r[k % _chunk];
        } else if (_repeat) {
            _repeat->Get(u, u, l, r);
        } else {
            l = r = 0.0f;
        }
    }
    void Read(size_t first, size_t n, float* outL, float* outR) const {
        for (size_t j = 0; j < n; ++j) {
            const size_t k = (first + j) % frames;
            Get(k, k, outL[j], outR[j]);
        }
    }
    /// Fills the chunks over frames `first`.. (`n` of them, not past the end) from the repeat in one
    /// read, before they are written into: a repeat that renders its notes (the drums) renders
    /// each once for the stretch, not once for every chunk it reaches into.
    void Prepare(size_t first, size_t n) {
        if (!_repeat || first >= frames) return;
        const size_t c0 = first / _chunk, c1 = std::min(_chunks.size(), (first + n + _chunk - 1) / _chunk);
        const size_t from = c0 * _chunk, to = std::min(frames, c1 * _chunk);
        std::vector<float> l(to - from), r(to - from);
        _repeat->Read(from, to - from, l.data(), r.data());
        for (size_t index = c0; index < c1; ++index) {
            Chunk& c = _chunks[index];
            if (!c.l.empty()) continue;
            const size_t a = index * _chunk - from, m = std::min(_chunk, frames - index * _chunk);
            c.l.assign(l.begin() + long(a), l.begin() + long(a + m));
            c.r.assign(r.begin() + long(a), r.begin() + long(a + m));
        }
    }
    /// Lets go of the chunks wholly before frame `upTo`, once nothing reads them again.
    void Release(size_t upTo) {
        for (size_t index = 0; index < _chunks.size() && (index + 1) * _chunk <= upTo; ++index)
            _chunks[index] = Chunk{};
    }
    const size_t frames;

private:
    struct Chunk {
        std::vector<float> l, r;
    };
    Chunk& Touch(size_t index) {
        Chunk& c = _chunks[index];
        if (c.l.empty()) {
            size_t first = index * _chunk, n = std::min(_chunk, frames - first);
            c.l.assign(n, 0.0f);
            if (!_mono) c.r.assign(n, 0.0f);
            if (_repeat) _repeat->Read(first, n, c.l.data(), c.r.data());
        }
        return c;
    }

    const size_t _chunk;
    const Repeat* _repeat;
    Bus::Pan _pan{0.0f};
    bool _mono = false;
    std::vector<Chunk> _chunks;
};
/// The snares' send for one pass of the progression: mono, and held only where a snare sounds.
using SendUnit = PatchedBus<Bus>;

const Bus::Pan kCentre(0.0f), kSnarePan(0.05f), kClapPan(-0.05f), kHatPan(0.3f), kCymbalPan(-0.25f),
    kLeadPan(0.1f);

int DegreeToMidi(const Song& s, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int d = degree - octave * 7;
    return s.root + 12 * octave + kMinor[d];
}

// Chord tones (as scale degrees) of the chord on `degree`; the raised third of a major fifth is
// handled where degrees become pitches.
int ChordMidi(const Song& s, int chordDegree, int toneDegree) {
    int midi = DegreeToMidi(s, toneDegree);
    bool third = ((toneDegree - chordDegree) % 7 + 7) % 7 == 2;
    if (s.raisedFive && ((chordDegree % 7) + 7) % 7 == 4 && third) midi += 1;
    return midi;
}

class Renderer {
public:
    Renderer(const Song& s, size_t frames) : song(s), stepSeconds(15.0f / s.bpm), _frames(frames) {}

    size_t At(float seconds) const { return size_t(std::lround(seconds * kRate)); }
    float StepTime(int step) const { return float(step) * stepSeconds; }

    static constexpr float kKickSeconds = 0.45f, kSnareSeconds = 0.32f, kClapSeconds = 0.3f,
                           kHatSeconds = 0.07f, kOpenHatSeconds = 0.3f, kCymbalSeconds = 2.2f;
    template <class B> void Kick(B& b, float at, float vel) {
        size_t s0 = At(at), n = At(kKickSeconds);
        double ph = 0.0;
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            float f = 44.0f + 120.0f * std::exp(-t / 0.03f);
            float v = Hit(t, 0.0015f, 0.26f) * std::sin(float(ph) * kTwoPi) +
                      Hit(t, 0.0005f, 0.003f) * 0.3f * noise.Next();
            ph += double(f) / kRate;
            b.Add(s0 + i, vel * std::tanh(1.5f * v), kCentre);
        }
    }
    template <class B> void Snare(B& b, float at, float vel, float panPos = 0.05f) {
        size_t s0 = At(at), n = At(kSnareSeconds);
        Bus::Pan pan(panPos);
        Svf band;
        band.Set(3200.0f, 0.7f, kRate);
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            float tone = Hit(t, 0.001f, 0.06f) * Sine(std::fmod(190.0f * t, 1.0f));
            float rattle = Hit(t, 0.001f, 0.12f) * band.Band(noise.Next());
            b.Add(s0 + i, vel * (0.5f * tone + 1.1f * rattle), pan);
        }
    }
    template <class B> void Clap(B& b, float at, float vel) {
        size_t s0 = At(at), n = At(kClapSeconds);
        Svf band;
        band.Set(1300.0f, 1.2f, kRate);
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            float env = 0.0f;
            for (int k = 0; k < 3; ++k)
                env = std::max(env, Hit(t - 0.011f * float(k), 0.0005f, 0.008f));
            env = std::max(env, 0.6f * Hit(t - 0.022f, 0.001f, 0.09f));
            b.Add(s0 + i, vel * 1.4f * env * band.Band(noise.Next()), kClapPan);
        }
    }
    template <class B> void Hat(B& b, float at, float vel, bool open) {
        size_t s0 = At(at), n = At(open ? kOpenHatSeconds : kHatSeconds);
        Svf hp;
        hp.Set(7000.0f, 0.8f, kRate);
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            b.Add(s0 + i, vel * Hit(t, 0.0005f, open ? 0.11f : 0.02f) * hp.High(noise.Next()), kHatPan);
        }
    }
    template <class B> void Cymbal(B& b, float at, float vel) {
        size_t s0 = At(at), n = At(kCymbalSeconds);
        Svf hp;
        hp.Set(5000.0f, 0.6f, kRate);
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            b.Add(s0 + i, vel * Hit(t, 0.002f, 0.6f) * hp.High(noise.Next()), kCymbalPan);
        }
    }

    static constexpr float kBassTail = 0.04f, kPluckTail = 0.12f;
    template <class B> void Bass(B& b, float at, float seconds, int midi, float vel) {
        float hz = NoteHz(float(midi));
        size_t s0 = At(at), n = At(seconds + kBassTail);
        Svf lp;
        float phase = 0.0f, sub = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            if (i % 16 == 0) lp.Set(180.0f + 1500.0f * vel * std::exp(-t / 0.09f), 1.3f, kRate);
            float env = Adsr(t, seconds, 0.003f, 0.12f, 0.7f, 0.035f);
            float v = 0.7f * Saw(phase, hz / kRate) + 0.6f * Sine(sub);
            b.Add(s0 + i, vel * env * lp.Low(v), kCentre);
            phase += hz / kRate;
            phase -= std::floor(phase);
            sub += hz / kRate;
            sub -= std::floor(sub);
        }
    }

    /// A held chord: every tone as two saws a few cents apart, one each side (the width of the
    /// pad), through one slowly swaying low-pass per side.
    void PadChord(Bus& b, float at, float seconds, const int* midis, const float* vels, int count) {
        size_t s0 = At(at), n = At(seconds + 0.45f);
        const float ratio[2] = {0.99654f, 1.00347f}; // ±6 cents
        float inc[8][2], phase[8][2];
        for (int k = 0; k < count; ++k)
            for (int v = 0; v < 2; ++v) {
                inc[k][v] = NoteHz(float(midis[k])) * ratio[v] / kRate;
                phase[k][v] = noise.Unit();
            }
        Svf lpL, lpR;
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            if (i % 32 == 0) {
                float cutoff = 1400.0f + 500.0f * std::sin(kTwoPi * 0.25f * (at + t));
                lpL.Set(cutoff, 0.8f, kRate);
                lpR.Set(cutoff * 1.05f, 0.8f, kRate);
            }
            float l = 0.0f, r = 0.0f;
            for (int k = 0; k < count; ++k) {
                l += vels[k] * Saw(phase[k][0], inc[k][0]);
                r += vels[k] * Saw(phase[k][1], inc[k][1]);
                for (int v = 0; v < 2; ++v) {
                    phase[k][v] += inc[k][v];
                    if (phase[k][v] >= 1.0f) phase[k][v] -= 1.0f;
                }
            }
            float env = 0.55f * Adsr(t, seconds, 0.18f, 0.6f, 0.75f, 0.4f);
            size_t idx = (s0 + i) % b.frames;
            b.l[idx] += env * lpL.Low(l);
            b.r[idx] += env * lpR.Low(r);
        }
    }

    template <class B> void Pluck(B& b, float at, float seconds, int midi, float vel, float pan) {
        float hz = NoteHz(float(midi));
        size_t s0 = At(at), n = At(seconds + kPluckTail);
        Svf lp;
        float phase = 0.0f;
        Bus::Pan pn(pan);
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            if (i % 16 == 0) lp.Set(500.0f + 3200.0f * std::exp(-t / 0.05f), 1.5f, kRate);
            float env = Adsr(t, seconds, 0.002f, 0.1f, 0.25f, 0.08f);
            b.Add(s0 + i, vel * env * lp.Low(Pulse(phase, hz / kRate, 0.3f)), pn);
            phase += hz / kRate;
            phase -= std::floor(phase);
        }
    }

    template <class B> void Lead(B& b, float at, float seconds, int midi, float vel) {
        float hz = NoteHz(float(midi));
        size_t s0 = At(at), n = At(seconds + 0.2f);
        Svf lp;
        float pa = 0.0f, pb = 0.37f, pc = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            float vib =
                std::min(1.0f, std::max(0.0f, (t - 0.18f) / 0.25f)) * 0.12f * std::sin(kTwoPi * 5.5f * t);
            float f = hz * (1.0f + 0.0578f * vib); // 2^(vib/12) for a fraction of a semitone
            if (i % 16 == 0) lp.Set(1800.0f + 2600.0f * std::exp(-t / 0.18f), 1.0f, kRate);
            float env = Adsr(t, seconds, 0.008f, 0.25f, 0.7f, 0.14f);
            float fa = f * 1.004f, fb = f * 0.996f, fc = f * 0.5f;
            float v = 0.45f * Saw(pa, fa / kRate) + 0.45f * Saw(pb, fb / kRate) +
                      0.25f * Pulse(pc, fc / kRate, 0.5f);
            b.Add(s0 + i, vel * env * lp.Low(v), kLeadPan);
            pa += fa / kRate;
            pa -= std::floor(pa);
            pb += fb / kRate;
            pb -= std::floor(pb);
            pc += fc / kRate;
            pc -= std::floor(pc);
        }
    }

    const Song& song;
    float stepSeconds;
    Noise noise{1};

private:
    size_t _frames;
};

// Delay and reverb first run over the last few seconds of the loop, then over all of it, so their
// tails at the end carry on into the start exactly as they would into a further bar.
constexpr float kEffectPrerollSeconds = 3.0f;

/// A ping-pong delay: the echo of the sum bounces between the sides through a dark feedback path.
struct PingPong {
    std::vector<float> bl, br;
    size_t w = 0;
    float feedback;
    OnePole tone;
    PingPong(size_t delayFrames, float fb) : bl(delayFrames, 0.0f), br(delayFrames, 0.0f), feedback(fb) {
        tone.Set(3500.0f, kRate);
    }
    /// Takes one frame in and gives the echo that sounds with it.
    void Step(float inL, float inR, float& dl, float& dr) {
        dl = bl[w];
        dr = br[w];
        float in = 0.5f * (inL + inR);
        bl[w] = tone.Process(in + dr * feedback);
        br[w] = dl * feedback;
        if (++w == bl.size()) w = 0;
    }
};

/// One side of a small Schroeder reverb: four damped combs into two all-passes.
struct Reverb {
    static constexpr int kCombs = 4, kPasses = 2;
    std::vector<float> comb[kCombs], pass[kPasses];
    size_t ci[kCombs] = {}, ai[kPasses] = {};
    float damp[kCombs] = {};
    explicit Reverb(int spread) {
        const int combLen[kCombs] = {558, 594, 638, 678};
        const int passLen[kPasses] = {278, 220};
        for (int c = 0; c < kCombs; ++c)
            comb[c].assign(size_t(combLen[c] + spread), 0.0f);
        for (int a = 0; a < kPasses; ++a)
            pass[a].assign(size_t(passLen[a] + spread), 0.0f);
    }
    float Step(float in) {
        float x = in * 0.25f, y = 0.0f;
        for (int c = 0; c < kCombs; ++c) {
            float d = comb[c][ci[c]];
            damp[c] = d * 0.7f + damp[c] * 0.3f;
            comb[c][ci[c]] = x + damp[c] * 0.8f;
            if (++ci[c] == comb[c].size()) ci[c] = 0;
            y += d;
        }
        for (int a = 0; a < kPasses; ++a) {
            float d = pass[a][ai[a]];
            pass[a][ai[a]] = y + d * 0.5f;
            if (++ai[a] == pass[a].size()) ai[a] = 0;
            y = d - y;
        }
        return y;
    }
};

/// Side-chain: the pad and bass dip under every kick, the pump of the style. Worked out for each
/// frame as the mix reads it, from the kicks' times, rather than held for a whole pass.
struct Duck {
    explicit Duck(size_t unitFrames) : unit(unitFrames) {}
    /// The dip at frame `u` of the pass: the deepest of the kicks that sound there, their tails
    /// carried round the end of the pass into its start.
    float At(size_t u) const {
        float duck = 1.0f;
        for (size_t at : {u, u + unit}) {
            auto it = std::upper_bound(kicks.begin(), kicks.end(), at);
            while (it != kicks.begin() && *(it - 1) + length > at) {
                --it;
                float t = float(at - *it) / kRate;
                float d = 1.0f - 0.55f * std::exp(-t / 0.09f) * std::min(1.0f, t / 0.004f + 0.6f);
                duck = std::min(duck, d);
            }
        }
        return duck;
    }
    size_t unit, length = 0;
    std::vector<size_t> kicks; ///< the frames the kicks start on, in order
};

// Frames of the mix one slice runs through: a few milliseconds of work on a slow core.
constexpr size_t kMixSliceFrames = 8192;

/// A note of a voice that is rendered again for each slice of the mix that it sounds in, rather
/// than held as a bus for a whole pass: the bass and the arpeggio, whose notes are short and cheap.
struct Voice {
    float at, seconds;
    int midi;
    float vel, pan;
    size_t first, frames; ///< where in the pass it sounds, its tail included
};

/// A slice of a pass's bus, `len` frames from `u0` on (round the end of the pass into its start),
/// that takes the frames of a note that land in it. Sums as the whole bus would, to the bit.
struct SliceOfPass {
    float *l, *r;
    size_t u0, len, unit;
    void Add(size_t i, float v, Bus::Pan p) {
        size_t k = i < unit ? i : i % unit;
        size_t j = k >= u0 ? k - u0 : k + unit - u0;
        if (j < len) {
            l[j] += v * p.l;
            r[j] += v * p.r;
        }
    }
    /// Whether a note sounding over frames `first`.. (`frames` of them) lands in the slice.
    bool Meets(size_t first, size_t frames) const {
        size_t j0 = first % unit;
        j0 = j0 >= u0 ? j0 - u0 : j0 + unit - u0;
        return j0 < len || j0 + frames > unit || frames + len >= unit;
    }
    bool Meets(const Voice& v) const { return Meets(v.first, v.frames); }
};

/// The drums' groove for one pass, kept as its hits and rendered for the slice being mixed (and
/// for the chunks the fills patch). Each hit keeps the state the noise source was in when it was
/// struck, so it draws the same noise whenever it is rendered.
class DrumsPass {
public:
    enum class Kind { Kick, Snare, Clap, Hat, OpenHat };
    explicit DrumsPass(size_t unitFrames) : frames(unitFrames), _slice(kMixSliceFrames) {}

    /// Strikes a hit: noted with the noise it will draw, which the source then runs past.
    void Strike(Renderer& R, Kind kind, float at, float vel) {
        const size_t n = R.At(kind == Kind::Kick      ? Renderer::kKickSeconds
                              : kind == Kind::Snare   ? Renderer::kSnareSeconds
                              : kind == Kind::Clap    ? Renderer::kClapSeconds
                              : kind == Kind::OpenHat ? Renderer::kOpenHatSeconds
                                                      : Renderer::kHatSeconds);
        _hits.push_back({kind, at, vel, R.At(at), n, R.noise});
        for (size_t i = 0; i < n; ++i)
            R.noise.Next();
        _renderer = &R;
    }
    /// Renders the frames of the mix's slice `first`.. (`n` of them), which Get then reads.
    void RenderSlice(size_t first, size_t n) {
        _u0 = first % frames;
        Read(first, n, _slice.l.data(), _slice.r.data());
    }
    void Get(size_t, size_t u, float& l, float& r) const {
        const size_t j = u >= _u0 ? u - _u0 : u + frames - _u0;
        l = _slice.l[j];
        r = _slice.r[j];
    }
    void Read(size_t first, size_t n, float* l, float* r) const {
        for (size_t j = 0; j < n; ++j)
            l[j] = r[j] = 0.0f;
        if (!_renderer) return;
        Renderer& R = *_renderer;
        const Noise running = R.noise;
        SliceOfPass out{l, r, first % frames, n, frames};
        for (const Hit& h : _hits) {
            if (!out.Meets(h.first, h.frames)) continue;
            R.noise = h.noise;
            switch (h.kind) {
            case Kind::Kick:
                R.Kick(out, h.at, h.vel);
                break;
            case Kind::Snare:
                R.Snare(out, h.at, h.vel);
                break;
            case Kind::Clap:
                R.Clap(out, h.at, h.vel);
                break;
            case Kind::Hat:
                R.Hat(out, h.at, h.vel, false);
                break;
            case Kind::OpenHat:
                R.Hat(out, h.at, h.vel, true);
                break;
            }
        }
        R.noise = running;
    }
    const size_t frames;

private:
    struct Hit {
        Kind kind;
        float at, vel;
        size_t first, frames;
        Noise noise;
    };
    std::vector<Hit> _hits;
    Renderer* _renderer = nullptr;
    Bus _slice;
    size_t _u0 = 0;
};

/// Everything the final mix reads. Only the lead (and the few stretches of fills on top of the
/// groove) spans the whole loop; the rest is one pass of the progression, read round and round,
/// or (the drums, the bass, the arpeggio) notes rendered for the slice being mixed. The mix itself
/// is worked out frame by frame straight into the clip, never held as a whole.
struct Stems {
    Stems(size_t frames, size_t unitFrames)
        : unit(unitFrames), drumsUnit(unitFrames), pad(unitFrames), bass(kMixSliceFrames),
          arp(kMixSliceFrames), sendUnit(unitFrames, kSnarePan), duck(unitFrames), drums(frames, &drumsUnit),
          send(frames, &sendUnit), lead(frames, kLeadPan, kLeadChunk) {}
    /// The lead's chunks are blocks the allocator maps on their own (see MapLargeBlocksOnTheirOwn),
    /// so that each goes back to the system as soon as the mix into the clip has passed it.
    static constexpr size_t kLeadChunk = 128 * 1024;
    /// Renders the drums, the bass and the arpeggio of the mix's frames `first`..`last`.
    void RenderVoices(Renderer& R, size_t first, size_t last) {
        const size_t len = last - first;
        for (Bus* b : {&bass, &arp})
            for (size_t j = 0; j < len; ++j)
                b->l[j] = b->r[j] = 0.0f;
        drumsUnit.RenderSlice(first, len);
        SliceOfPass bassSlice{bass.l.data(), bass.r.data(), first % unit, len, unit},
            arpSlice{arp.l.data(), arp.r.data(), first % unit, len, unit};
        for (const Voice& v : bassNotes)
            if (bassSlice.Meets(v)) R.Bass(bassSlice, v.at, v.seconds, v.midi, v.vel);
        for (const Voice& v : arpNotes)
            if (arpSlice.Meets(v)) R.Pluck(arpSlice, v.at, v.seconds, v.midi, v.vel, v.pan);
    }
    const size_t unit;
    DrumsPass drumsUnit;
    Bus pad;
    Bus bass, arp; ///< the slice of the mix under way
    std::vector<Voice> bassNotes, arpNotes;
    SendUnit sendUnit;
    Duck duck;
    PatchedBus<DrumsPass> drums;
    PatchedBus<SendUnit> send;
    PatchedBus<Bus> lead;
};

struct Effects {
    PingPong leadEcho, arpEcho;
    Reverb roomL{0}, roomR{12};
};

/// Runs the effects over frames `first`..`last` of the loop and hands `out(i, l, r)` each frame of
/// the master bus (before the glue).
template <class Out> void MixFrames(Renderer& R, Stems& st, Effects& fx, size_t first, size_t last, Out out) {
    const size_t unit = st.unit;
    size_t u = first % unit;
    st.RenderVoices(R, first, last);
    for (size_t i = first; i < last; ++i) {
        const size_t j = i - first;
        float drL, drR, snL, snR, ldL, ldR;
        st.drums.Get(i, u, drL, drR);
        st.send.Get(i, u, snL, snR);
        st.lead.Get(i, 0, ldL, ldR);
        const float d = st.duck.At(u);
        // The send takes the pad and the dry lead.
        snL = (snL + st.pad.l[u] * 0.28f) + ldL * 0.25f;
        snR = (snR + st.pad.r[u] * 0.28f) + ldR * 0.25f;
        float eL, eR, aL, aR;
        fx.leadEcho.Step(ldL, ldR, eL, eR);
        fx.arpEcho.Step(st.arp.l[j], st.arp.r[j], aL, aR);
        float roomL = fx.roomL.Step(snL), roomR = fx.roomR.Step(snR);
        float gBass = 0.55f * d, gPad = 0.32f * d, gArp = 0.28f * d;
        float l = drL * 0.9f, r = drR * 0.9f;
        l += st.bass.l[j] * gBass;
        r += st.bass.r[j] * gBass;
        l += st.pad.l[u] * gPad;
        r += st.pad.r[u] * gPad;
        l += (st.arp.l[j] + 0.3f * aL) * gArp;
        r += (st.arp.r[j] + 0.3f * aR) * gArp;
        l += (ldL + 0.35f * eL) * 0.42f;
        r += (ldR + 0.35f * eR) * 0.42f;
        l += 0.5f * roomL;
        r += 0.5f * roomR;
        out(i, l, r);
        if (++u == unit) u = 0;
    }
}

struct Note {
    int step, length;
};

// The lead's two-bar rhythms, in sixteenth-note steps.
const std::vector<Note> kRhythms[4] = {
    {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 4}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 6}, {22, 2}, {24, 4}, {28, 4}},
    {{0, 4}, {4, 2}, {6, 2}, {8, 8}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 8}},
    {{0, 6}, {6, 2}, {8, 8}, {16, 4}, {20, 4}, {24, 8}},
};
const std::vector<Note> kAnswer = {{0, 4}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 4}, {20, 4}, {24, 8}};

// Melody as scale degrees: chord tones on the beats, steps between, drifting within a range.
std::vector<int> MakePhrase(const Song& s, const std::vector<Note>& rhythm, int firstBar, unsigned seed,
                            int start) {
    Noise rnd(seed);
    std::vector<int> degrees;
    int prev = start;
    for (size_t k = 0; k < rhythm.size(); ++k) {
        const Note& nt = rhythm[k];
        int bar = firstBar + nt.step / kStepsPerBar;
        int chord = s.chords[size_t(bar % s.chordCount)];
        bool strong = nt.step % 4 == 0;
        bool last = k + 1 == rhythm.size();
        int d = prev;
        if (strong || last) {
            // Nearest chord tone, nudged up or down at random.
            int best = prev, bestDist = 99;
            int bias = rnd.Unit() < 0.5f ? -1 : 1;
            for (int cand = 5; cand <= 16; ++cand) {
                int rel = ((cand - chord) % 7 + 7) % 7;
                if (rel != 0 && rel != 2 && rel != 4) continue;
                if (last && rel == 4) continue; // phrases end on a root or a third
                int dist = std::abs(cand - prev) * 2 + (cand - prev == bias ? -1 : 0);
                if (cand == prev) dist += 2; // avoid standing still on the beat
                if (dist < bestDist) best = cand, bestDist = dist;
            }
            d = best;
        } else {
            int step = rnd.Unit() < 0.7f ? 1 : 2;
            d = prev + (rnd.Unit() < 0.5f ? -step : step);
            if (d < 6) d += 2 * step;
            if (d > 15) d -= 2 * step;
        }
        degrees.push_back(d);
        prev = d;
    }
    return degrees;
}

// One bar of the groove of one pass through the progression; fills and cymbals go on top of the
// whole loop. The kicks' times are kept for the side-chain.
void WriteDrumBar(Renderer& R, int bar, DrumsPass& drums, SendUnit& send, std::vector<float>& kicks) {
    using Kind = DrumsPass::Kind;
    const Song& s = R.song;
    int b0 = bar * kStepsPerBar;
    for (int st = 0; st < kStepsPerBar; ++st) {
        float t = R.StepTime(b0 + st);
        bool kick = false, snare = false;
        switch (s.drums) {
        case Drums::FourOnFloor:
            kick = st % 4 == 0;
            snare = st == 4 || st == 12;
            break;
        case Drums::Backbeat:
            kick = st == 0 || st == 6 || st == 8 || (st == 11 && bar % 2);
            snare = st == 4 || st == 12;
            break;
        case Drums::HalfTime:
            kick = st == 0 || st == 10 || (st == 3 && bar % 2);
            snare = st == 8;
            break;
        }
        if (kick) {
            drums.Strike(R, Kind::Kick, t, 1.0f);
            kicks.push_back(t);
        }
        if (snare) {
            drums.Strike(R, Kind::Snare, t, 0.75f);
            R.Snare(send, t, 0.3f);
            if (s.drums != Drums::HalfTime) drums.Strike(R, Kind::Clap, t, 0.35f);
        }
        // Hats: off-beat opens on four-on-the-floor, sixteenths otherwise.
        if (s.drums == Drums::FourOnFloor) {
            if (st % 4 == 2)
                drums.Strike(R, Kind::OpenHat, t, 0.35f);
            else if (st % 2 == 0 && st % 4 != 0)
                drums.Strike(R, Kind::Hat, t, 0.25f);
            if (st % 2 == 1) drums.Strike(R, Kind::Hat, t, 0.12f);
        } else if (s.drums == Drums::Backbeat) {
            drums.Strike(R, Kind::Hat, t, st % 2 == 0 ? 0.28f : 0.14f);
        } else if (st % 2 == 0) {
            drums.Strike(R, st == 14 ? Kind::OpenHat : Kind::Hat, t, st % 4 == 0 ? 0.3f : 0.18f);
        }
    }
}

void WriteDuck(const Renderer& R, const std::vector<float>& kicks, Duck& duck) {
    duck.length = R.At(0.3f);
    duck.kicks.clear();
    for (float k : kicks)
        duck.kicks.push_back(R.At(k) % duck.unit);
    std::sort(duck.kicks.begin(), duck.kicks.end());
}

void WriteBassBar(const Renderer& R, int bar, std::vector<Voice>& bass) {
    const Song& s = R.song;
    const float stepSeconds = R.stepSeconds;
    int chord = s.chords[size_t(bar % s.chordCount)];
    int root = ChordMidi(s, chord, chord) - 12;
    int b0 = bar * kStepsPerBar;
    auto note = [&](int st, int len, int midi, float vel) {
        const float at = R.StepTime(b0 + st), seconds = float(len) * stepSeconds * 0.9f;
        bass.push_back({at, seconds, midi, vel, 0.0f, R.At(at), R.At(seconds + Renderer::kBassTail)});
    };
    switch (s.bass) {
    case BassLine::Octaves:
        for (int st = 0; st < 16; st += 2)
            note(st, 2, root + (st % 4 == 2 ? 12 : 0), st % 4 == 0 ? 1.0f : 0.8f);
        break;
    case BassLine::Pulse:
        for (int st = 0; st < 16; ++st)
            note(st, 1, root + (st == 14 ? 7 : 0), st % 4 == 0 ? 1.0f : 0.65f);
        break;
    case BassLine::Syncopated: {
        const int pattern[][3] = {{0, 3, 0}, {3, 3, 0}, {6, 2, 12}, {8, 2, 0}, {10, 4, 7}, {14, 2, 10}};
        for (auto& p : pattern)
            note(p[0], p[1], root + p[2], p[0] % 4 == 0 ? 1.0f : 0.8f);
        break;
    }
    }
}

// Pad: the bar's chord, with a seventh on top.
void WritePadBar(Renderer& R, int bar, Bus& pad) {
    const Song& s = R.song;
    int chord = s.chords[size_t(bar % s.chordCount)];
    float at = R.StepTime(bar * kStepsPerBar), len = 16.0f * R.stepSeconds;
    int midis[4];
    const float vels[4] = {0.7f, 0.7f, 0.7f, 0.45f};
    const int tones[4] = {0, 2, 4, 6};
    for (int k = 0; k < 4; ++k) {
        int midi = ChordMidi(s, chord, chord + tones[k]);
        while (midi < s.root)
            midi += 12;
        while (midi > s.root + 14)
            midi -= 12;
        midis[k] = midi;
    }
    R.PadChord(pad, at, len, midis, vels, 4);
}

// Arpeggio: chord tones climbing in sixteenths.
void WriteArpBar(const Renderer& R, int bar, std::vector<Voice>& arp) {
    const Song& s = R.song;
    int chord = s.chords[size_t(bar % s.chordCount)];
    const int order[8] = {0, 2, 4, 7, 9, 7, 4, 2};
    for (int st = 0; st < 16; ++st) {
        int midi = ChordMidi(s, chord, chord + order[st % 8]) + 12;
        float vel = st % 4 == 0 ? 0.55f : 0.38f;
        const float at = R.StepTime(bar * kStepsPerBar + st), seconds = R.stepSeconds * 0.8f;
        arp.push_back({at, seconds, midi, vel, st % 2 ? 0.45f : -0.45f, R.At(at),
                       R.At(seconds + Renderer::kPluckTail)});
    }
}

// Fills lead into the middle and back into the start; a cymbal marks each half.
// One at a time (`item` 0-3), each over the groove rendered for its stretch at once.
void WriteFills(Renderer& R, PatchedBus<DrumsPass>& drums, PatchedBus<SendUnit>& send, int item) {
    if (item < 2) {
        const int bar = item == 0 ? 7 : 15;
        const float from = R.StepTime(bar * kStepsPerBar + 12);
        drums.Prepare(R.At(from), R.At(4.0f * R.stepSeconds + Renderer::kSnareSeconds));
        for (int st = 12; st < 16; ++st) {
            float t = R.StepTime(bar * kStepsPerBar + st);
            R.Snare(drums, t, 0.3f + 0.1f * float(st - 12));
            R.Snare(send, t, 0.1f);
        }
        return;
    }
    const float at = R.StepTime((item == 2 ? 0 : 8) * kStepsPerBar);
    drums.Prepare(R.At(at), R.At(Renderer::kCymbalSeconds));
    R.Cymbal(drums, at, 0.35f);
}

// Lead: silent for two bars, then a motif, its echo, an answer, and the same again higher,
// closing on the tonic so the loop falls back into its start.
struct Phrase {
    int bar;
    int rhythm; ///< kRhythms' index, or -1 for the answer
    unsigned seedOffset;
    int octave;
};
constexpr int kPhrases = 7;
constexpr int kSongRhythm = -2; // the song's own motif
const Phrase kLeadPhrases[kPhrases] = {
    {2, kSongRhythm, 0, 0},  {4, kSongRhythm, 1, 0}, {6, -1, 2, 0}, {8, kSongRhythm, 0, 1},
    {10, kSongRhythm, 1, 1}, {12, -1, 3, 0},         {14, 2, 4, 0},
};

void WritePhrase(Renderer& R, int index, PatchedBus<Bus>& lead) {
    const Song& s = R.song;
    const Phrase& p = kLeadPhrases[index];
    const std::vector<Note>& rhythm = p.rhythm == kSongRhythm ? kRhythms[size_t(s.rhythm)]
                                      : p.rhythm < 0          ? kAnswer
                                                              : kRhythms[size_t(p.rhythm)];
    std::vector<int> degrees = MakePhrase(s, rhythm, p.bar, s.seed + p.seedOffset, 9);
    for (size_t k = 0; k < rhythm.size(); ++k) {
        const Note& nt = rhythm[k];
        int bar = p.bar + nt.step / kStepsPerBar;
        int chord = s.chords[size_t(bar % s.chordCount)];
        int deg = degrees[k];
        bool last = index == kPhrases - 1 && k + 1 == rhythm.size();
        if (last) deg = 7; // the tonic, an octave up
        int midi = ChordMidi(s, chord, deg) + 12 * p.octave;
        float at = R.StepTime(p.bar * kStepsPerBar + nt.step);
        float len = float(nt.length) * R.stepSeconds * 0.92f;
        float vel = nt.step % 8 == 0 ? 0.6f : 0.5f;
        R.Lead(lead, at, len, midi, vel);
    }
}

// Makes one loop a slice at a time: a bar of one voice, a lead phrase, or a stretch of one pass
// of the mix. The slices are the whole-loop render cut at its seams, in the same order (the
// drums' noise source runs on from one to the next), so the loop comes out the same to the bit
// however it is sliced.
class MusicLoopMaker final : public pf::ClipMaker {
public:
    /// With `pack`, the final pass goes into the packer a slice at a time and the clip comes out
    /// packed, never held whole unpacked; else it comes out as 16-bit samples.
    MusicLoopMaker(int index, bool pack)
        : _index(std::clamp(index, 0, kMusicLoopCount - 1)), _pack(pack), _song(kSongs[_index]),
          _unitBars(_song.chordCount),
          _unitFrames(size_t(std::lround(float(_unitBars * kStepsPerBar) * (15.0f / _song.bpm) * kRate))),
          _frames(_unitFrames * size_t(kBars / _unitBars)) {}

    bool Step() override {
        switch (_stage) {
        case Stage::Drums:
            if (!_work) {
                // Drums, bass, pad and arpeggio repeat with the progression: they are rendered for
                // one pass (wrapping round it, so tails carry into its start as into the next pass)
                // and laid end to end; only the pad is held as a bus, the drums, the bass and the
                // arpeggio are kept as notes and rendered for each slice of the mix.
                _work = std::make_unique<Work>(_song, _frames, _unitFrames);
                return false;
            }
            WriteDrumBar(_work->R, _item, _work->st.drumsUnit, _work->st.sendUnit, _work->kicks);
            return Next(Stage::Duck, _unitBars);
        case Stage::Duck:
            WriteDuck(_work->R, _work->kicks, _work->st.duck);
            return Next(Stage::Bass, 1);
        case Stage::Bass:
            WriteBassBar(_work->R, _item, _work->st.bassNotes);
            return Next(Stage::Pad, _unitBars);
        case Stage::Pad:
            WritePadBar(_work->R, _item, _work->st.pad);
            return Next(_song.arp ? Stage::Arp : Stage::Fills, _unitBars);
        case Stage::Arp:
            WriteArpBar(_work->R, _item, _work->st.arpNotes);
            return Next(Stage::Fills, _unitBars);
        case Stage::Fills:
            // The fills, the cymbals and the lead are what the whole loop holds beyond one pass.
            WriteFills(_work->R, _work->st.drums, _work->st.send, _item);
            return Next(Stage::Lead, 4);
        case Stage::Lead:
            WritePhrase(_work->R, _item, _work->st.lead);
            if (_item + 1 == kPhrases) {
                // Delay and reverb run over the loop's last seconds first (see kEffectPrerollSeconds).
                const float step = _work->R.stepSeconds;
                _work->fx.emplace(Effects{PingPong(_work->R.At(3.0f * step), 0.38f),
                                          PingPong(_work->R.At(3.0f * step), 0.3f)});
                _mixAt = _frames - std::min(_frames, size_t(kEffectPrerollSeconds * kRate));
            }
            return Next(Stage::Preroll, kPhrases);
        case Stage::Preroll: {
            const Slice s = NextSlice();
            MixFrames(_work->R, _work->st, *_work->fx, s.first, s.last, [](size_t, float, float) {});
            if (_mixAt < _frames) return false;
            _work->afterPreroll.emplace(*_work->fx);
            _mixAt = 0;
            _stage = Stage::Peak;
            return false;
        }
        case Stage::Peak: {
            // Glue: a gentle saturation evens the peaks before the final level. The level needs the
            // loudest frame of the whole mix, so the mix runs twice from the same effect state,
            // rather than being held: once for its peak and once into the clip.
            float& loudest = _loudest;
            const Slice s = NextSlice();
            MixFrames(_work->R, _work->st, *_work->fx, s.first, s.last, [&loudest](size_t, float l, float r) {
                loudest = std::max({loudest, std::fabs(l), std::fabs(r)});
            });
            if (_mixAt < _frames) return false;
            const float peak = std::max(1e-6f, _loudest);
            // The saturation is odd and rising, so its loudest output is that of the loudest frame.
            const float saturatedPeak = std::tanh(1.4f * _loudest / peak);
            _peak = peak;
            _gain = saturatedPeak > 1e-6f ? 0.85f / saturatedPeak : 0.0f;
            _clip.sampleRate = kMusicRate;
            _clip.channels = 2;
            // Packed as it is mixed, the stream grows as the lead's pages are given back behind the
            // mix, and only a slice of the samples is ever held. Unpacked (or where the encoder
            // refuses), the clip is reserved, not filled: its pages are taken as the mix reaches
            // them, so it never stands beside the whole stems either.
            _packing = _pack && _packer.Start("Music" + std::to_string(_index + 1), kMusicRate, 2, _frames);
            if (!_packing) _clip.samples.reserve(_frames * 2);
            *_work->fx = *_work->afterPreroll;
            _work->afterPreroll.reset();
            _mixAt = 0;
            _stage = Stage::Final;
            return false;
        }
        case Stage::Final: {
            if (_sliceToPack > 0) {
                // The slice mixed last, packed as a step of its own so no step takes longer than
                // a slice of the mix did.
                const size_t n = std::exchange(_sliceToPack, 0);
                if (!_packer.Feed(_pcm.data(), n)) return Silent();
                return _mixAt < _frames ? false : Finish();
            }
            const float gain = _gain, peak = _peak;
            auto toPcm = [gain](float v) {
                return int16_t(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f));
            };
            const Slice s = NextSlice();
            // Packed, the slice goes to its own buffer; else straight into the clip.
            size_t base = 0;
            if (_packing) {
                base = s.first;
                _pcm.resize((s.last - s.first) * 2);
                _sliceToPack = s.last - s.first;
            } else {
                _clip.samples.resize(s.last * 2);
            }
            int16_t* out = _packing ? _pcm.data() : _clip.samples.data();
            MixFrames(_work->R, _work->st, *_work->fx, s.first, s.last, [&](size_t i, float l, float r) {
                out[2 * (i - base)] = toPcm(std::tanh(1.4f * l / peak));
                out[2 * (i - base) + 1] = toPcm(std::tanh(1.4f * r / peak));
            });
            // This pass is the last to read the whole-loop stems.
            _work->st.lead.Release(s.last);
            _work->st.drums.Release(s.last);
            _work->st.send.Release(s.last);
            if (_packing || _mixAt < _frames) return false;
            return Finish();
        }
        case Stage::Done:
            return true;
        }
        return true;
    }

    pf::AudioClip Take() override { return std::move(_clip); }

private:
    // The loop is mixed: its scratch goes (the stems and the effects, several times the clip),
    // and a packed stream is put in the clip.
    bool Finish() {
        _work.reset();
        std::vector<int16_t>().swap(_pcm);
        if (_packing && !_packer.Finish(_clip)) return Silent();
        _stage = Stage::Done;
        return true;
    }
    // The encoder failed halfway, and what it was fed is gone: the loop is left silent.
    bool Silent() {
        pf::Log::Error("Audio",
                       "Music loop " + std::to_string(_index + 1) + " could not be made; it is left silent");
        _work.reset();
        std::vector<int16_t>().swap(_pcm);
        _clip.samples.clear();
        _clip.packed.clear();
        _clip.packedFrames = 0;
        _stage = Stage::Done;
        return true;
    }

    enum class Stage { Drums, Duck, Bass, Pad, Arp, Fills, Lead, Preroll, Peak, Final, Done };

    // What the loop is made from, held only while it is made.
    struct Work {
        Work(const Song& s, size_t frames, size_t unitFrames) : R(s, frames), st(frames, unitFrames) {
            R.noise = Noise(s.seed);
        }
        Renderer R;
        Stems st;
        std::vector<float> kicks;
        std::optional<Effects> fx, afterPreroll;
    };

    // After the stage's item: the next item, or the first of `next` once `count` are done.
    bool Next(Stage next, int count) {
        if (++_item < count) return false;
        _item = 0;
        _stage = next;
        return false;
    }
    // The mix's next slice, from _mixAt on, which moves on past it.
    struct Slice {
        size_t first, last;
    };
    Slice NextSlice() {
        const Slice s{_mixAt, std::min(_frames, _mixAt + kMixSliceFrames)};
        _mixAt = s.last;
        return s;
    }

    const int _index;
    const bool _pack;
    const Song& _song;
    const int _unitBars;
    const size_t _unitFrames, _frames;
    Stage _stage = Stage::Drums;
    int _item = 0;
    size_t _mixAt = 0;
    float _loudest = 0.0f, _peak = 1.0f, _gain = 0.0f;
    std::unique_ptr<Work> _work;
    pf::AudioClip _clip;
    bool _packing = false;
    pf::ClipPacker _packer;
    std::vector<int16_t> _pcm; ///< the slice of the final pass waiting to be packed
    size_t _sliceToPack = 0;   ///< its frames, 0 when none waits
};

} // namespace

std::unique_ptr<pf::ClipMaker> MakeMusicLoop(int index) {
    return std::make_unique<MusicLoopMaker>(index, true);
}

pf::AudioClip MusicLoop(int index) {
    MusicLoopMaker maker(index, false);
    while (!maker.Step()) {
    }
    return maker.Take();
}

} // namespace zx::sounds
