// Runs the real binary under --automation, as the end-to-end tests of later screens do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What one run left behind: its output lines parsed as JSON, in the order printed, and the wait
// status from pclose, which stays -1 if the process could not be started.
struct Session {
    std::vector<json> answers;
    int status = -1;
};

// Feeds `script` to the program's standard input from a temporary file and blocks until it exits,
// so a script should end in quit. The pid in the file name keeps test processes running side by
// side apart.
Session RunZorvex(const std::string& script, const std::string& args) {
    fs::path input = fs::temp_directory_path() / ("zorvex-script-" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the shell opens it.
    std::ofstream(input) << script;
    // Log text on stderr is dropped, because each line left on stdout has to parse as JSON.
    std::string cmd = std::string(ZORVEX_BINARY) + " --headless --automation " + args + " < " +
                      input.string() + " 2>/dev/null";
    Session run;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[65536];
    // One fgets call is taken as one answer. A line that doesn't fit the buffer would arrive in
    // pieces and make json::parse throw.
    while (p && std::fgets(buf, sizeof buf, p))
        run.answers.push_back(json::parse(buf));
    run.status = p ? pclose(p) : -1;
    fs::remove(input);
    return run;
}

// Gives each test its own preference store in a scratch directory. Runs that pass `prefs` share
// that store, which is how a test imitates restarting the game.
class AutomationSession : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zorvex-e2e-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        prefs = "--prefs " + (dir / "prefs.sqlite").string();
    }
    // Removes the whole directory, so copies of the store put aside during a test go too.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string prefs;
};

// The answers are checked by their position in the script, so inserting or removing a command
// shifts every index after it.
TEST_F(AutomationSession, EveryCommandAnswersInOrderAndBadLinesAreErrors) {
    // An overlong line must cost one error answer and leave the following quit readable.
    std::string longLine(5000, 'a');
    Session r = RunZorvex("scene\n"
                          "frames 30\n"
                          "frames -1\n"
                          "frames ten\n"
                          "wait 0.5\n"
                          "timescale 0.5\n"
                          "wait 0.5\n"
                          "wait-real 1\n"
                          "timescale 1\n"
                          "find TestTrack\n"
                          "find No/Such/Thing\n"
                          "objects\n"
                          "pref set-string Name Ana  Maria ș\n"
                          "pref set-int Currency 42\n"
                          "pref set-float MusicVolume 0.25\n"
                          "pref set-int Currency 1.5\n"
                          "pref get Currency\n"
                          "pref delete Currency\n"
                          "pref get Currency\n"
                          "load MainMenu\n"
                          "load 999\n"
                          "scene\n"
                          "fly away\n" +
                              longLine + "\n" + "quit\n" + "scene\n",
                          "--scene TestTrack " + prefs);
    // Refused commands don't change the exit status: a script with several bad lines still ends
    // with 0.
    ASSERT_EQ(r.status, 0);
    // The script has 26 lines, but the scene after quit is never answered.
    ASSERT_EQ(r.answers.size(), 25u) << "one answer per line up to quit";
    auto ok = [&](size_t i) { return r.answers[i].value("ok", false); };
    EXPECT_EQ(r.answers[0]["name"], "TestTrack");
    EXPECT_EQ(r.answers[1]["frame"], 30);
    EXPECT_FALSE(ok(2));
    EXPECT_FALSE(ok(3));
    // The 30 frames took 0.5 s and the wait adds 0.5 s; the two refused frames commands between
    // them add nothing.
    EXPECT_NEAR(r.answers[4]["time"].get<double>(), 1.0, 1e-6);
    // Half speed: half a game second takes a whole second of frames.
    EXPECT_NEAR(r.answers[6]["time"].get<double>(), 1.5, 1e-6);
    // 30 frames, then 30 for the first wait, then 60 for the half-speed one. The real-time wait
    // below ignores the time scale and adds 60 more, giving 180.
    EXPECT_EQ(r.answers[6]["frame"], 120);
    EXPECT_EQ(r.answers[7]["frame"], 180);
    EXPECT_EQ(r.answers[9]["active"], true);
    EXPECT_FALSE(ok(10));
    EXPECT_NE(std::find(r.answers[11]["children"].begin(), r.answers[11]["children"].end(), "TestTrack"),
              r.answers[11]["children"].end());
    // The value is the rest of the line, with its double space and non-ASCII letter intact.
    EXPECT_EQ(r.answers[12]["value"], "Ana  Maria ș");
    EXPECT_EQ(r.answers[13]["value"], 42);
    EXPECT_EQ(r.answers[14]["type"], "float");
    EXPECT_FALSE(ok(15));
    // Still 42: the refused 1.5 was neither rounded nor stored.
    EXPECT_EQ(r.answers[16]["value"], 42);
    EXPECT_EQ(r.answers[18]["present"], false);
    EXPECT_EQ(r.answers[19]["name"], "MainMenu");
    EXPECT_FALSE(ok(20));
    // Asked after the refused load of 999, which must not replace the scene loaded before it.
    EXPECT_EQ(r.answers[21]["index"], 1);
    EXPECT_FALSE(ok(22));
    EXPECT_FALSE(ok(23));
    EXPECT_TRUE(ok(24));
}

