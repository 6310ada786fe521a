/*
 * Drives the interface through its states and saves a picture of each, checking only that the file
 * could be written. Open sets up the window once per test, Build makes a fresh race for a
 * background colour and tutorial state, and Shot names the file after the state and the size. The
 * test then sets figures and raises events by hand between the shots, so no real run has to be
 * played.
 */
#include <gtest/gtest.h>

#include "support/SystemLibraries.h"

#include <cstdlib>
#include <string>

#include "RaceUiFixture.h"
#include "content/race_ui/RaceInterface.h"
#include "platform/app/Backends.h"
#include "platform/app/Screen.h"
#include "platform/render/Camera.h"
#include "race_ui/VX_UIOptionsHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"

// Draws the race interface in a real window (Xvfb in CI) over a day sky and a night road colour,
// in each of its states and at a 16:9, a 19.5:9 and a 4:3 size, and writes the frames to
// $ZORVEX_SCREENSHOT_DIR (default /tmp) for a person to look at.
namespace {

// The parameter is the window's width and height in pixels.
class RaceInterfaceScreens : public zxtest::RaceUiFixture,
                             public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    DRV_Settings saved;
    // The display is checked before the base class starts anything, so a machine without an X
    // server skips the test.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (run under xvfb-run to draw the screens)";
        RaceUiFixture::SetUp();
        // The settings object is shared, so it is copied before the test changes it and TearDown
        // can write the copy back.
        saved = *DRV_Settings::Instance();
        DRV_Settings::Instance()->mobileControllerEnabled = true;
    }
    void TearDown() override {
        RaceUiFixture::TearDown();
        *DRV_Settings::Instance() = saved;
    }

    // Returns false when no video module can be created; the test then skips instead of failing.
    bool Open(int w, int h) {
        pf::Screen::SetSize(w, h);
        auto video = pf::CreateVideoModule(pf::VideoOptions{false, w, h, false, 1});
        if (!video) return false;
        engine->AddModule(std::move(video));
        engine->AddModule(pf::CreateUiModule());
        zxtest::KeepSystemLibrariesLoaded();
        return true;
    }
    void Build(pf::Color sky, int tutorialState) {
        // Stored before the scene is built, so the interface finds it when it starts.
        pf::Prefs::SetInt("XTutorialState", tutorialState);
        BuildRace([&](pf::Scene& s) {
            auto* cam = s.CreateObject("Main Camera")->AddComponent<pf::Camera>();
            cam->taggedMain = true;
            cam->clearFlags = pf::Camera::ClearFlags::SolidColor;
            cam->backgroundColor = sky;
            s.CreateObject("DRV_SceneManager")->AddComponent<DRV_SceneManager>();
            zx::BuildRaceInterface(s);
        });
        auto* car = scene().CreateObject("Car")->AddComponent<DRV_CarControllerV3>();
        car->useNOS = true;
        // The car is there for the nitrous controls, not to be driven.
        car->canControl = false;
        DRV_SceneManager::Instance()->RegisterPlayer(car);
    }
    void Shot(const std::string& name) {
        const char* dir = std::getenv("ZORVEX_SCREENSHOT_DIR");
        // At 1280 by 720 the first shot becomes raceui_hud0_1280x720.png, so the sizes don't
        // overwrite each other's files.
        std::string path = std::string(dir ? dir : "/tmp") + "/raceui_" + name + "_" +
                           std::to_string(std::get<0>(GetParam())) + "x" +
                           std::to_string(std::get<1>(GetParam())) + ".png";
        EXPECT_TRUE(pf::SaveScreenshot(path)) << path;
    }
};

TEST_P(RaceInterfaceScreens, DrawsEveryState) {
    auto [w, h] = GetParam();
    const pf::Color daySky = pf::Color::Hex(0x9BD3FF), nightRoad = pf::Color::Hex(0x151A22);
    if (!Open(w, h)) GTEST_SKIP() << "no window could be opened";
    for (int type = 0; type < 4; ++type) {
        DRV_Settings::Instance()->mobileController = DRV_Settings::MobileController(type);
        Build(type % 2 ? nightRoad : daySky, 1);
        // Set after Build, which runs again for each control type and would otherwise leave the
        // figures on the previous race.
        player->score = 48213.4f;
        player->speed = 231.4f;
        player->distance = 12.486f;
        player->combo = 6;
        player->highSpeedCurrent = 4.2f;
        player->opposideDirectionCurrent = 1.7f;
        // Type 2 shows the timed mode and the others the bomb mode. The figures of both are filled
        // in each time, so neither display lacks its value.
        session->mode = type == 2 ? VX_GamePlayHandler::Mode::TimeAttack : VX_GamePlayHandler::Mode::Bomb;
        player->timeLeft = 37.25f;
        player->bombTriggered = true;
        player->bombHealth = 64.0f;
        // These 4.5 s pass before the race is marked as started.
        engine->StepRealSeconds(4.5, 1.0 / 30.0);
        session->gameStarted = true;
        engine->StepRealSeconds(1.5, 1.0 / 30.0);
        // Raised 0.3 s, or nine frames, before the shot so that the near miss is caught on screen.
        VX_PlayerHandler::OnNearMiss.Raise(player, 1340, 1);
        engine->StepRealSeconds(0.3, 1.0 / 30.0);
        Shot("hud" + std::to_string(type));
        // The menus and results are drawn for the first control type only; their file names carry
        // no type, so later rounds would overwrite them.
        if (type != 0) continue;

        VX_GamePlayHandler::OnPaused.Raise();
        engine->StepFrames(3, 1.0 / 30.0);
        Shot("pause");
        engine->activeScene().Find("RaceUI")->GetComponent<VX_UIOptionsHandler>()->OptionsMenu(true);
        engine->StepFrames(3, 1.0 / 30.0);
        Shot("options");

        player->nearMisses = 23;
        player->highSpeedTotal = 41.26f;
        player->opposideDirectionTotal = 12.5f;
        VX_PlayerHandler::OnPlayerDied.Raise(player, {1248, 460, 206, 125});
        // Real seconds are needed because the race is still paused; nine of them leave time for
        // the opening delay and for the rows to fill.
        engine->StepRealSeconds(9.0, 1.0 / 30.0);
        Shot("results");
    }
    // State 0 starts the intro, whose first page is up after 2.5 s. The same state makes the death
    // below end in the tutorial box instead of the breakdown, so the coins can all be zero.
    Build(daySky, 0);
    engine->StepRealSeconds(3.0, 1.0 / 30.0);
    Shot("tutorial");
    engine->StepRealSeconds(1.0, 1.0 / 30.0);
    VX_PlayerHandler::OnPlayerDied.Raise(player, {0, 0, 0, 0});
    engine->StepRealSeconds(2.0, 1.0 / 30.0);
    Shot("tutorialend");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaceInterfaceScreens,
                         ::testing::Values(std::make_tuple(1280, 720), std::make_tuple(2400, 1080),
                                           std::make_tuple(1024, 768)));

} // namespace
