#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

/// Clips of this many bytes of samples and more (music) are streamed, and held packed.
constexpr size_t kLongClipBytes = 512 * 1024;

/// A sound held in memory as 16-bit PCM, interleaved when it has two channels. Positional sources
/// need mono clips (OpenAL only places mono sounds in space); music may be stereo. A long clip may
/// be held packed instead (see ClipPacking.h), with no samples; a ClipReader reads either kind.
struct AudioClip {
    std::string name;
    int sampleRate = 44100; ///< frames per second
    int channels = 1;       ///< 1 or 2
    std::vector<int16_t> samples;
    std::vector<uint8_t> packed; ///< the samples as a FLAC stream, when packed
    size_t packedFrames = 0;     ///< the packed stream's length in frames

    bool isPacked() const { return !packed.empty(); }
    /// Sample frames (one sample per channel each).
    size_t frames() const {
        if (isPacked()) return packedFrames;
        return channels > 0 ? samples.size() / size_t(channels) : 0;
    }
    /// The size of the clip's samples unpacked.
    size_t pcmBytes() const { return frames() * size_t(std::max(channels, 0)) * sizeof(int16_t); }
    /// Length in seconds.
    float length() const { return sampleRate > 0 ? float(double(frames()) / double(sampleRate)) : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class Clock;

/// Makes a clip a bounded piece of work at a time, so a long one (a music loop) is made over
/// several frames rather than holding one back.
class ClipMaker {
public:
    virtual ~ClipMaker() = default;
    /// Does the next piece of the work; true once the clip is made (and from then on).
    virtual bool Step() = 0;
    /// Hands over the made clip, once Step has said so.
    virtual AudioClip Take() = 0;
};

/// The process-wide clip library, looked up by name (settings assets name their clips). Clips
/// live for the life of the process once made.
class AudioClips {
public:
    using Generator = std::function<AudioClip()>;
    using MakerFactory = std::function<std::unique_ptr<ClipMaker>()>;

    /// Adds or replaces a clip under `name`.
    static void Register(std::string name, AudioClipPtr clip);
    /// Adds a clip that is made by `generator` on its first `Find`, so start-up stays cheap.
    static void RegisterLazy(std::string name, Generator generator);
    /// Adds a clip that, like a lazy one, is made whole on its first `Find`, and that `MakeSome`
    /// can make a slice at a time instead, with a maker from `factory`.
    static void RegisterSliced(std::string name, MakerFactory factory);
    /// Goes on making the clip of that name, one slice after another until `budgetSeconds` have
    /// gone on `clock` (one slice at least), and packs it as `Find` would, also in slices. The
    /// clip once made (at once when it already is), else nullptr: for a frame's share of the work.
    /// A clip with a whole-clip recipe only is made whole here. Main thread only.
    static AudioClipPtr MakeSome(std::string_view name, double budgetSeconds, Clock& clock);
    /// As MakeSome, for the next scene: the clip, once made, is kept over the next scene switch
    /// (ReleaseUnused), so that scene finds it made and plays it at once rather than making it
    /// over its first frames, which are its memory's peak. Half made at the switch, what was made
    /// is dropped with its scratch like any other.
    static AudioClipPtr MakeAhead(std::string_view name, double budgetSeconds, Clock& clock);
    /// The clip when it is made, else nullptr; never makes it.
    static AudioClipPtr FindMade(std::string_view name);
    /// Hands over a clip made elsewhere (on a worker) from the recipe registered under `name`.
    /// Unlike Register the generator stays, so the clip can still be let go and made again.
    static void Provide(std::string name, AudioClipPtr clip);
    /// The clip of that name (generating it if needed), or nullptr when there is none.
    static AudioClipPtr Find(std::string_view name);
    /// Lets go of clips made by a generator, of at least `minBytes` of samples, that nothing but the
    /// library holds (but for one made ahead, once), and of every clip half made by slices; the
    /// next Find makes them again.
    /// Returns how many made clips were let go. For scene switches, after which the engine gives
    /// the freed heap back.
    static int ReleaseUnused(size_t minBytes);
    /// Whether a clip (made or not yet made) is registered under `name`.
    static bool Has(std::string_view name);
    /// Names of every registered clip, in registration order.
    static std::vector<std::string> Names();
};

} // namespace pf
