// Drives the test car in the real binary through the automation protocol, as a player would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the binary once with the script as its standard input and returns one parsed JSON value per
// output line. The directory name holds the process id and the preferences file lives inside it,
// so parallel runs and stored player settings do not mix. If the process cannot be opened the list
// stays empty, which the caller notices by its length.
std::vector<json> RunZorvex(const std::string& script) {
    fs::path dir = fs::temp_directory_path() / ("zorvex-drive-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path input = dir / "script.txt";
    std::ofstream(input) << script;
    std::string cmd = std::string(ZORVEX_BINARY) + " --headless --automation --scene TestTrack --prefs " +
                      (dir / "prefs.sqlite").string() + " < " + input.string() + " 2>/dev/null";
    std::vector<json> answers;
    FILE* p = popen(cmd.c_str(), "r");
    // An answer has to fit in 65535 characters, since fgets would split a longer line and the
    // parse of the first piece would throw.
    char buf[65536];
    while (p && std::fgets(buf, sizeof buf, p))
        answers.push_back(json::parse(buf));
    // Closing waits for the program to end, so its files are no longer in use when the directory
    // is removed.
    if (p) pclose(p);
    fs::remove_all(dir);
    return answers;
}

TEST(TestTrackDrive, HeldThrottleRaisesTheSpeedAndSteeringMovesTheCar) {
    // The car is spawned when the scene starts, on its first frame.
    auto a = RunZorvex("frames 1\n"
                       "get @player DRV_CarControllerV3 speed\n"
                       "key Up down\n"
                       "wait 2\n"
                       "get @player DRV_CarControllerV3 speed\n"
                       "wait 3\n"
                       "get @player DRV_CarControllerV3 speed\n"
                       "key Right down\n"
                       "wait 0.5\n"
                       "key Right up\n"
                       "wait 2\n"
                       "get @player DRV_CarControllerV3 position\n"
                       "get @player DRV_CarControllerV3 heading\n");
    // Each of the 13 commands gives one answer, so command n is found at index n - 1: the speeds
    // at 1, 4 and 6, the position at 11 and the heading at 12. Adding a script line shifts these.
    ASSERT_EQ(a.size(), 13u);
    for (const auto& line : a)
        ASSERT_TRUE(line.value("ok", false)) << line.dump();
    float v0 = a[1]["value"], v2 = a[4]["value"], v5 = a[6]["value"];
    EXPECT_LT(v0, 1.0f);
    EXPECT_GT(v2, v0 + 10.0f);
    EXPECT_GT(v5, v2 + 20.0f);
    float x = a[11]["value"][0];
    EXPECT_GT(x, -1.75f + 1.0f) << "moved right from lane 1";
    float heading = a[12]["value"];
    EXPECT_NEAR(heading, 0.0f, 3.0f) << "straight again after the lane change";
}

} // namespace
