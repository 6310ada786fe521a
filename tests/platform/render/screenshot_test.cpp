// The showcase drawn in a real window: run the game binary, take screenshots, check they show a
// lit scene. Needs an X server (DISPLAY) or SDL's offscreen driver; skipped otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/PngFile.h"

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    // Mean of a square patch, per channel.
    void Mean(int cx, int cy, int r, float out[3]) const {
        out[0] = out[1] = out[2] = 0;
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x, ++n)
                for (int c = 0; c < 3; ++c)
                    out[c] += at(x, y)[c];
        for (int c = 0; c < 3; ++c)
            out[c] /= float(n);
    }
    float Luma() const {
        double s = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            s += 0.3 * px[i] + 0.59 * px[i + 1] + 0.11 * px[i + 2];
        return float(s / double(px.size() / 4));
    }
    size_t DistinctColours() const {
        std::vector<bool> seen(1u << 18);
        size_t n = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            uint32_t k =
                (uint32_t(px[i] >> 2) << 12) | (uint32_t(px[i + 1] >> 2) << 6) | uint32_t(px[i + 2] >> 2);
            if (!seen[k]) seen[k] = true, ++n;
        }
        return n;
    }
};

std::string Sh(const std::string& s) {
    return "'" + s + "'";
}

class ShowcaseScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test and process: CTest runs the cases of this file side by side.
        _dir = std::filesystem::path(::testing::TempDir()) /
               ("zorvex_screens_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
        const char* display = std::getenv("DISPLAY");
        if (!(display && *display)) _env = "SDL_VIDEODRIVER=offscreen ";
        // In sanitizer builds: the graphics driver a window loads leaks at exit and is unloaded
        // before the leak report, which would fail the run. The headless tests check the game's own.
        _env += "ASAN_OPTIONS=detect_leaks=0 ";
    }
    // Runs the game with automation lines on standard input; the exit status.
    int Run(const std::string& lines, const std::string& extra = "") {
        std::string script = (_dir / "commands.txt").string();
        if (FILE* f = std::fopen(script.c_str(), "w")) {
            std::fputs(lines.c_str(), f);
            std::fclose(f);
        }
        std::string cmd = _env + Sh(ZORVEX_BINARY) + " --scene Showcase --width 1280 --height 720 " + extra +
                          " < " + Sh(script) + " > " + Sh((_dir / "out.txt").string()) + " 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // A number of every `render-stats` reply in the output, in order.
    std::vector<int> Counts(const std::string& key) {
        std::vector<int> out;
        if (FILE* f = std::fopen((_dir / "out.txt").string().c_str(), "r")) {
            char line[4096];
            const std::string field = "\"" + key + "\":";
            while (std::fgets(line, sizeof line, f))
                if (const char* at = std::strstr(line, field.c_str()))
                    out.push_back(std::atoi(at + field.size()));
            std::fclose(f);
        }
        return out;
    }
    bool OutputHas(const std::string& text) {
        bool found = false;
        if (FILE* f = std::fopen((_dir / "out.txt").string().c_str(), "r")) {
            char line[4096];
            while (!found && std::fgets(line, sizeof line, f))
                found = std::strstr(line, text.c_str()) != nullptr;
            std::fclose(f);
        }
        return found;
    }
    Image Load(const std::string& name) {
        Image img;
        EXPECT_TRUE(pf::ReadPngRgba((_dir / name).string(), img.w, img.h, img.px))
            << name << " was not written";
        return img;
    }
    std::filesystem::path _dir;
    std::string _env;
};

