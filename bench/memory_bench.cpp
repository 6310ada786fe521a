// Peak memory of a windowed race: the game itself started for a 40 s bot race at 1280x720 and
// quality 1, its peak resident set read when it exits. A process of its own, because the
// driver's share (shader compilers, rasteriser threads, the window's buffers) is most of it and
// only a fresh process shows it whole. Needs a display, as the windowed frame benchmarks do.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
// resident set in KiB, or -1 when it could not be run or did not end well.
long PeakResidentKb(const std::vector<std::string>& args, const std::string& script) {
    int in[2];
    if (pipe(in) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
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
    if (wait4(pid, &status, 0, &usage) != pid || !sent || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void BM_RacePeakMemory(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const int scene = int(state.range(0));
    const std::string seed = std::to_string(state.range(1));
    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("zorvex_bench_prefs_" + std::to_string(getpid()) + ".json");
    long peak = -1;
    for (auto _ : state) {
        std::filesystem::remove(prefs);
        peak = PeakResidentKb({ZORVEX_GAME_BINARY, "--width", "1280", "--height", "720", "--quality", "1",
                               "--seed", seed, "--prefs", prefs.string(), "--scene", std::to_string(scene),
                               "--bot", "--automation"},
                              "wait 40\nquit\n");
    }
    std::error_code ignored;
    std::filesystem::remove(prefs, ignored);
    if (peak < 0) {
        state.SkipWithError("the game did not run to the end");
        return;
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["peak_MB"] = double(peak) * 1024.0 / 1e6;
    state.SetLabel(scene == 3 ? "night" : "day");
}

} // namespace

BENCHMARK(BM_RacePeakMemory)
    ->ArgsProduct({{2, 3}, {5, 11, 23}})
    ->ArgNames({"scene", "seed"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
