// Draws the front end in a real window (Xvfb in CI) through the binary, as a player walks through
// it: the welcome and language panels, the main menu, three cars of the garage, the mode and
// location menus and the loading screen, at 16:9, 19.5:9 and 4:3, in a short and a long language.
// The frames go to $ZORVEX_SCREENSHOT_DIR (default /tmp) for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/render/PngFile.h"

namespace fs = std::filesystem;

namespace {

// A screenshot as read back: what a person would see, reduced to what a check can hold it to.
struct Screen {
    int w = 0, h = 0;
    std::vector<uint8_t> px; // RGBA

    // Shades in use, each channel cut to six bits: a drawn screen has many, a flat fill one.
    size_t Shades() const {
        std::vector<bool> seen(1u << 18);
        size_t n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            uint32_t k =
                (uint32_t(px[i] >> 2) << 12) | (uint32_t(px[i + 1] >> 2) << 6) | uint32_t(px[i + 2] >> 2);
            if (!seen[k]) seen[k] = true, ++n;
        }
        return n;
    }
    // The share of pixels that differ clearly from `other`'s (of the same size).
    double Differs(const Screen& other) const {
        size_t n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (std::abs(px[i] - other.px[i]) + std::abs(px[i + 1] - other.px[i + 1]) +
                    std::abs(px[i + 2] - other.px[i + 2]) >
                24)
                ++n;
        return double(n) / double(px.size() / 4);
    }
};

class FrontEndScreens : public ::testing::TestWithParam<std::tuple<int, int, const char*>> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (run under xvfb-run to draw the screens)";
        dir = fs::temp_directory_path() / ("zorvex-screens-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const char* out = std::getenv("ZORVEX_SCREENSHOT_DIR");
        shots = out ? out : "/tmp";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Shot(const std::string& screen) const {
        auto [w, h, language] = GetParam();
        return (shots / ("frontend_" + screen + "_" + language + "_" + std::to_string(w) + "x" +
                         std::to_string(h) + ".png"))
            .string();
    }
    // Runs the script in a window of the parameter's size; the number of failed answers (-1: no run).
    int Run(const std::string& script, const std::string& prefs) {
        auto [w, h, language] = GetParam();
        const fs::path input = dir / "script.txt";
        std::ofstream(input) << script;
        const std::string cmd = std::string(ZORVEX_BINARY) + " --width " + std::to_string(w) + " --height " +
                                std::to_string(h) + " --automation --prefs " + (dir / prefs).string() +
                                " < " + input.string() + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        int failed = 0, answers = 0;
        char buf[65536];
        while (std::fgets(buf, sizeof buf, p)) {
            ++answers;
            if (!nlohmann::json::parse(buf).value("ok", false)) ++failed;
        }
        pclose(p);
        return answers ? failed : -1;
    }

    fs::path dir, shots;
};

TEST_P(FrontEndScreens, DrawsEveryScreen) {
    const char* language = std::get<2>(GetParam());
    // First start: welcome, then the language panel three seconds in.
    ASSERT_EQ(
        Run("frames 40\nscreenshot " + Shot("welcome") + "\nwait 3.3\nscreenshot " + Shot("language") + "\n",
            "first.sqlite"),
        0);
    // A player with coins, in the chosen language (set once the start-up scene has stored its own).
    std::string s = std::string("frames 1\npref set-string XOptionsLanguage ") + language +
                    "\npref set-int XTutorialState 2\npref set-int Currency 48250\nload 1\nwait 1.5\n" +
                    "screenshot " + Shot("menu") + "\n";
    const char* next = "tap Canvas/Down Bar/Car Selection/Next\nframes 3\n";
    s += std::string(next) + "wait 1\nscreenshot " + Shot("car1") + "\n";
    for (int i = 0; i < 4; ++i)
        s += next;
    s += "wait 1\nscreenshot " + Shot("car5") + "\n";
    s += "tap Canvas/Down Bar/Car Selection/Previous\nframes 3\nwait 1\nscreenshot " + Shot("car4") + "\n";
    s += "tap Canvas/Main Menu/Play\nframes 3\nwait 0.5\nscreenshot " + Shot("modes") + "\n";
    s += "tap Canvas/Mode Selection/One Way\nframes 3\nwait 0.5\nscreenshot " + Shot("locations") + "\n";
    s += "tap Canvas/Location Selection/Location 2\nframes 2\nscreenshot " + Shot("loading") + "\n";
    ASSERT_EQ(Run(s, "player.sqlite"), 0);
    // Each screen is drawn at the window's size with a real picture on it, and each step of the walk
    // shows something new: a frame that failed to draw, or did not change, fails here.
    const int w = std::get<0>(GetParam()), h = std::get<1>(GetParam());
    Screen previous;
    for (const char* screen :
         {"welcome", "language", "menu", "car1", "car5", "car4", "modes", "locations", "loading"}) {
        Screen shot;
        ASSERT_TRUE(pf::ReadPngRgba(Shot(screen), shot.w, shot.h, shot.px)) << screen << " was not written";
        ASSERT_EQ(shot.w, w) << screen;
        ASSERT_EQ(shot.h, h) << screen;
        EXPECT_GT(shot.Shades(), 150u) << screen << " is nearly a flat fill";
        if (!previous.px.empty()) {
            EXPECT_GT(shot.Differs(previous), 0.01) << screen << " looks like the screen before";
        }
        previous = std::move(shot);
    }
}

std::string ScreenName(const ::testing::TestParamInfo<std::tuple<int, int, const char*>>& info) {
    const auto& [w, h, language] = info.param;
    return std::string(language) + "_" + std::to_string(w) + "x" + std::to_string(h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrontEndScreens,
                         ::testing::Values(std::make_tuple(1280, 720, "English"),
                                           std::make_tuple(2400, 1080, "German"),
                                           std::make_tuple(1024, 768, "Russian"),
                                           std::make_tuple(1280, 720, "Korean")),
                         ScreenName);

} // namespace
