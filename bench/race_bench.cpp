// A headless race frame: logic and physics (no rendering) of the day highway with its 40 pooled
// traffic cars, the autopilot driving, at 1/60 s frames. Reports the median and 99th percentile
// frame cost and the heap allocations per racing frame, leaving out frames with a floating-origin
// shift (which builds a short list and a temporary object by design), Bullet's counted apart.
// operator new is counted in all its forms, over-aligned ones included; Bullet's count is of the
// blocks its allocator takes from the heap (blocks it keeps for reuse, and the ones the physics
// world sets aside when it is made, are not taken mid-race). ZORVEX_ALLOC_TRACE=1 prints a
// backtrace of each allocation in a racing frame to stderr.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "HeadlessGame.h"
#include "app/Bot.h"
#include "content/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "world/VX_FixFloatingOrigin.h"
#include "world/VX_TrafficCar.h"
#include "world/VX_TrafficPooling.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Backtraces of allocations inside racing frames (either counter), tagged with the frame, to find
// where a stray one comes from.
bool gTracing = false;
uint64_t gTraceFrame = 0;

void PrintTrace(const char* kind, size_t bytes) {
    if (!gTracing) return;
    char line[96];
    int n = std::snprintf(line, sizeof line, "== %s allocation of %zu bytes in frame %llu\n", kind, bytes,
                          static_cast<unsigned long long>(gTraceFrame));
    (void)!write(2, line, size_t(n));
    void* frames[40];
    backtrace_symbols_fd(frames, backtrace(frames, 40), 2); // writes without operator new
}

void InstallTraceHooks() {
    static const bool on = [] {
        const char* env = std::getenv("ZORVEX_ALLOC_TRACE");
        return env && *env && *env != '0';
    }();
    if (!on) return;
    bench::SetAllocationHook([](size_t bytes) { PrintTrace("heap", bytes); });
    pf::PhysicsWorld::SetAllocationHook([](size_t bytes) { PrintTrace("bullet", bytes); });
}

struct Race {
    std::unique_ptr<pf::Engine> engine;
    bool shifted = false;
    bool withInterface = true;

    explicit Race(uint32_t seed) {
        engine = bench::MakeHeadlessGame(seed);
        bench::EnableBotRaces(*engine);
        VX_FixFloatingOrigin::OnOriginShifted.Add(this, [this](pf::Vector3) { shifted = true; });
    }
    ~Race() { VX_FixFloatingOrigin::OnOriginShifted.Remove(this); }

    uint64_t startAllocs = 0; ///< made in the runs' starts, past their first frame
    int starts = 0;
    int trafficCars = 0; ///< the pool's size; 0: the scene's own
    int roadPerCar = 0;  ///< metres of the stretch where cars are put down, per pooled car; 0: the scene's
    void Restart() {
        startAllocs += bench::StartBotRun(*engine, 2, withInterface, trafficCars, roadPerCar);
        ++starts;
    }
    bool Over() const { return bench::RunOver(); }
};

// One measured frame, a function of its own so that a profiler can be told to look at these frames
// only, not at the runs' starts between them (`valgrind --tool=callgrind
// --toggle-collect='*MeasuredFrame*'`).
[[gnu::noinline]] void MeasuredFrame(pf::Engine& engine) {
    engine.Frame(kFrame);
}

