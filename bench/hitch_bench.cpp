// The longest frames of a player's way into a race in a real window, per quality level: the
// start (the first scene and the language choice), the menu (its load after the language, the
// garage, the mode and location screens), the race's load behind its loading screen (to the end
// of the countdown), and racing (30 s of the bot at the wheel). A hitch is one long frame, which
// a frame rate's median hides. Needs a display, as the other windowed benchmarks do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "app/BotCommand.h"
#include "platform/app/Automation.h"
#include "platform/app/Backends.h"
#include "platform/app/CoreCommands.h"
#include "platform/app/Window.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"

namespace {

bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

enum Phase { kStart, kMenu, kRaceLoad, kRacing, kPhases };

// Times every frame, start to start on the wall clock (a scene switch happens between a frame's
// hooks, so only the next frame's start closes it), and charges it to the phase it began in.
class FrameTimer : public pf::EngineModule {
public:
    Phase phase = kStart;
    double longest[kPhases] = {};
    std::vector<double> racing;

    void BeginFrame() override {
        const auto now = std::chrono::steady_clock::now();
        if (_started) {
            const double ms = std::chrono::duration<double, std::milli>(now - _last).count();
            longest[_lastPhase] = std::max(longest[_lastPhase], ms);
            if (_trace && ms > 50.0)
                std::fprintf(stderr, "== %.1f ms frame %llu in phase %d, scene %s\n", ms,
                             static_cast<unsigned long long>(pf::Time::frameCount()), int(_lastPhase),
                             pf::Engine::Get().activeScene().name().c_str());
            if (_lastPhase == kRacing) racing.push_back(ms);
        }
        _started = true;
        _last = now;
        _lastPhase = phase;
    }

private:
    // ZORVEX_HITCH_TRACE=1 prints each frame over 50 ms, to find what a hitch belongs to.
    const bool _trace = [] {
        const char* env = std::getenv("ZORVEX_HITCH_TRACE");
        return env && *env && *env != '0';
    }();
    bool _started = false;
    std::chrono::steady_clock::time_point _last;
    Phase _lastPhase = kStart;
};

void BM_Hitches(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int quality = int(state.range(0));
    const bool night = state.range(1) != 0;
    std::string renderer;
    for (auto _ : state) {
        auto video = pf::CreateVideoModule({false, 1280, 720, false, quality});
        if (!video) {
            state.SkipWithError("no window could be opened");
            return;
        }
        auto engine = bench::MakeGame(11, std::move(video));
        auto timerModule = std::make_unique<FrameTimer>();
        FrameTimer& timer = *timerModule;
        engine->AddModule(std::move(timerModule));
        pf::RegisterCoreCommands(1.0 / 60.0);
        zx::RegisterBotCommand(*engine);
        // The player's way in, as RacePeakMemory's menu run takes it.
        struct Step {
            Phase phase;
            std::string command;
        } steps[] = {
            {kStart, "wait 3.2"},
            {kMenu, "tap-text English"},
            {kMenu, "wait 4"},
            {kMenu, "tap-text PLAY"},
            {kMenu, "wait 1"},
            {kMenu, "tap-text ONE WAY"},
            {kMenu, "wait 1"},
            {kMenu, "bot on"},
            {kRaceLoad, night ? "tap-text NIGHT HIGHWAY" : "tap-text DAY HIGHWAY"},
            {kRaceLoad, "wait 8"},
            {kRacing, "wait-real 30"},
        };
        engine->LoadSceneImmediate(0);
        for (const Step& s : steps) {
            timer.phase = s.phase;
            const std::string answer = pf::Automation::Execute(s.command);
            if (answer.find("\"ok\":false") != std::string::npos) {
                state.SkipWithError(("the way in failed at '" + s.command + "': " + answer).c_str());
                return;
            }
        }
        engine->Frame(1.0 / 60.0); // closes the last racing frame
        renderer = pf::Window::rendererName();
        state.counters["start_ms"] = timer.longest[kStart];
        state.counters["menu_ms"] = timer.longest[kMenu];
        state.counters["race_load_ms"] = timer.longest[kRaceLoad];
        state.counters["racing_ms"] = timer.longest[kRacing];
        std::vector<double>& r = timer.racing;
        if (!r.empty()) {
            std::sort(r.begin(), r.end());
            state.counters["racing_p50_ms"] = r[r.size() / 2];
            state.counters["racing_p99_ms"] = r[size_t(0.99 * double(r.size() - 1))];
            state.counters["racing_over_50ms"] = double(r.end() - std::upper_bound(r.begin(), r.end(), 50.0));
        }
    }
    state.SetLabel(renderer + ", " + pf::QualitySettings::LevelName(quality) + (night ? ", night" : ", day"));
}

} // namespace

BENCHMARK(BM_Hitches)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"quality", "night"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
