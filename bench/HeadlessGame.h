#pragma once
#include <memory>

#include "content/BuildList.h"
#include "content/sounds/GeneratedSounds.h"
#include "platform/app/Backends.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"

namespace bench {

/// The game as the frame benchmarks run it: an in-memory store past the tutorial, a seeded random
/// source, and the engine on a manual clock with the interface, physics and silent audio modules,
/// the sound library and the build list. With `video` (a window), it is drawn as well.
inline std::unique_ptr<pf::Engine> MakeGame(unsigned seed, std::unique_ptr<pf::EngineModule> video) {
    pf::Log::SetQuiet(true);
    pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());
    pf::Prefs::SetInt("XTutorialState", 2);
    pf::Random::InitState(seed);
    auto engine = std::make_unique<pf::Engine>(std::make_unique<pf::ManualClock>());
    if (video) engine->AddModule(std::move(video));
    zx::InstallGame(*engine, true);
    return engine;
}

/// Nothing is drawn.
inline std::unique_ptr<pf::Engine> MakeHeadlessGame(unsigned seed) { return MakeGame(seed, nullptr); }

} // namespace bench
