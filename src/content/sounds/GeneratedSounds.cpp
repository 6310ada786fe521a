/*
 * One table pairs each sound's name with the function that makes it, and listing, rendering and
 * registration all walk that table. It is built on first use and doesn't change afterwards, so the
 * names keep its order. Registration hands over callbacks and renders nothing itself: an effect's
 * callback comes back through GenerateSound by name, while music supplies a stepwise maker that
 * bypasses it.
 */
#include "content/sounds/GeneratedSounds.h"

#include <functional>

#include "content/sounds/SoundRecipes.h"
#include "platform/core/Log.h"

namespace zx {

namespace {

struct Recipe {
    const char* name;
    std::function<pf::AudioClip()> make;
    pf::AudioClips::MakerFactory slices = nullptr; ///< for the music, made over several frames
};

const std::vector<Recipe>& Recipes() {
    using namespace zx::sounds;
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> r = {
            {"EngineIdle", [] { return EngineLoop(30.0f, 0.15f, 0.55f, 1); }},
            {"EngineLow", [] { return EngineLoop(60.0f, 0.45f, 0.4f, 2); }},
            {"EngineHigh", [] { return EngineLoop(120.0f, 0.9f, 0.3f, 3); }},
            {"TrafficEngine", [] { return EngineLoop(44.0f, 0.25f, 0.6f, 4); }},
            {"EngineStart", EngineStart},
            {"Horn", Horn},
            {"Siren", Siren},
            {"BombBeep", BombBeep},
            {"ButtonClick", ButtonClick},
            {"LabelWhoosh", LabelWhoosh},
            {"CountTick", CountTick},
            {"NearMiss", NearMiss},
            {"Crash", Crash},
            {"NitrousHiss", NitrousHiss},
            {"BlowOff", BlowOff},
            {"Purchase", Purchase},
        };
        // Must hold kMusicLoopCount names: a missing one would be a null pointer, which the string
        // conversions below can't take.
        static const char* const music[kMusicLoopCount] = {"Music1", "Music2", "Music3",
                                                           "Music4", "Music5", "Music6"};
        // The index is captured by value because the callbacks outlive the loop; i = 0 gives
        // "Music1", made from song 0.
        for (int i = 0; i < kMusicLoopCount; ++i)
            r.push_back({music[i], [i] { return MusicLoop(i); }, [i] { return MakeMusicLoop(i); }});
        return r;
    }();
    return recipes;
}

} // namespace

const std::vector<std::string>& GeneratedSoundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& r : Recipes())
            v.emplace_back(r.name);
        return v;
    }();
    return names;
}

pf::AudioClip GenerateSound(std::string_view name) {
    for (const auto& r : Recipes())
        if (name == r.name) {
            // Made anew on each call, with no caching. Music comes out here as plain 16-bit
            // samples, whereas the registered maker asks for a packed clip.
            pf::AudioClip clip = r.make();
            clip.name = r.name;
            return clip;
        }
    pf::Log::Warn("Audio", "No generated sound named " + std::string(name));
    return {};
}

void RegisterGeneratedSounds() {
    for (const auto& r : Recipes()) {
        if (pf::AudioClips::Has(r.name)) continue; // already registered (or replaced by a test)
        std::string name = r.name;
        // Only the music entries set `slices`; the effects leave it null and are made in one go.
        if (r.slices)
            pf::AudioClips::RegisterSliced(name, r.slices);
        else
            pf::AudioClips::RegisterLazy(name, [name] { return GenerateSound(name); });
    }
}

} // namespace zx