TEST_F(AutomationSession, ProgressSurvivesARestartAndACorruptStoreIsKeptAside) {
    Session first =
        RunZorvex("pref set-int Currency 1234\npref set-string XOptionsLanguage Română\nquit\n", prefs);
    ASSERT_EQ(first.status, 0);
    // A new process on the same file, so these values can only come from disk.
    Session second = RunZorvex("pref get Currency\npref get XOptionsLanguage\nquit\n", prefs);
    ASSERT_EQ(second.answers.size(), 3u);
    EXPECT_EQ(second.answers[0]["value"], 1234);
    EXPECT_EQ(second.answers[1]["value"], "Română");

    // Overwrites the store with bytes that are no database. The length matters: the kept copy is
    // recognised by it below.
    std::ofstream(dir / "prefs.sqlite", std::ios::trunc) << std::string(8192, '\x7f');
    Session third = RunZorvex("scene\npref get Currency\nquit\n", prefs);
    ASSERT_EQ(third.status, 0);
    ASSERT_EQ(third.answers.size(), 3u);
    // The game still starts and exits normally, but with an empty store.
    EXPECT_EQ(third.answers[1]["present"], false);
    // Counts copies that have the expected name prefix and the full 8192 bytes, so a truncated
    // copy would not pass.
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0 &&
            fs::file_size(e.path()) == 8192)
            ++kept;
    EXPECT_EQ(kept, 1);
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoAndStops) {
    // Clears the display variables for this one command only, and joins stderr to the pipe so the
    // message is caught wherever it is printed.
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(ZORVEX_BINARY) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512] = {0};
    std::string out;
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    int status = p ? pclose(p) : -1;
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one clear line";
}

// Without a sound card the sound libraries used to print about ten lines of ALSA errors before the
// game's own line; only that line is left. Needs a display (the windowed run opens the device).
TEST(CommandLine, WithoutASoundDeviceOneClearLineSaysSo) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    // Skips only when the list names a card. A missing or empty list counts as no sound card, and
    // the test goes on.
    if (cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound card";
    // This test has no fixture directory, so it names its own store and removes it afterwards.
    const fs::path store =
        fs::temp_directory_path() / ("zorvex-sound-" + std::to_string(::getpid()) + ".sqlite");
    std::string cmd =
        std::string(ZORVEX_BINARY) + " --scene 0 --frames 3 --prefs " + store.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[1024] = {0};
    std::string out;
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    // The exit status is not looked at; this test is about the printed text.
    if (p) pclose(p);
    fs::remove(store);
    EXPECT_NE(out.find("No sound device"), std::string::npos) << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    EXPECT_EQ(out.find("AL lib:"), std::string::npos) << out;
}

} // namespace
