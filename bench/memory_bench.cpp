// Peak memory of a windowed race: the game itself started for a 40 s bot race at 1280x720 and
// quality 1 (a run the bot ends sooner goes on to its results), its peak resident set read when
// it exits. A process of its own, because the
// driver's share (shader compilers, rasteriser threads, the window's buffers) is most of it and
// only a fresh process shows it whole. Needs a display, as the windowed frame benchmarks do.
// Two ways in: straight into the race scene, and the player's way, through the language choice
// and the garage, whose leftovers the race then carries. The driver's shader cache
// (~/.cache/mesa_shader_cache) lowers both: a cold one adds some 10 MiB of compiler memory.
#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool HaveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

// Runs the game with `args` and the automation script `script` on its standard input; its peak
// resident set in KiB, or -1 when it could not be run, did not end well or refused a command (a
// button that was not there would measure the wrong screen).
long PeakResidentKb(const std::vector<std::string>& args, const std::string& script) {
    const std::filesystem::path replies = std::filesystem::temp_directory_path() /
                                          ("zorvex_bench_replies_" + std::to_string(getpid()) + ".txt");
    int in[2];
    if (pipe(in) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, replies.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (spawned != 0) {
        close(in[1]);
        return -1;
    }
    const bool sent = write(in[1], script.data(), script.size()) == ssize_t(script.size());
    close(in[1]);
    int status = 0;
    rusage usage{};
    const bool ended =
        wait4(pid, &status, 0, &usage) == pid && sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::stringstream text;
    text << std::ifstream(replies).rdbuf();
    std::error_code ignored;
    std::filesystem::remove(replies, ignored);
    if (!ended || text.str().find("\"ok\":false") != std::string::npos) return -1;
    return usage.ru_maxrss;
}

// The game measured: this build's, or ZORVEX_BENCH_GAME (another build's, for a side-by-side run
// with the same measuring code).
std::string GameBinary() {
    const char* other = std::getenv("ZORVEX_BENCH_GAME");
    return other && *other ? other : ZORVEX_GAME_BINARY;
}

// Arguments: the race scene (2 day, 3 night), the seed, 1 to come to it through the menus, and 1 for
// the fully customised car (0 the stock one).
void BM_RacePeakMemory(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int scene = int(state.range(0));
    const std::string seed = std::to_string(state.range(1));
    const bool fromMenu = state.range(2) != 0;
    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("zorvex_bench_prefs_" + std::to_string(getpid()) + ".json");
    std::vector<std::string> args{GameBinary(),   "--width",     "1280",   "--height", "720",
                                  "--quality",    "1",           "--seed", seed,       "--prefs",
                                  prefs.string(), "--automation"};
    // Real time, not game time: a run the bot crashes out of stops game time on the results
    // screen, which is part of the race's memory too.
    std::string script = "wait-real 40\nquit\n";
    if (fromMenu) {
        // A player past the tutorial: the language, then the garage, one way, the location.
        script = std::string("pref set-int XTutorialState 2\nwait 3.2\ntap-text English\nwait 4\n"
                             "tap-text PLAY\nwait 1\ntap-text ONE WAY\nwait 1\nbot on\ntap-text ") +
                 (scene == 3 ? "NIGHT HIGHWAY" : "DAY HIGHWAY") + "\nwait-real 40\nquit\n";
    } else {
        args.insert(args.end(), {"--scene", std::to_string(scene), "--bot"});
    }
    // With car:1 the player's car wears everything the garage sells, stored before the measured
    // run starts; car:0 is the stock car.
    const bool customised = state.range(3) != 0;
    std::string fitting;
    if (customised)
        for (const auto& [key, value] : bench::FullyCustomisedCarKeys())
            fitting += "pref set-int " + key + " " + std::to_string(value) + "\n";
    fitting += "quit\n";
    const std::vector<std::string> fit{GameBinary(), "--headless", "--prefs", prefs.string(), "--automation"};
    long peak = -1;
    for (auto _ : state) {
        std::filesystem::remove(prefs);
        peak = PeakResidentKb(fit, fitting) < 0 ? -1 : PeakResidentKb(args, script);
    }
    std::error_code ignored;
    std::filesystem::remove(prefs, ignored);
    if (peak < 0) {
        state.SkipWithError("the game did not run to the end");
        return;
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["peak_MB"] = double(peak) * 1024.0 / 1e6;
    state.SetLabel(std::string(scene == 3 ? "night" : "day") + (fromMenu ? ", from the menu" : "") +
                   (customised ? ", customised" : ", stock"));
}

} // namespace

BENCHMARK(BM_RacePeakMemory)
    ->ArgsProduct({{2, 3}, {5, 11, 23}, {0, 1}, {0, 1}})
    ->ArgNames({"scene", "seed", "menu", "car"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
