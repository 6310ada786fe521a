// The race interface's share of a real race frame: the day highway headless (logic and physics,
// no drawing) with its pooled traffic and the autopilot driving, the whole interface (HUD figures
// and badges, pop-ups, touch controls, pause layer, results) switched on and off in alternate
// stretches of the same race, so both sides see the same road, traffic and car. Reports the median
// frame with and without it, their ratio, and the heap allocations of a frame with it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "HeadlessGame.h"
#include "app/Bot.h"
#include "content/BuildList.h"
#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "world/VX_FixFloatingOrigin.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kStretchFrames = 60; // frames per on or off stretch
constexpr int kSettleFrames = 2;   // frames after a switch left out (enable and disable work)

struct Race {
    std::unique_ptr<pf::Engine> engine;
    bool shifted = false;

    Race() {
        pf::Screen::SetSize(1280, 720);
        engine = bench::MakeHeadlessGame(11);
        bench::EnableBotRaces(*engine); // mobile controls on: the touch layout is part of the interface
        VX_FixFloatingOrigin::OnOriginShifted.Add(this, [this](pf::Vector3) { shifted = true; });
    }
    ~Race() { VX_FixFloatingOrigin::OnOriginShifted.Remove(this); }

    void Restart() { bench::StartBotRun(*engine, 2); }
    pf::GameObject* Interface() { return engine->activeScene().Find("RaceUI"); }
    bool Over() const { return bench::RunOver(); }
};

double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_RaceFrameInterfaceShare(benchmark::State& state) {
    Race race;
    race.Restart();
    std::vector<double> with, without;
    with.reserve(1 << 16);
    without.reserve(1 << 16);
    uint64_t allocs = 0, allocFrames = 0;
    int frame = 0;
    for (auto _ : state) {
        if (race.Over()) {
            state.PauseTiming();
            race.Restart();
            frame = 0;
            state.ResumeTiming();
        }
        const bool on = (frame / kStretchFrames) % 2 == 0;
        if (frame % kStretchFrames == 0)
            if (pf::GameObject* ui = race.Interface()) ui->SetActive(on);
        race.shifted = false;
        bench::AllocationScope scope;
        const auto t0 = std::chrono::steady_clock::now();
        race.engine->Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t a = scope.count();
        // Frames right after a switch, with a floating-origin shift or ending the run are not
        // ordinary racing frames.
        if (frame % kStretchFrames >= kSettleFrames && !race.shifted && !race.Over()) {
            (on ? with : without).push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (on) allocs += a, ++allocFrames;
        }
        ++frame;
    }
    const double mWith = Median(with), mWithout = Median(without);
    state.counters["with_p50_us"] = mWith;
    state.counters["without_p50_us"] = mWithout;
    state.counters["ratio"] = mWithout > 0 ? mWith / mWithout : 0.0;
    state.counters["allocs_per_frame"] = allocFrames ? double(allocs) / double(allocFrames) : 0.0;
}
BENCHMARK(BM_RaceFrameInterfaceShare)->Iterations(12000)->Unit(benchmark::kMicrosecond);

} // namespace