// Arguments: 1 with the race interface (HUD, on-screen controls), 0 with it switched off; the
// game's random seed (traffic, near misses: a second seed meets other first-time paths); 1 for
// the car with every upgrade and part (`bench::FitEveryPart`), 0 for the stock car.
void BM_RaceFrame(benchmark::State& state) {
    Race race(uint32_t(state.range(1)));
    if (state.range(2) != 0) bench::FitEveryPart();
    race.withInterface = state.range(0) != 0;
    race.Restart();
    InstallTraceHooks();
    std::vector<double> micros;
    micros.reserve(1 << 20);
    uint64_t allocs = 0, bulletAllocs = 0, measured = 0, framesWithAllocs = 0, restarts = 0;
    size_t activeTraffic = 0;
    for (auto _ : state) {
        if (race.Over()) {
            state.PauseTiming();
            race.Restart();
            ++restarts;
            state.ResumeTiming();
        }
        race.shifted = false;
        bench::AllocationScope scope;
        const uint64_t b0 = pf::PhysicsWorld::BulletAllocationCount();
        ++gTraceFrame;
        gTracing = true;
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredFrame(*race.engine);
        const auto t1 = std::chrono::steady_clock::now();
        gTracing = false;
        const uint64_t a = scope.count();
        const uint64_t b = pf::PhysicsWorld::BulletAllocationCount() - b0;
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (!race.shifted && !race.Over()) {
            allocs += a;
            bulletAllocs += b;
            framesWithAllocs += a + b > 0;
            ++measured;
        } else if (a + b > 0 && gTraceFrame) {
            std::fprintf(stderr, "== frame %llu not counted (origin shift or race over)\n",
                         static_cast<unsigned long long>(gTraceFrame));
        }
    }
    if (const VX_TrafficPooling* pool = VX_TrafficPooling::Instance())
        for (auto& c : pool->_trafficCars)
            activeTraffic += c && c->gameObject()->activeSelf();
    std::sort(micros.begin(), micros.end());
    auto pct = [&](double q) { return micros.empty() ? 0.0 : micros[size_t(q * double(micros.size() - 1))]; };
    state.counters["p50_us"] = pct(0.5);
    state.counters["p99_us"] = pct(0.99);
    state.counters["allocs_per_frame"] = measured ? double(allocs) / double(measured) : 0.0;
    // Bullet's allocator is not operator new: counted apart, by the physics world.
    state.counters["bullet_allocs_per_frame"] = measured ? double(bulletAllocs) / double(measured) : 0.0;
    state.counters["frames_with_allocs"] = double(framesWithAllocs);
    // The countdown and the start, where the pooled traffic first goes live, are racing frames too.
    state.counters["start_allocs"] = race.starts ? double(race.startAllocs) / race.starts : 0.0;
    state.counters["restarts"] = double(restarts);
    state.counters["active_traffic"] = double(activeTraffic);
}
BENCHMARK(BM_RaceFrame)
    ->ArgsProduct({{0, 1}, {11, 23}, {0, 1}})
    ->ArgNames({"", "", "car"})
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

// How the headless race frame grows with the traffic: the pool made 10, 20, 40, 80 and 160 cars
// strong (the scene's mix kept), the race interface on, seed 11. The scene puts cars down on a 75 m
// stretch ahead, where only some 25-40 fit at once (a car that lands in another's box waits for
// the camera to pass it); here the stretch is 30 m per pooled car long, so nearly the whole pool
// is on the road. Linear when each step costs the same per car on the road; `active_traffic` is
// the mean number on the road, `us_per_active_car` the frame's p50 over it.
void BM_RaceFrameTraffic(benchmark::State& state) {
    Race race(11);
    race.trafficCars = int(state.range(0));
    race.roadPerCar = 30;
    race.Restart();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    double activeSum = 0;
    uint64_t counted = 0;
    for (auto _ : state) {
        if (race.Over()) {
            state.PauseTiming();
            race.Restart();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        MeasuredFrame(*race.engine);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (const VX_TrafficPooling* pool = VX_TrafficPooling::Instance()) {
            size_t active = 0;
            for (auto& c : pool->_trafficCars)
                active += c && c->gameObject()->activeSelf();
            activeSum += double(active);
            ++counted;
        }
    }
    std::sort(micros.begin(), micros.end());
    auto pct = [&](double q) { return micros.empty() ? 0.0 : micros[size_t(q * double(micros.size() - 1))]; };
    const double active = counted ? activeSum / double(counted) : 0.0;
    state.counters["p50_us"] = pct(0.5);
    state.counters["p99_us"] = pct(0.99);
    state.counters["active_traffic"] = active;
    state.counters["us_per_active_car"] = active > 0 ? pct(0.5) / active : 0.0;
}
BENCHMARK(BM_RaceFrameTraffic)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->ArgName("cars")
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
