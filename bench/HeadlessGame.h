#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllocCounter.h"
#include "app/Bot.h"
#include "content/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "world/VX_TrafficPooling.h"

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

/// The stored keys that give the first car of the list every upgrade and a part of every kind: the
/// race a player who has bought it all sees (a roof siren, a neon, a wing, decals on both doors,
/// other wheels, nitrous).
inline const std::vector<std::pair<std::string, int>>& FullyCustomisedCarKeys() {
    static const std::vector<std::pair<std::string, int>> keys = [] {
        const std::string car = "Kestrel(Copy)";
        return std::vector<std::pair<std::string, int>>{{car + "EngineLevel", 5},
                                                        {car + "HandlingLevel", 5},
                                                        {car + "BrakeLevel", 5},
                                                        {car + "SpeedLevel", 5},
                                                        {car + "NOS", 1},
                                                        {"OwnedWheel4", 1},
                                                        {car + "SelectedWheel", 4},
                                                        {"Decal_1", 1},
                                                        {"Decal_2", 1},
                                                        {car + "DecalLeft", 1},
                                                        {car + "DecalRight", 2},
                                                        {car + "Spoiler_3", 1},
                                                        {car + "SelectedSpoiler", 3},
                                                        {car + "Siren_0", 1},
                                                        {car + "SelectedSiren", 0},
                                                        {car + "Neon_Blue", 1},
                                                        {car + "SelectedNeon", 2}};
    }();
    return keys;
}

/// Stores `FullyCustomisedCarKeys` in the current store.
inline void FitEveryPart() {
    for (const auto& [key, value] : FullyCustomisedCarKeys())
        pf::Prefs::SetInt(key, value);
}

/// Nothing is drawn.
inline std::unique_ptr<pf::Engine> MakeHeadlessGame(unsigned seed) {
    return MakeGame(seed, nullptr);
}

/// The race benchmarks' runs: the first mode and car, the autopilot at the wheel.
inline void EnableBotRaces(pf::Engine& engine) {
    zx::SetRunSelection(0, 0);
    zx::EnableBot(engine);
}

/// A fresh run of race scene `scene`, past the countdown and with traffic on the road; without
/// the race interface when `withInterface` is false. Returns the heap allocations made after the
/// scene's first frame (the last of its loading): in the countdown, at the start, when the
/// traffic first takes the road, and in the race's first seconds. `trafficCars`, when given, is
/// the size of the traffic pool in place of the scene's own (its mix kept). `roadPerCar`, when
/// given, makes the stretch ahead where the pool puts cars down that many metres per pooled car
/// long (from the scene's nearest point on), so a larger pool is not held back by a full road.
inline uint64_t StartBotRun(pf::Engine& engine, int scene, bool withInterface = true, int trafficCars = 0,
                            int roadPerCar = 0) {
    engine.LoadSceneImmediate(scene);
    if (auto* pool = engine.activeScene().FindObjectOfType<VX_TrafficPooling>()) {
        if (trafficCars > 0) {
            int total = 0;
            for (const auto& kind : pool->trafficCars)
                total += kind.frequence;
            for (auto& kind : pool->trafficCars)
                if (total > 0) kind.frequence = kind.frequence * trafficCars / total;
        }
        if (roadPerCar > 0) {
            int cars = 0;
            for (const auto& kind : pool->trafficCars)
                cars += kind.frequence;
            // The far end moves out, and the point where a car ahead is recycled with it.
            const int far = pool->placeAheadMin + roadPerCar * cars;
            pool->recycleAhead += float(far - pool->placeAheadMax);
            pool->placeAheadMax = far;
        }
    }
    if (!withInterface)
        if (pf::GameObject* ui = engine.activeScene().Find("RaceUI")) ui->SetActive(false);
    constexpr double kFrame = 1.0 / 60.0;
    engine.StepFrames(1, kFrame);
    AllocationScope scope;
    engine.StepSeconds(8.0 - kFrame, kFrame);
    return scope.count();
}

/// The run has ended (or there is none).
inline bool RunOver() {
    const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance();
    const VX_PlayerHandler* p = h ? h->player.Get() : nullptr;
    return !p || p->gameOver;
}

} // namespace bench
