// Frames per second of the showcase scene and of a race in a real window, per quality level. Needs a display
// (run under `xvfb-run -a -s "-screen 0 1280x720x24"`, and `taskset -c 0,1` with LP_NUM_THREADS=2
// to match the target machine); skipped without one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

#include "AllocCounter.h"
#include "HeadlessGame.h"
#include "content/Showcase.h"
#include "platform/app/Backends.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderCommands.h"

namespace {

// CPU seconds of every thread of this process (main thread and the rasteriser's workers): on a
// shared machine a steadier figure than wall time, and what the frame really costs two cores.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

void BM_ShowcaseFrame(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    pf::Log::SetQuiet(true);
    pf::Engine engine;
    const int quality = int(state.range(0));
    const bool night = state.range(1) != 0;
    auto video = pf::CreateVideoModule({false, 1280, 720, false, quality});
    if (!video) {
        state.SkipWithError("no window could be opened");
        return;
    }
    engine.AddModule(std::move(video));
    engine.AddModule(pf::CreateUiModule());
    engine.AddScene("Showcase", zx::BuildShowcase);
    engine.LoadSceneImmediate(0);
    engine.StepFrames(10); // uploads and first-frame work stay out of the figures
    if (night)
        if (auto* look = engine.activeScene().FindObjectOfType<zx::ShowcaseLook>()) look->SetNight(true);
    engine.StepFrames(5);

    std::vector<double> frameSeconds;
    frameSeconds.reserve(size_t(state.max_iterations));
    uint64_t allocs = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        uint64_t a0 = bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60.0);
        double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += bench::AllocationCount() - a0;
        state.SetIterationTime(dt);
        frameSeconds.push_back(dt);
    }
    const double cpuPerFrame = (ProcessCpuSeconds() - cpu0) / double(frameSeconds.size());
    std::sort(frameSeconds.begin(), frameSeconds.end());
    double median = frameSeconds[frameSeconds.size() / 2];
    state.counters["fps_median"] = 1.0 / median;
    // Software drivers may let a frame queue behind the next, so single frames alternate between
    // near zero and double length and their median can mislead; the mean rate cannot.
    double total = 0;
    for (double s : frameSeconds)
        total += s;
    state.counters["fps_mean"] = double(frameSeconds.size()) / total;
    state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
    state.counters["allocs_per_frame"] = double(allocs) / double(frameSeconds.size());
    state.SetLabel(pf::Window::rendererName() + ", " + pf::QualitySettings::LevelName(quality) +
                   (night ? ", night" : ", day"));
}

// The day (2) or night (3) highway with the autopilot driving, from 8 s into the run, when the
// countdown is over and traffic is on the road; a run that ends is started again, untimed.
void BM_RaceWindowed(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int quality = int(state.range(0));
    const int scene = int(state.range(1));
    auto video = pf::CreateVideoModule({false, 1280, 720, false, quality});
    if (!video) {
        state.SkipWithError("no window could be opened");
        return;
    }
    auto engine = bench::MakeGame(11, std::move(video));
    bench::FitEveryPart();
    bench::EnableBotRaces(*engine);
    bench::StartBotRun(*engine, scene);
    std::vector<double> frameSeconds, scales;
    frameSeconds.reserve(size_t(state.max_iterations));
    scales.reserve(size_t(state.max_iterations));
    const double cpu0 = ProcessCpuSeconds();
    double pausedCpu = 0;
    for (auto _ : state) {
        if (bench::RunOver()) {
            double c = ProcessCpuSeconds();
            bench::StartBotRun(*engine, scene);
            pausedCpu += ProcessCpuSeconds() - c;
        }
        auto t0 = std::chrono::steady_clock::now();
        engine->Frame(1.0 / 60.0);
        double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dt);
        frameSeconds.push_back(dt);
        if (const pf::RenderStats* s = pf::CurrentRenderStats()) scales.push_back(s->sceneScale);
    }
    if (!scales.empty()) {
        // Where the frame rate decides the scene's resolution, how sharp the frames it held were.
        std::sort(scales.begin(), scales.end());
        state.counters["scale_median"] = scales[scales.size() / 2];
        state.counters["scale_min"] = scales.front();
    }
    const double cpuPerFrame = (ProcessCpuSeconds() - cpu0 - pausedCpu) / double(frameSeconds.size());
    double total = 0;
    for (double s : frameSeconds)
        total += s;
    std::sort(frameSeconds.begin(), frameSeconds.end());
    state.counters["fps_median"] = 1.0 / frameSeconds[frameSeconds.size() / 2];
    state.counters["fps_mean"] = double(frameSeconds.size()) / total;
    state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
    state.SetLabel(pf::Window::rendererName() + ", " + pf::QualitySettings::LevelName(quality) +
                   (scene == 3 ? ", night" : ", day"));
}

} // namespace

BENCHMARK(BM_RaceWindowed)
    ->ArgsProduct({{0, 1, 2, 3}, {2, 3}})
    ->ArgNames({"quality", "scene"})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ShowcaseFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"quality", "night"})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
