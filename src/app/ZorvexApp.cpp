#include "app/ZorvexApp.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "app/Bot.h"
#include "app/BotCommand.h"
#include "app/CommandLine.h"
#include "app/FocusPause.h"
#include "app/RaceSummary.h"
#include "content/BuildList.h"
#include "content/sounds/GeneratedSounds.h"
#include "platform/app/Automation.h"
#include "platform/app/Backends.h"
#include "platform/app/CoreCommands.h"
#include "platform/app/MainLoop.h"
#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/FreedMemory.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"

namespace zx {

namespace {

// Over-long lines are answered with an error and skipped, never buffered without bound.
constexpr size_t kMaxLineBytes = 4096;

bool ReadLine(std::FILE* in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < kMaxLineBytes)
            line.push_back(char(c));
        else
            tooLong = true;
    }
    return any;
}

// A variable that is set but empty counts as missing. Naming an SDL video driver is enough by
// itself, since some drivers need no display server.
bool HasDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* s = std::getenv(v); s && *s) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

// Text that is a number to its last character is a build index, anything else a scene name: "2"
// gives 2 if the list is that long, an index outside the list gives -1, and "2x" is looked up as a
// name.
int ResolveScene(const pf::Engine& engine, const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (end && *end == '\0') return n >= 0 && n < engine.sceneCount() ? int(n) : -1;
    return engine.SceneIndex(text);
}

} // namespace

int RunZorvex(int argc, char** argv) {
    pf::MapLargeBlocksOnTheirOwn();
    Options o;
    if (auto exitCode = ParseCommandLine(argc, argv, o, std::cout, std::cerr)) return *exitCode;

    if (!o.headless && !HasDisplay()) {
        std::fprintf(
            stderr,
            "zorvex: no display found (DISPLAY is not set); run with --headless, or under xvfb-run\n");
        return 2;
    }
    if (o.headless) {
        // OpenAL Soft opens no device without a sound card unless told to use its null output.
        setenv("ALSOFT_DRIVERS", "null", 0);
    }

    pf::Prefs::SetBackend(
        pf::OpenPrefsFile(o.prefs.empty() ? pf::DefaultPrefsPath() : std::filesystem::path(o.prefs)));
    if (o.seed) pf::Random::InitState(*o.seed);

    auto engineOwner = std::make_unique<pf::Engine>();
    pf::Engine& engine = *engineOwner;
    pf::Screen::SetSize(o.width, o.height);
    pf::VideoOptions video{o.headless, o.width, o.height, o.fullscreen, o.quality, true};
    auto videoModule = pf::CreateVideoModule(video);
    if (!videoModule) return 3;
    engine.AddModule(std::move(videoModule));
    InstallGame(engine, o.headless);
    SetRunSelection(o.mode, o.car);
    WatchRaceSummaries();
    PauseRacesOnFocusLoss();
    // A bot run with a time or frame limit keeps racing until the limit; otherwise one run is the job.
    const bool oneRun = o.bot && !o.seconds && !o.frames;
    if (o.bot) EnableBot(engine, !oneRun);
    int start = ResolveScene(engine, o.scene);
    if (start < 0) {
        std::fprintf(stderr, "zorvex: no scene '%s' in the build list\n", o.scene.c_str());
        return 2;
    }

    const double fixedDt = o.fixedDt ? *o.fixedDt : (o.headless || o.automation ? 1.0 / 60.0 : 0.0);
    engine.LoadSceneImmediate(start);

    // Registered for every run: a host that drives the game from outside (a browser page's tests)
    // calls them between frames; the desktop only reads them from standard input below.
    pf::RegisterCoreCommands(fixedDt > 0 ? fixedDt : 1.0 / 60.0);
    RegisterBotCommand(engine);
    pf::Automation::Register("quit", [&engine](std::string_view) {
        engine.Quit();
        return nlohmann::json::object();
    });
    if (o.automation) {
        std::string line;
        bool tooLong = false;
        while (!engine.quitRequested() && ReadLine(stdin, line, tooLong)) {
            std::string answer = tooLong ? R"({"ok":false,"error":"line longer than 4096 bytes"})"
                                         : pf::Automation::Execute(line);
            std::fputs(answer.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
        return 0;
    }

    const double screenshotAt = o.screenshot.empty() ? -1.0 : (o.screenshotAt >= 0 ? o.screenshotAt : 1.0);
    // What the frames need lives on the heap: in the browser this function never returns, and
    // its stack frame is gone once the page's frame callback takes over.
    struct Run {
        Options o;
        std::unique_ptr<pf::Engine> engine;
        double fixedDt, screenshotAt;
        bool oneRun;
        long long frame = 0;
        int exitCode = 0;
    };
    auto run =
        std::make_shared<Run>(Run{std::move(o), std::move(engineOwner), fixedDt, screenshotAt, oneRun});
    pf::RunMainLoop([run] {
        Run& r = *run;
        const Options& o = r.o;
        pf::Engine& engine = *r.engine;
        if (engine.quitRequested()) return false;
        if (r.fixedDt > 0)
            engine.Frame(r.fixedDt);
        else
            engine.Frame();
        ++r.frame;
        auto takeScreenshot = [&] {
            bool ok = pf::SaveScreenshot(o.screenshot);
            if (!ok) pf::Log::Error("App", "Could not write the screenshot " + o.screenshot);
            r.exitCode = ok ? 0 : 4;
            return false;
        };
        if (r.screenshotAt >= 0 && pf::Time::unscaledTime() >= r.screenshotAt) return takeScreenshot();
        bool finishedRun = false;
        while (auto summary = TakeRaceSummary()) {
            std::printf("%s\n", summary->c_str());
            finishedRun = true;
        }
        std::fflush(stdout);
        if (r.oneRun && finishedRun) return false;
        if ((o.frames && r.frame >= *o.frames) || (o.seconds && pf::Time::unscaledTime() >= *o.seconds)) {
            if (o.bot)
                if (auto summary = CurrentRaceSummary()) std::printf("%s\n", summary->c_str());
            // A run cut short by --frames or --seconds still owes the screenshot it was asked for.
            if (r.screenshotAt >= 0) {
                pf::Log::Info("App",
                              "the run ended before --screenshot-at; the screenshot shows its last frame");
                return takeScreenshot();
            }
            return false;
        }
        return true;
    });
    return run->exitCode;
}

} // namespace zx
