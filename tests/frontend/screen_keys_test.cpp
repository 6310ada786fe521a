// Keyboard and pad play of the real garage and race screens: the focus never leaves the topmost
// open panel, Escape (or the pad's B) goes back to the panel below, and the tutorial shows the keys
// while the keys drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

#include "content/BuildList.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "race_ui/XControlsHint.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_MobileButtons.h"
#include "vehicle/DRV_Settings.h"
#include "vehicle/DRV_UIController.h"

namespace {

using pf::GameObject;

class PanelKeys : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::Screen::SetSize(1280, 720);
        zx::InstallGame(*engine, true);
        pf::Prefs::SetString("XOptionsLanguage", "English");
        pf::Prefs::SetInt("XTutorialState", 2);
    }
    void Garage(int tutorialState = 2) {
        pf::Prefs::SetInt("XTutorialState", tutorialState);
        engine->LoadSceneImmediate(1);
        StepFrames(3);
    }
    GameObject* At(const std::string& path) {
        GameObject* g = scene().Find(path);
        EXPECT_NE(g, nullptr) << path;
        return g;
    }
    bool Open(const std::string& path) {
        GameObject* g = scene().Find(path);
        return g && g->activeInHierarchy();
    }
    void Press(const char* key) {
        pf::Input::SetKey(key, true);
        pf::Input::NewFrame();
        StepFrames(1);
        pf::Input::SetKey(key, false);
        pf::Input::NewFrame();
        StepFrames(1);
    }
    void PadPress(pf::PadButton b) {
        pf::Input::SetPadButton(b, true);
        pf::Input::NewFrame();
        StepFrames(1);
        pf::Input::SetPadButton(b, false);
        pf::Input::NewFrame();
        StepFrames(1);
    }
    void Click(const std::string& path) {
        GameObject* g = At(path);
        ASSERT_TRUE(g && g->activeInHierarchy()) << path << " is not on screen";
        g->GetComponent<pf::Button>()->onClick.Invoke();
        StepFrames(2);
    }
    // Walks the focus in every direction: it reaches controls of `panel`, and nothing else.
    void FocusStaysIn(const std::string& panel) {
        GameObject* root = At(panel);
        ASSERT_NE(root, nullptr);
        int inside = 0;
        for (const char* key : {"Down", "Down", "Right", "Right", "Right", "Up", "Up", "Up", "Left", "Left",
                                "Left", "Down", "Down", "Down", "Down"}) {
            Press(key);
            const pf::Selectable* s = pf::EventSystem::selected();
            if (!s) continue;
            bool within = false;
            for (const GameObject* g = s->gameObject(); g; g = g->parent())
                within |= g == root;
            EXPECT_TRUE(within) << key << " moved the focus to " << s->gameObject()->Path() << ", outside "
                                << panel;
            inside += within;
        }
        EXPECT_GT(inside, 0) << "the keys never reached " << panel;
    }
};

