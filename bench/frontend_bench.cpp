// The front end: how long a player waits from launching the game to a main menu that takes input,
// and what a main-menu frame costs with the 27 display cars in the showroom.
//
// Launch: the real binary, started afresh each iteration (headless, a fresh progress file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "AllocCounter.h"
#include "HeadlessGame.h"
#include "content/BuildList.h"
#include "content/sounds/GeneratedSounds.h"
#include "frontend/VX_MainMenuHandler.h"
#include "platform/app/Backends.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

fs::path Binary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path() / "zorvex";
}

// The binary under automation on a fresh progress file, spoken to a line at a time.
class Process {
public:
    explicit Process(const fs::path& prefs) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            if (std::FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDERR_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string binary = Binary().string(), prefsArg = prefs.string();
            execl(binary.c_str(), binary.c_str(), "--headless", "--automation", "--prefs", prefsArg.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        _in = fdopen(toChild[1], "w");
        _out = fdopen(fromChild[0], "r");
    }
    ~Process() {
        if (_in) std::fclose(_in); // end of input ends the program
        if (_out) std::fclose(_out);
        if (_pid > 0) waitpid(_pid, nullptr, 0);
    }
    /// Sends a command and waits for its answer; false unless it succeeded.
    bool Send(const char* command) {
        if (!_in || !_out) return false;
        std::fprintf(_in, "%s\n", command);
        std::fflush(_in);
        char line[65536];
        if (!std::fgets(line, sizeof line, _out)) return false;
        return std::string_view(line).find("\"ok\":true") != std::string_view::npos;
    }

private:
    pid_t _pid = -1;
    std::FILE* _in = nullptr;
    std::FILE* _out = nullptr;
};

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// What a player waits for from launch to a main menu that takes input: the start-up scene's first
// frame, then the hand-over to the main menu's first frame. Between the two the start-up scene shows
// its welcome panel for its designed two seconds (argument 2000, in milliseconds; not counted, it is
// the game's own pause); argument 0 hands over at once, before the background work of the welcome
// time is done. Counters: first_frame_ms and handover_ms, each a mean over the iterations.
void BM_LaunchToMenu(benchmark::State& state) {
    if (!fs::exists(Binary())) {
        state.SkipWithError("zorvex binary not found next to the benchmark");
        return;
    }
    const auto welcome = std::chrono::milliseconds(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("zorvex-frontend-bench-" + std::to_string(::getpid()));
    double firstFrame = 0, handover = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Process game(dir / "prefs.sqlite");
        const auto t0 = Clock::now();
        bool ok = game.Send("frames 1");
        const auto t1 = Clock::now();
        if (welcome.count() > 0) std::this_thread::sleep_for(welcome);
        const auto t2 = Clock::now();
        ok = ok && game.Send("load 1") && game.Send("frames 1");
        const auto t3 = Clock::now();
        if (!ok) {
            state.SkipWithError("zorvex did not reach the main menu");
            break;
        }
        firstFrame += Seconds(t0, t1);
        handover += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t1) + Seconds(t2, t3));
    }
    fs::remove_all(dir);
    const double n = double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["first_frame_ms"] = firstFrame / n * 1e3;
    state.counters["handover_ms"] = handover / n * 1e3;
}
BENCHMARK(BM_LaunchToMenu)
    ->Arg(2000)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

struct Menu {
    std::unique_ptr<pf::Engine> engine;
    Menu() { engine = bench::MakeHeadlessGame(5); }
};

