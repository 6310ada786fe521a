#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

/// A sound held in memory as 16-bit PCM, interleaved when it has two channels. Positional sources
/// need mono clips (OpenAL only places mono sounds in space); music may be stereo.
struct AudioClip {
    std::string name;
    int sampleRate = 44100; ///< frames per second
    int channels = 1;       ///< 1 or 2
    std::vector<int16_t> samples;

    /// Sample frames (one sample per channel each).
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    /// Length in seconds.
    float length() const { return sampleRate > 0 ? float(double(frames()) / double(sampleRate)) : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// The process-wide clip library, looked up by name (settings assets name their clips). Clips
/// live for the life of the process once made.
class AudioClips {
public:
    using Generator = std::function<AudioClip()>;

    /// Adds or replaces a clip under `name`.
    static void Register(std::string name, AudioClipPtr clip);
    /// Adds a clip that is made by `generator` on its first `Find`, so start-up stays cheap.
    static void RegisterLazy(std::string name, Generator generator);
    /// Hands over a clip made elsewhere (on a worker) from the recipe registered under `name`.
    /// Unlike Register the generator stays, so the clip can still be let go and made again.
    static void Provide(std::string name, AudioClipPtr clip);
    /// The clip of that name (generating it if needed), or nullptr when there is none.
    static AudioClipPtr Find(std::string_view name);
    /// Lets go of clips made by a generator, of at least `minBytes` of samples, that nothing but the
    /// library holds; the next Find makes them again. Returns how many were let go. For scene
    /// switches, after which the engine gives the freed heap back.
    static int ReleaseUnused(size_t minBytes);
    /// Whether a clip (made or not yet made) is registered under `name`.
    static bool Has(std::string_view name);
    /// Names of every registered clip, in registration order.
    static std::vector<std::string> Names();
};

} // namespace pf