// Each panel of the garage: opened, the keys stay in it; Escape goes back to the one below.
TEST_F(PanelKeys, EveryGaragePanelKeepsTheFocusAndEscapeGoesBackOne) {
    struct Case {
        const char* panel;
        std::vector<std::string> openBy; // buttons clicked from the main menu
        const char* below;               // open again after Escape
        const char* belowScope;          // where the keys then reach: the garage's main screen is
                                         // its menu and its car bar together
        int tutorialState = 2;
    } cases[] = {
        {"Canvas/Options", {"Canvas/Main Menu/Options"}, "Canvas/Main Menu", "Canvas"},
        {"Canvas/Mode Selection", {"Canvas/Main Menu/Play"}, "Canvas/Main Menu", "Canvas"},
        {"Canvas/Location Selection",
         {"Canvas/Main Menu/Play", "Canvas/Mode Selection/One Way"},
         "Canvas/Mode Selection",
         "Canvas/Mode Selection"},
        {"Canvas/Customization",
         {"Canvas/Down Bar/Car Selection/Owned Car/Customize"},
         "Canvas/Main Menu",
         "Canvas"},
        {"Canvas/Start Tutorial", {"Canvas/Main Menu/Play"}, "Canvas/Main Menu", "Canvas", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Garage(c.tutorialState);
        for (const std::string& b : c.openBy)
            Click(b);
        ASSERT_TRUE(Open(c.panel));
        FocusStaysIn(c.panel);
        Press("Escape");
        EXPECT_FALSE(Open(c.panel)) << "Escape left it";
        EXPECT_TRUE(Open(c.below)) << "back on the panel below";
        FocusStaysIn(c.belowScope);
    }
    // The not-enough-coins box closes on Escape too, though its cross takes no focus; over the
    // customise screen it goes first, and the screen stays.
    Garage();
    Click("Canvas/Down Bar/Car Selection/Owned Car/Customize");
    VX_UIInfoDisplayer::Instance()->ShowInfo("", "NOT ENOUGH COINS",
                                             VX_UIInfoDisplayer::InfoType::NotEnoughMoney);
    StepFrames(1);
    ASSERT_TRUE(Open("Canvas/Not Enough Money"));
    Press("Escape");
    EXPECT_FALSE(Open("Canvas/Not Enough Money"));
    EXPECT_TRUE(Open("Canvas/Customization"));
    Press("Escape");
    EXPECT_TRUE(Open("Canvas/Main Menu"));

    // The tutorial's closing message is left by Escape as by its NEXT.
    Garage();
    At("Canvas/Tutorial Finished")->SetActive(true);
    StepFrames(1);
    FocusStaysIn("Canvas/Tutorial Finished");
    Press("Escape");
    EXPECT_FALSE(Open("Canvas/Tutorial Finished"));
    EXPECT_TRUE(Open("Canvas/Down Bar"));

    // The pad's B goes back as Escape does.
    Garage();
    Click("Canvas/Main Menu/Options");
    PadPress(pf::PadButton::East);
    EXPECT_FALSE(Open("Canvas/Options"));
    EXPECT_TRUE(Open("Canvas/Main Menu"));
}

// The dead end: OPTIONS, Up, Return used to press PLAY under the options and open the mode screen
// beneath them; BACK then left no panel open and Escape did nothing.
TEST_F(PanelKeys, ThePanelBeneathTheOptionsCannotBePressed) {
    Garage();
    Click("Canvas/Main Menu/Options");
    Press("Up");
    Press("Return");
    EXPECT_FALSE(Open("Canvas/Mode Selection"));
    EXPECT_TRUE(Open("Canvas/Options"));
    Press("Escape");
    EXPECT_TRUE(Open("Canvas/Main Menu"));
    EXPECT_TRUE(Open("Canvas/Down Bar"));
    // And the main menu is still played from the keys.
    FocusStaysIn("Canvas");
}

// The pause menu and its options page in a race.
TEST_F(PanelKeys, ThePauseMenuAndItsOptionsKeepTheFocusAndEscapeGoesBackOne) {
    engine->LoadSceneImmediate(2);
    StepSeconds(5.0); // past the countdown
    Press("Escape");
    ASSERT_TRUE(Open("RaceUI/PausedButtons"));
    FocusStaysIn("RaceUI/PausedButtons");
    Click("RaceUI/PausedButtons/Options");
    ASSERT_TRUE(Open("RaceUI/OptionsMenu"));
    FocusStaysIn("RaceUI/OptionsMenu");
    Press("Escape");
    EXPECT_FALSE(Open("RaceUI/OptionsMenu"));
    EXPECT_TRUE(Open("RaceUI/PausedButtons")) << "back on the pause menu, still paused";
    PadPress(pf::PadButton::East);
    EXPECT_FALSE(Open("RaceUI/PausedButtons")) << "B goes back to the race";
    EXPECT_FLOAT_EQ(pf::Time::timeScale(), 1.0f);
}

// The garage's options offer the race's control schemes and store the choice; at 16:9, 19.5:9 and
// 4:3 every control of the card lies inside it and clear of the others.
using GarageOptions = PanelKeys;

TEST_F(GarageOptions, OfferTheControlSchemesAndLayThemOutTidily) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        pf::Screen::SetSize(w, h);
        Garage();
        Click("Canvas/Main Menu/Options");
        struct Case {
            const char* choice;
            int stored;
        } cases[] = {{"Accelerometer", 1}, {"SteeringWheel", 2}, {"Joystick", 3}, {"Touchscreen", 0}};
        for (const Case& c : cases) {
            Click(std::string("Canvas/Options/Card/") + c.choice);
            EXPECT_EQ(pf::Prefs::GetInt("ControllerType", -1), c.stored) << c.choice;
        }
        GameObject* card = At("Canvas/Options/Card");
        const pf::Rect outer = card->GetComponent<pf::RectTransform>()->ScreenRect();
        std::vector<std::pair<std::string, pf::Rect>> parts;
        for (size_t i = 0; i < card->childCount(); ++i) {
            GameObject* part = card->GetChild(i);
            if (!part->activeSelf()) continue;
            auto* rt = part->GetComponent<pf::RectTransform>();
            if (!rt) continue;
            const pf::Rect r = rt->ScreenRect();
            // The card's own face fills it (inside its edge): it is the card, not a part on it.
            if (part->name == "Face") continue;
            parts.push_back({part->name, r});
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            const pf::Rect& r = parts[i].second;
            EXPECT_TRUE(r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f &&
                        r.x + r.width <= outer.x + outer.width + 0.5f &&
                        r.y + r.height <= outer.y + outer.height + 0.5f)
                << parts[i].first << " sticks out of the card";
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const pf::Rect& o = parts[j].second;
                const bool apart = r.x + r.width <= o.x + 0.5f || o.x + o.width <= r.x + 0.5f ||
                                   r.y + r.height <= o.y + 0.5f || o.y + o.height <= r.y + 0.5f;
                EXPECT_TRUE(apart) << parts[i].first << " overlaps " << parts[j].first;
            }
        }
    }
}