// One main-menu frame (logic, interface, physics and sound; no drawing) with the car on show
// built, the showroom camera orbiting; the car on show changes every 60 frames, as a player
// browsing would (those frames build the next car and are left out of the allocation count).
void BM_MainMenuFrame(benchmark::State& state) {
    Menu menu;
    menu.engine->LoadSceneImmediate(1);
    menu.engine->StepSeconds(2.0, kFrame); // past the engine-silencing delay
    VX_MainMenuHandler* handler = VX_MainMenuHandler::Instance();
    if (!handler || handler->createdCars.size() != 27) {
        state.SkipWithError("the garage did not lay out 27 display slots");
        return;
    }
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    uint64_t allocs = 0, frames = 0, browsingFrames = 0;
    for (auto _ : state) {
        const bool browse = frames % 60 == 59;
        if (browse) handler->PositiveCarIndex();
        bench::AllocationScope scope;
        const auto t0 = std::chrono::steady_clock::now();
        menu.engine->Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        if (!browse)
            allocs += scope.count();
        else
            ++browsingFrames;
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++frames;
    }
    std::sort(micros.begin(), micros.end());
    auto pct = [&](double q) { return micros.empty() ? 0.0 : micros[size_t(q * double(micros.size() - 1))]; };
    state.counters["p50_us"] = pct(0.5);
    state.counters["p99_us"] = pct(0.99);
    const uint64_t still = frames - browsingFrames;
    state.counters["allocs_per_frame"] = still ? double(allocs) / double(still) : 0.0;
    int live = 0;
    for (auto& c : handler->createdCars)
        live += c ? 1 : 0;
    state.counters["display_cars"] = live;
}
BENCHMARK(BM_MainMenuFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Showing the next car in the garage: the press and the frame after it, in which the car shown
// before is let go. Arg 0: each car's first showing, which builds its template (the meshes, the
// parts); arg 1: the second time round, a copy of the template kept since. The longest of either
// is the hitch a player browsing quickly would see.
void BM_GarageCarSwitch(benchmark::State& state) {
    Menu menu;
    pf::Prefs::SetInt("XTutorialState", 2);
    menu.engine->LoadSceneImmediate(1);
    menu.engine->StepSeconds(0.5, kFrame);
    VX_MainMenuHandler* handler = VX_MainMenuHandler::Instance();
    if (!handler || handler->createdCars.size() != 27) {
        state.SkipWithError("the garage did not lay out 27 display slots");
        return;
    }
    auto lap = [&](std::vector<double>* ms) {
        for (int i = 0; i < 26; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            handler->PositiveCarIndex();
            menu.engine->Frame(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            if (ms) ms->push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    };
    std::vector<double> ms;
    for (auto _ : state) {
        if (state.range(0) == 1) lap(nullptr); // the templates are built in an untimed lap first
        ms.clear();
        lap(&ms);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    int live = 0;
    for (auto& c : handler->createdCars)
        live += c ? 1 : 0;
    state.counters["display_cars"] = live;
}
BENCHMARK(BM_GarageCarSwitch)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One garage frame with a cosmetic panel open (no drawing): the twelve paint swatches or the ten
// wheels, each checking every frame whether its item is the one fitted to the car on show.
void BM_GaragePanelFrame(benchmark::State& state) {
    static const char* const kPanels[] = {"Paint", "Rims"};
    Menu menu;
    pf::Prefs::SetInt("XTutorialState", 2);
    pf::Prefs::SetInt("KestrelOwned", 1);
    menu.engine->LoadSceneImmediate(1);
    menu.engine->StepSeconds(2.0, kFrame);
    pf::Scene& scene = menu.engine->activeScene();
    const std::string category = std::string("Canvas/Customization/") + kPanels[state.range(0)];
    for (const std::string& path :
         {std::string("Canvas/Down Bar/Car Selection/Owned Car/Customize"), category}) {
        pf::GameObject* go = scene.Find(path);
        auto* button = go ? go->GetComponent<pf::Button>() : nullptr;
        if (!button) {
            state.SkipWithError("no garage button to open the panel");
            return;
        }
        button->Press();
        menu.engine->StepFrames(3, kFrame);
    }
    pf::GameObject* panel = scene.Find(std::string("Canvas/") + kPanels[state.range(0)] + " Panel");
    if (!panel || !panel->activeInHierarchy()) {
        state.SkipWithError("the panel did not open");
        return;
    }
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    uint64_t allocs = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        const auto t0 = std::chrono::steady_clock::now();
        menu.engine->Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        allocs += scope.count();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["allocs_per_frame"] = double(allocs) / double(std::max<size_t>(1, micros.size()));
    state.SetLabel(kPanels[state.range(0)]);
}
BENCHMARK(BM_GaragePanelFrame)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Building the main-menu scene in a running process (clips already made): the hand-over's share.
void BM_MainMenuSceneLoad(benchmark::State& state) {
    Menu menu;
    menu.engine->LoadSceneImmediate(1); // the first time makes the menu's clips and meshes
    for (auto _ : state) {
        menu.engine->LoadSceneImmediate(0);
        menu.engine->Frame(kFrame);
        const auto t0 = std::chrono::steady_clock::now();
        menu.engine->LoadSceneImmediate(1);
        menu.engine->Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_MainMenuSceneLoad)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
