// A new player's whole first session in the real binary, driven through the automation protocol by
// the captions on screen, as a player picks buttons: language, welcome, menu, tutorial run, the
// reward, buying a second car, a one-way race played by the autopilot, and its record in the menu.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "session/VX_API.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// One `zorvex --headless --automation` process, spoken to a line at a time.
class Zorvex {
public:
    explicit Zorvex(const fs::path& prefs) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), STDERR_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string prefsArg = prefs.string();
            execl(ZORVEX_BINARY, ZORVEX_BINARY, "--headless", "--automation", "--seed", "7", "--prefs",
                  prefsArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    ~Zorvex() {
        if (in_) {
            std::fputs("quit\n", in_);
            std::fclose(in_);
        }
        if (out_) std::fclose(out_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    /// Sends one command and returns its answer; a dead process answers `{"ok":false}`.
    json Send(const std::string& command) {
        if (!in_ || !out_) return json{{"ok", false}, {"error", "no process"}};
        std::fprintf(in_, "%s\n", command.c_str());
        std::fflush(in_);
        std::string line;
        char buf[8192];
        while (std::fgets(buf, sizeof buf, out_)) {
            line += buf;
            if (!line.empty() && line.back() == '\n') break;
        }
        if (line.empty()) return json{{"ok", false}, {"error", "process ended"}};
        return json::parse(line);
    }
    /// Sends a command that must succeed.
    json Ok(const std::string& command) {
        json a = Send(command);
        EXPECT_TRUE(a.value("ok", false)) << command << " -> " << a.dump();
        return a;
    }
    /// Taps the button with this caption and lets the press and release run.
    void TapText(const std::string& caption) {
        Ok("tap-text " + caption);
        Ok("frames 2");
    }
    /// The text shown at `path` among the active texts, or "" when none is shown there.
    std::string TextAt(const std::string& path) {
        const json answer = Ok("texts");
        for (const json& t : answer["texts"])
            if (t.value("path", "") == path) return t.value("text", "");
        return "";
    }
    bool Shows(const std::string& text) {
        const json answer = Ok("texts");
        for (const json& t : answer["texts"])
            if (t.value("text", "") == text) return true;
        return false;
    }
    int Scene() { return Ok("scene").value("index", -1); }
    /// Runs real seconds in steps until `done` holds, at most `limit` seconds.
    template <class Done>
    bool RunUntil(Done done, double limit, double step = 1.0) {
        for (double t = 0; t < limit; t += step) {
            if (done()) return true;
            Ok("wait-real " + std::to_string(step));
        }
        return done();
    }
    /// A stored int as the game reads it: 0 when absent.
    int PrefInt(const std::string& key) {
        const json a = Ok("pref get " + key);
        return a.value("present", false) ? a.value("value", -1) : 0;
    }
    bool GameOver() { return Send("get @player VX_PlayerHandler gameOver").value("value", false); }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

class FirstSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN);
        dir = fs::temp_directory_path() / ("zorvex-first-session-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FirstSession, FromTheLanguageChoiceToTheRecordOfTheFirstRealRace) {
    Zorvex game(dir / "prefs.sqlite");
    ASSERT_EQ(game.Scene(), 0);

    // Welcome first, then the language panel; choosing moves on to the garage.
    EXPECT_TRUE(game.Shows("WELCOME TO ZORVEX!"));
    game.Ok("wait 3.1");
    EXPECT_FALSE(game.Shows("WELCOME TO ZORVEX!"));
    game.TapText("English");
    EXPECT_EQ(game.Ok("pref get XOptionsLanguage").value("value", ""), "English");
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == 1; }, 10));

    // A new player: the tutorial car, no coins on show, and play leads into the tutorial.
    EXPECT_EQ(game.TextAt("Canvas/Down Bar/Car Selection/Vehicle Name"), "ZX TRAINER");
    EXPECT_FALSE(game.Ok("find Canvas/Coins").value("active", true));
    game.TapText("PLAY");
    game.TapText("START TUTORIAL");
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == 2; }, 10));
    EXPECT_EQ(game.PrefInt("SelectedPlayerCarIndex"), 26);

    // The tutorial overlay comes up in slow motion; its pages end with the play button.
    ASSERT_TRUE(game.RunUntil([&] { return game.Shows("NEXT"); }, 15));
    for (int page = 0; page < 3; ++page) game.TapText("NEXT");
    game.TapText("PLAY");
    EXPECT_FLOAT_EQ(game.Ok("timescale").value("timescale", 0.0f), 1.0f);

    // Flat out in the lane: sooner or later the traffic stops the car; a lane change now and then
    // keeps a clear lane from going on for ever.
    game.Ok("key Up down");
    bool crashed = false;
    for (int second = 0; second < 180 && !crashed; ++second) {
        if (second % 20 == 19) {
            const char* side = (second / 20) % 2 ? "Left" : "Right";
            game.Ok(std::string("key ") + side + " down");
            game.Ok("wait 0.4");
            game.Ok(std::string("key ") + side + " up");
        }
        game.Ok("wait-real 1");
        crashed = game.GameOver();
    }
    game.Ok("key Up up");
    ASSERT_TRUE(crashed) << "the tutorial run never ended";
    ASSERT_TRUE(game.RunUntil([&] { return game.Shows("TUTORIAL COMPLETE!"); }, 5));
    EXPECT_EQ(game.PrefInt("XTutorialState"), 0) << "the menu, not the race, marks the tutorial done";
    game.TapText("NEXT");
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == 1; }, 10));

    // Back in the garage: the reward panel, exactly 20000 coins, the first car on show.
    EXPECT_TRUE(game.Ok("find Canvas/Tutorial Finished").value("active", false));
    EXPECT_EQ(game.PrefInt("Currency"), 20000);
    EXPECT_EQ(game.PrefInt("XTutorialState"), 2);
    EXPECT_EQ(game.TextAt("Canvas/Coins/Amount"), "20000");
    game.TapText("NEXT");
    EXPECT_FALSE(game.Ok("find Canvas/Tutorial Finished").value("active", true));
    EXPECT_EQ(game.TextAt("Canvas/Down Bar/Car Selection/Vehicle Name"), "KESTREL GT");

    // Buy the fourth car of the list, 9000 coins, and select it.
    for (int i = 0; i < 3; ++i) {
        game.Ok("tap Canvas/Down Bar/Car Selection/Next");
        game.Ok("frames 2");
    }
    EXPECT_EQ(game.TextAt("Canvas/Down Bar/Car Selection/Vehicle Name"), "BRAMBLE 4X4");
    game.TapText("BUY FOR 9000");
    EXPECT_EQ(game.PrefInt("Currency"), 11000);
    EXPECT_TRUE(game.Ok("find Canvas/Down Bar/Car Selection/Owned Car/Select").value("active", false));
    game.TapText("SELECT");
    EXPECT_EQ(game.PrefInt("SelectedPlayerCarIndex"), 3);

    // A one-way race on the first location, played by the autopilot.
    const int tutorialRecord = game.PrefInt(VX_API::BestScoreKey(0));
    game.TapText("PLAY");
    EXPECT_EQ(game.TextAt("Canvas/Mode Selection/One Way/Record"), "RECORD " + std::to_string(tutorialRecord));
    game.TapText("ONE WAY");
    EXPECT_EQ(game.PrefInt("SelectedModeIndex"), 0);
    EXPECT_EQ(game.Ok("bot on").value("bot", false), true);
    game.TapText("DAY HIGHWAY");
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == 2; }, 10));
    EXPECT_TRUE(game.Ok("find Autopilot").value("active", false));
    ASSERT_TRUE(game.RunUntil([&] { return game.GameOver(); }, 600, 5)) << "the autopilot's run never ended";
    ASSERT_TRUE(game.RunUntil([&] { return game.Shows("MAIN MENU"); }, 5));
    const int record = game.PrefInt(VX_API::BestScoreKey(0));
    EXPECT_GE(record, tutorialRecord);
    EXPECT_GT(game.PrefInt("Currency"), 11000) << "the run paid coins";

    // Back to the menu: the mode menu shows the new record.
    game.TapText("MAIN MENU");
    ASSERT_TRUE(game.RunUntil([&] { return game.Scene() == 1; }, 10));
    EXPECT_EQ(game.TextAt("Canvas/Down Bar/Car Selection/Vehicle Name"), "BRAMBLE 4X4");
    game.TapText("PLAY");
    EXPECT_EQ(game.TextAt("Canvas/Mode Selection/One Way/Record"), "RECORD " + std::to_string(record));
}

} // namespace

namespace {

TEST_F(FirstSession, TheAutopilotSwitchTakesTheRaceScenesLoadedAfterItAndParksOnOff) {
    Zorvex game(dir / "prefs.sqlite");
    game.Ok("pref set-int XTutorialState 2");
    EXPECT_EQ(game.Ok("bot").value("bot", true), false);
    EXPECT_EQ(game.Ok("bot off").value("bot", true), false) << "off before on changes nothing";
    EXPECT_FALSE(game.Send("bot maybe").value("ok", true));

    game.Ok("load 2");
    EXPECT_FALSE(game.Send("find Autopilot").value("ok", true)) << "no autopilot before the switch";
    EXPECT_EQ(game.Ok("bot on").value("bot", false), true);
    game.Ok("load 2");
    EXPECT_TRUE(game.Ok("find Autopilot").value("active", false));
    game.Ok("bot off");
    EXPECT_FALSE(game.Ok("find Autopilot").value("active", true)) << "parked in the race under way";
    game.Ok("load 3");
    EXPECT_FALSE(game.Ok("find Autopilot").value("active", true)) << "and in the next one";
    game.Ok("bot on");
    EXPECT_TRUE(game.Ok("find Autopilot").value("active", false));
}

} // namespace