// On a desktop without touch the tutorial's rings point at on-screen buttons nobody sees: while
// the keyboard or a pad drives, each page shows its keys and pad button instead.
TEST_F(PanelKeys, TheTutorialShowsTheKeysWhileTheKeysDriveAndTheRingsForTouch) {
    DRV_Settings* settings = DRV_Settings::Instance();
    const bool was = settings->mobileControllerEnabled;
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "keys");
        settings->mobileControllerEnabled = touch;
        pf::Prefs::SetInt("XTutorialState", 0);
        engine->LoadSceneImmediate(2);
        StepRealSeconds(3.5);
        ASSERT_TRUE(Open("RaceUI/TutorialOverlay/TutorialPage1"));
        for (int page = 1; page <= 4; ++page) {
            GameObject* keys = At("RaceUI/TutorialOverlay/TutorialPage" + std::to_string(page) + "/Keys");
            ASSERT_NE(keys, nullptr);
            EXPECT_EQ(keys->GetComponent<XControlsHint>()->Showing(), !touch) << page;
            EXPECT_GE(keys->childCount(), 2u) << "a key and a pad button on page " << page;
        }
        auto alpha = [&](const char* path) { return At(path)->GetComponent<pf::CanvasGroup>()->alpha; };
        EXPECT_FLOAT_EQ(alpha("RaceUI/TutorialOverlay/TutorialPage1/Keys"), touch ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(alpha("RaceUI/TutorialOverlay/CameraHint"), touch ? 1.0f : 0.0f);
    }
    settings->mobileControllerEnabled = was;
}

