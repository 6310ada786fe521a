// The race interface's own share of a race frame: a headless engine with the interface module
// running the whole race interface (HUD figures and badges, pop-ups, touch controls) over a
// scoring player, against the same frame without the interface.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "content/race_ui/RaceInterface.h"
#include "platform/app/Backends.h"
#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"

namespace {

void RaceFrame(benchmark::State& state, bool withInterface) {
    pf::Prefs::SetBackend(std::make_unique<pf::MemoryPrefs>());
    pf::Prefs::SetInt("XTutorialState", 1);
    DRV_Settings::Instance()->mobileControllerEnabled = true;
    pf::Screen::SetSize(1280, 720);
    pf::Engine engine(std::make_unique<pf::ManualClock>());
    engine.AddModule(pf::CreateUiModule());
    VX_PlayerHandler* player = nullptr;
    int index = engine.AddScene("Bench", [&](pf::Scene& s) {
        s.CreateObject("DRV_SceneManager")->AddComponent<DRV_SceneManager>();
        if (withInterface) zx::BuildRaceInterface(s);
        player = s.CreateObject("Player")->AddComponent<VX_PlayerHandler>();
    });
    engine.LoadSceneImmediate(index);
    auto* car = engine.activeScene().CreateObject("Car")->AddComponent<DRV_CarControllerV3>();
    car->useNOS = true;
    DRV_SceneManager::Instance()->RegisterPlayer(car);
    engine.StepFrames(300);
    int frame = 0;
    bench::AllocationScope allocs;
    for (auto _ : state) {
        player->score += 13.7f;
        player->speed = 180.0f + float(frame % 40);
        player->distance += 0.0012f;
        player->combo = (frame / 60) % 5;
        player->highSpeedCurrent = float(frame % 120) * 0.01f;
        if (frame % 90 == 0) VX_PlayerHandler::OnNearMiss.Raise(player, 250, frame % 2);
        engine.Frame(1.0 / 60.0);
        ++frame;
    }
    state.counters["allocs/frame"] = benchmark::Counter(double(allocs.count()) / double(state.iterations()));
}

void BM_RaceFrameWithoutInterface(benchmark::State& state) { RaceFrame(state, false); }
void BM_RaceFrameWithInterface(benchmark::State& state) { RaceFrame(state, true); }

} // namespace

BENCHMARK(BM_RaceFrameWithoutInterface)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceFrameWithInterface)->Unit(benchmark::kMicrosecond);