TEST_F(ShowcaseScreenshot, ShowsALitFoggedSceneByDayAndNight) {
    std::string day = (_dir / "day.png").string(), night = (_dir / "night.png").string();
    std::filesystem::remove(day);
    std::filesystem::remove(night);
    int rc = Run("render-ui off\nframes 3\nscreenshot " + day + "\nshowcase night\nframes 2\nscreenshot " +
                     night + "\nquit\n",
                 "--automation --quality 2");
    if (!std::filesystem::exists(day) && rc != 0) {
        GTEST_SKIP() << "no window could be opened (no X server, and SDL's offscreen driver gave no GL); "
                        "run under xvfb-run -a -s \"-screen 0 1280x720x24\" to include this test";
    }
    Image d = Load("day.png"), n = Load("night.png");
    ASSERT_EQ(d.w, 1280);
    ASSERT_EQ(d.h, 720);
    ASSERT_EQ(n.w, 1280);

    EXPECT_GT(d.DistinctColours(), 800u) << "a lit, textured scene has many shades, not a flat fill";
    float sky[3], road[3], horizon[3];
    d.Mean(640, 20, 6, sky);
    d.Mean(300, 690, 6, road);
    EXPECT_GT(sky[2], sky[0] + 20) << "the day sky at the top is blue";
    EXPECT_LT(road[0] + road[1] + road[2], sky[0] + sky[1] + sky[2]) << "the road is darker than the sky";
    // Fog: far away, the road meets the sky in the fog colour instead of a hard edge.
    d.Mean(560, 318, 2, horizon);
    EXPECT_GT(horizon[0] + horizon[1] + horizon[2], road[0] + road[1] + road[2] + 60)
        << "distant road fogged";

    EXPECT_LT(n.Luma(), d.Luma() * 0.5f) << "night is much darker than day";
    EXPECT_GT(n.DistinctColours(), 400u);
    // Stars: points far brighter than the dark sky around them, in the upper sky only by night.
    auto stars = [](const Image& img) {
        int count = 0;
        for (int y = 4; y < 200; ++y)
            for (int x = 4; x < img.w - 4; ++x) {
                const int b = img.at(x, y)[2];
                if (b > 150 && b > img.at(x - 4, y)[2] + 80 && b > img.at(x + 4, y)[2] + 80 &&
                    b > img.at(x, y - 4)[2] + 80 && b > img.at(x, y + 4)[2] + 80)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(stars(n), 10) << "a night sky with stars";
    EXPECT_EQ(stars(d), 0) << "no stars by day";
}

// Opaque panels keep the scene from being drawn behind them; everywhere else the scene must come
// out exactly as it does without the interface, at full resolution and scaled up alike.
TEST_F(ShowcaseScreenshot, PanelsHideOnlyWhatTheyCover) {
    for (int quality : {0, 1}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        std::string bare = (_dir / "bare.png").string(), full = (_dir / "full.png").string();
        std::filesystem::remove(bare);
        std::filesystem::remove(full);
        // A night frame in between leaves other colours in the buffers, so a pixel the scene
        // wrongly skips shows up instead of keeping the bare frame's colour.
        std::string night = (_dir / "night.png").string();
        int rc = Run("frames 3\nrender-ui off\nscreenshot " + bare +
                         "\nrender-stats\nshowcase night\nscreenshot " + night +
                         "\nshowcase day\nrender-ui on\nscreenshot " + full + "\nrender-stats\nquit\n",
                     "--automation --quality " + std::to_string(quality));
        if (!std::filesystem::exists(bare) && rc != 0)
            GTEST_SKIP() << "no window could be opened (see above)";
        Image a = Load("bare.png"), b = Load("full.png");
        ASSERT_EQ(a.w, 1280);
        ASSERT_EQ(b.w, 1280);
        // Clear of every widget: above the cards, between them, below them. The cards span about
        // 94..654 px down, the top bar and the badge reach to 72 and 678; a flipped or shifted
        // occluder would reach into one of these.
        struct Box {
            int x0, y0, x1, y1;
        };
        int differing = 0;
        for (Box box : {Box{30, 74, 560, 90}, Box{600, 100, 810, 590}, Box{0, 680, 1280, 720}})
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x)
                    for (int c = 0; c < 3; ++c)
                        differing += a.at(x, y)[c] != b.at(x, y)[c];
        EXPECT_EQ(differing, 0) << "the scene changed where no widget covers it";
        float inA[3], inB[3];
        a.Mean(300, 380, 8, inA);
        b.Mean(300, 380, 8, inB);
        EXPECT_GT(std::abs(inA[0] - inB[0]) + std::abs(inA[1] - inB[1]) + std::abs(inA[2] - inB[2]), 30.0f)
            << "a card covers the middle of the left half";
        // What lies wholly behind a card is not drawn at all.
        std::vector<int> triangles = Counts("triangles");
        ASSERT_EQ(triangles.size(), 2u);
        EXPECT_LT(triangles[1] * 10, triangles[0] * 9) << "the bare frame drew " << triangles[0];
    }
}

// The interface is kept in a layer of its own and drawn again only where it changed: a still
// screen costs next to nothing, and a change still shows at once.
TEST_F(ShowcaseScreenshot, OnlyWhatChangesIsDrawnAgain) {
    std::string on = (_dir / "on.png").string(), off = (_dir / "off.png").string();
    std::filesystem::remove(on);
    // Then a night frame: stars, halos and lamps are drawn around the panels too. Last, the night
    // at the lowest quality, whose scene is drawn at half size and laid around the panels.
    const std::string night = (_dir / "night_kept.png").string(),
                      wholeNight = (_dir / "night_whole.png").string();
    const std::string low = (_dir / "low_kept.png").string(), wholeLow = (_dir / "low_whole.png").string();
    auto commands = [&](const std::string& still, const std::string& changed, const std::string& dark,
                        const std::string& scaled) {
        return "frames 5\nrender-stats\nscreenshot " + still +
               "\ntap ShowcaseUI/Controls/Music\nframes 2\nscreenshot " + changed +
               "\nshowcase night\nframes 3\nscreenshot " + dark +
               "\nquality 0\nframes 3\nrender-stats\nscreenshot " + scaled + "\nquit\n";
    };
    int rc = Run(commands(on, off, night, low), "--automation --quality 1");
    if (!std::filesystem::exists(on) && rc != 0) GTEST_SKIP() << "no window could be opened (see above)";
    std::vector<int> redrawn = Counts("uiRedrawnPixels");
    ASSERT_EQ(redrawn.size(), 2u);
    EXPECT_GE(redrawn[0], 0) << "the interface has no layer of its own here";
    EXPECT_LT(redrawn[0], 1280 * 720 / 10) << "a still screen (but for the badge's loop) is not drawn again";
    // The music toggle's tick goes when it is tapped off.
    Image a = Load("on.png"), b = Load("off.png");
    float tickOn[3], tickOff[3];
    a.Mean(877, 420, 10, tickOn);
    b.Mean(877, 420, 10, tickOff);
    EXPECT_GT(tickOn[1] - tickOff[1], 20.0f) << "the tick is still drawn after the toggle went off";

    // A window that keeps its last picture still shows the panels: they are not copied again, and
    // the frames come out exactly as when every frame is laid whole.
    std::vector<int> copied = Counts("uiCopiedPixels");
    ASSERT_EQ(copied.size(), 2u);
    const bool kept = OutputHas("presenting keeps the back buffer");
    if (kept) {
        EXPECT_LT(copied[0], 1280 * 720 / 100) << "a still screen's panels are copied again";
        EXPECT_LT(copied[1], 1280 * 720 / 100) << "a scene drawn at half size is laid over the panels";
    }
    std::string wholeOn = (_dir / "whole_on.png").string(), wholeOff = (_dir / "whole_off.png").string();
    _env += "ZORVEX_KEEP_PICTURE=0 ";
    Run(commands(wholeOn, wholeOff, wholeNight, wholeLow), "--automation --quality 1");
    copied = Counts("uiCopiedPixels");
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_GT(copied[0], 1280 * 720 / 4) << "laid whole, the panels are copied every frame";
    Image c = Load("whole_on.png"), e = Load("whole_off.png");
    EXPECT_TRUE(a.px == c.px) << "the still screen differs from the one laid whole";
    EXPECT_TRUE(b.px == e.px) << "the changed screen differs from the one laid whole";
    EXPECT_TRUE(Load("night_kept.png").px == Load("night_whole.png").px)
        << "the night screen differs from the one laid whole";
    EXPECT_TRUE(Load("low_kept.png").px == Load("low_whole.png").px)
        << "the half-size scene's screen differs from the one laid whole";
}

TEST_F(ShowcaseScreenshot, CommandLineScreenshotIncludesTheInterface) {
    std::string shot = (_dir / "cli.png").string();
    std::filesystem::remove(shot);
    int rc = Run("", "--screenshot " + Sh(shot) + " --screenshot-at 0.1");
    if (!std::filesystem::exists(shot) && rc != 0) GTEST_SKIP() << "no window could be opened (see above)";
    EXPECT_EQ(rc, 0);
    Image img = Load("cli.png");
    EXPECT_EQ(img.w, 1280);
    EXPECT_GT(img.DistinctColours(), 800u);
}

} // namespace