// The mode and location screens lay their BACK where the car bar is; the bar used to show
// through the overlay under it (plainly overlapping at 4:3). It is away on those screens and back
// with the main menu.
TEST_F(GarageOptions, TheCarBarIsAwayWhileAModeOrLocationIsChosen) {
    pf::Screen::SetSize(1024, 768);
    Garage();
    Click("Canvas/Main Menu/Play");
    EXPECT_FALSE(Open("Canvas/Down Bar"));
    Click("Canvas/Mode Selection/One Way");
    EXPECT_FALSE(Open("Canvas/Down Bar"));
    Click("Canvas/Location Selection/Back");
    EXPECT_TRUE(Open("Canvas/Mode Selection"));
    EXPECT_FALSE(Open("Canvas/Down Bar"));
    Click("Canvas/Mode Selection/Back");
    EXPECT_TRUE(Open("Canvas/Down Bar"));
    EXPECT_TRUE(Open("Canvas/Down Bar/Car Selection"));
    EXPECT_TRUE(Open("Canvas/Main Menu"));
}

// On a touch device the on-screen pedals show in a race however it was reached: straight from the
// command line, or through the garage's mode and location screens.
TEST_F(PanelKeys, OnATouchDeviceThePedalsShowInARaceReachedThroughTheMenus) {
    pf::Input::SetTouchScreen(true);
    auto pedalsShown = [&] {
        const DRV_MobileButtons* b = scene().FindObjectOfType<DRV_MobileButtons>(true);
        const DRV_UIController* brake = b ? b->brakeButton.Get() : nullptr;
        return brake && brake->gameObject()->activeInHierarchy();
    };
    engine->LoadSceneImmediate(2);
    StepSeconds(5.0);
    EXPECT_TRUE(pedalsShown()) << "straight into the race";

    Garage();
    Click("Canvas/Main Menu/Play");
    Click("Canvas/Mode Selection/One Way");
    Click("Canvas/Location Selection/Location 2");
    for (int i = 0; i < 600 && scene().name() == "MainMenu"; ++i)
        StepFrames(1);
    ASSERT_NE(scene().name(), "MainMenu");
    StepSeconds(5.0);
    EXPECT_TRUE(pedalsShown()) << "through the menus";
    DRV_Settings::Instance()->mobileControllerEnabled = false;
    pf::Input::SetTouchScreen(false);
}

// A run ended just after a near miss: its points, still floating up, showed faintly through the
// results card between its first two rows.
TEST_F(PanelKeys, TheResultsPutAwayTheFloatingPoints) {
    engine->LoadSceneImmediate(2);
    StepSeconds(5.0);
    VX_PlayerHandler* player = VX_GamePlayHandler::Instance()->player.Get();
    ASSERT_NE(player, nullptr);
    VX_PlayerHandler::OnNearMiss.Raise(player, 100, VX_PlayerHandler::kSideLeft);
    StepFrames(2);
    ASSERT_TRUE(Open("RaceUI/ScorePopups"));
    player->GameOver();
    StepRealSeconds(3.0);
    ASSERT_TRUE(Open("RaceUI/Results/Breakdown"));
    EXPECT_FALSE(Open("RaceUI/ScorePopups"));
}

// Touch controls switched on during a race (a desktop's screen first touched there, or the bot's
// thumbs taking over a race loaded through the menus): the pedals came up with the steering only
// when the car was fitted out, so they stayed away.
TEST_F(PanelKeys, TouchControlsSwitchedOnMidRaceBringThePedals) {
    DRV_Settings* settings = DRV_Settings::Instance();
    settings->mobileControllerEnabled = false;
    engine->LoadSceneImmediate(2);
    StepSeconds(5.0);
    EXPECT_FALSE(Open("RaceUI/GameCanvas/Controls/Brake"));
    settings->mobileControllerEnabled = true;
    StepFrames(2);
    EXPECT_TRUE(Open("RaceUI/GameCanvas/Controls/Brake"));
    EXPECT_TRUE(Open("RaceUI/GameCanvas/Controls/Gas"));
    EXPECT_TRUE(Open("RaceUI/GameCanvas/Controls/Left"));
    settings->mobileControllerEnabled = false;
    StepFrames(2);
    EXPECT_FALSE(Open("RaceUI/GameCanvas/Controls/Brake")) << "and they go when the keys take over again";
}

} // namespace
