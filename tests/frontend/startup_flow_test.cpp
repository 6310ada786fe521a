/*
 * Checks the path from the first scene to the menu, then three small helpers: the music switch,
 * quitting and the frame-rate label. The start-up tests build two tiny scenes, load the first,
 * step simulated time and watch which scene and panel come up. The stored language links the
 * scenes: it is written while the first one runs and read by the label of the second. Waits come
 * in pairs around a deadline, one step stopping just short of it and the next going just past, so
 * both an early and a late change fail.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "localisation/LoadController.h"
#include "localisation/ViewTotalFPS.h"
#include "localisation/XLanguageSelector.h"
#include "localisation/XLoadJumpstart.h"
#include "localisation/XMusicManagerScript.h"
#include "localisation/XQuitGame.h"
#include "localisation/XSceneLoadingScreen.h"
#include "localisation/XTexterR5.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using pf::Prefs;

// A start-up scene at index 0 (welcome panel with a localised label, hidden language panel, the
// loader set to index 1) and a "next" scene at index 1 whose label reads the stored language.
class StartupFlow : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The builder writes the fixture's pointers as it creates the objects, so after another
        // Start they refer to the newly built scene.
        engine->AddScene("Startup", [this](pf::Scene& s) {
            pf::GameObject* root = s.CreateObject("Startup");
            welcome = root->CreateChild("Welcome");
            auto* title = welcome->CreateChild("Title");
            title->AddComponent<pf::Text>();
            title->AddComponent<XTexterR5>()->XId = "XMAIN MENU";
            languages = root->CreateChild("Languages");
            languages->SetActive(false);
            languages->AddComponent<XLanguageSelector>();
            loader = root->AddComponent<XSceneLoadingScreen>();
            loader->sceneBuildIndex = 1;
            jump = root->AddComponent<XLoadJumpstart>();
            jump->XWelcomePanel = welcome;
            jump->XLanguage = languages;
        });
        engine->AddScene("Next", [](pf::Scene& s) {
            pf::GameObject* label = s.CreateObject("Label");
            label->AddComponent<pf::Text>();
            label->AddComponent<XTexterR5>()->XId = "XMAIN MENU";
        });
    }
    void Start() {
        engine->LoadSceneImmediate(0);
        StepFrames(1); // the start routine runs before the first frame
    }
    // Needs Next as the current scene, since Label exists only there.
    std::string NextLabel() { return scene().Find("Label")->GetComponent<pf::Text>()->text; }
    std::string WelcomeLabel() {
        return scene().Find("Startup/Welcome/Title")->GetComponent<pf::Text>()->text;
    }

    // These belong to the Startup scene: use them after Start and before the hand-over to Next.
    pf::GameObject* welcome = nullptr;
    pf::GameObject* languages = nullptr;
    XSceneLoadingScreen* loader = nullptr;
    XLoadJumpstart* jump = nullptr;
};

TEST_F(StartupFlow, FirstStartAsksForALanguageAndMovesOnOnlyWhenTold) {
    Start();
    EXPECT_EQ(Prefs::GetString("XOptionsLanguage"), "English"); // stored before any button
    StepSeconds(2.9);
    EXPECT_TRUE(welcome->activeSelf());
    EXPECT_FALSE(languages->activeSelf());
    // 2.9 and 0.2 seconds make 3.1, so the panels swap at about three seconds.
    StepSeconds(0.2);
    EXPECT_FALSE(welcome->activeSelf());
    EXPECT_TRUE(languages->activeSelf());

    StepSeconds(5.0); // the language panel waits for the player
    EXPECT_EQ(scene().name(), "Startup");

    ASSERT_TRUE(languages->SendMessage("XSelectGerman"));
    // The choice alone only stores the language; this second message starts the load of scene
    // index 1, so the order matters if Next is to open in German.
    ASSERT_TRUE(jump->gameObject()->SendMessage("XJumpStartNow"));
    StepFrames(3);
    EXPECT_EQ(scene().name(), "Next");
    EXPECT_EQ(NextLabel(), "Hauptmenü");
}

// The player's language survives every later start (it used to be overwritten with English, so
// a German welcome led to an English menu and the language panel never came back).
TEST_F(StartupFlow, LaterStartsKeepTheChosenLanguageAndHandOverInIt) {
    // English is tried too because it is also what a first start stores: here the key exists
    // beforehand, and that is enough to skip the language panel.
    for (const char* chosen : {"German", "English"}) {
        Prefs::SetString("XOptionsLanguage", chosen);
        Start();
        EXPECT_EQ(Prefs::GetString("XOptionsLanguage"), chosen);
        // A later start is quicker than a first one: still here after 1.9 seconds, gone by 2.2.
        StepSeconds(1.9);
        EXPECT_EQ(scene().name(), "Startup");
        StepSeconds(0.3);
        EXPECT_EQ(scene().name(), "Next");
        EXPECT_EQ(NextLabel(), std::string(chosen) == "German" ? "Hauptmenü" : "MAIN MENU");
        EXPECT_EQ(Prefs::GetString("XOptionsLanguage"), chosen) << "still after the hand-over";
    }
}

TEST_F(StartupFlow, LoadingByAnEmptyNameDoesNothing) {
    Prefs::SetString("XOptionsLanguage", "English");
    Start();
    // Set after Start, because loading the scene builds a fresh loader set to index 1. The
    // hand-over comes about two seconds later, so it meets these values.
    loader->loadByName = true;
    loader->sceneName = "";
    StepSeconds(3.0);
    EXPECT_EQ(scene().name(), "Startup");
    EXPECT_EQ(loader->pending(), nullptr);

    loader->sceneName = "Next";
    jump->XJumpStartNow();
    StepFrames(3);
    EXPECT_EQ(scene().name(), "Next");
}

TEST_F(StartupFlow, UpdateTextsChangesNothing) {
    Start();
    std::string before = WelcomeLabel();
    // Only one frame has run, so the language panel is still hidden; its selector must answer
    // messages all the same.
    ASSERT_TRUE(languages->SendMessage("XSelectKorean"));
    ASSERT_TRUE(languages->SendMessage("XUpdateTexts"));
    // The choice reaches the store but not a label already on screen; in the tests above, labels
    // of the scene loaded next show it.
    EXPECT_EQ(WelcomeLabel(), before);
    EXPECT_EQ(Prefs::GetString("XOptionsLanguage"), "Korean");
}

TEST_F(StartupFlow, LoadControllerLetsItsSceneInAfterThreeSeconds) {
    engine->AddScene("Holder",
                     [](pf::Scene& s) { s.CreateObject("Holder")->AddComponent<LoadController>(); });
    engine->AddScene(LoadController::kSceneName, [](pf::Scene& s) { s.CreateObject("Map"); });
    // Looked up by name because SetUp already took indexes 0 and 1.
    engine->LoadSceneImmediate(engine->SceneIndex("Holder"));
    StepSeconds(2.9);
    EXPECT_EQ(scene().name(), "Holder");
    StepSeconds(0.3);
    EXPECT_EQ(scene().name(), LoadController::kSceneName);
}

// ---- music switch, quit, frame-rate label ----

class SmallUtilities : public zxtest::EngineFixture {
protected:
    XMusicManagerScript* BuildMusic() {
        XMusicManagerScript* music = nullptr;
        LoadScene([&](pf::Scene& s) {
            pf::GameObject* root = s.CreateObject("Music");
            for (int i = 0; i < 4; ++i)
                tracks[i] = root->CreateChild("Track" + std::to_string(i + 1));
            music = root->AddComponent<XMusicManagerScript>();
            music->XTrack1 = tracks[0];
            music->XTrack2 = tracks[1];
            music->XTrack3 = tracks[2];
            music->XTrack4 = tracks[3];
        });
        // The script reads the stored setting when it starts, so a preference must be set before
        // BuildMusic, and the tracks are worth counting only after this frame.
        StepFrames(1);
        return music;
    }
    // Call BuildMusic first: until then the array holds null pointers.
    int Playing() const {
        int n = 0;
        for (auto* t : tracks)
            n += t->activeSelf() ? 1 : 0;
        return n;
    }
    pf::GameObject* tracks[4] = {};
};

TEST_F(SmallUtilities, MusicSettingAtSceneStart) {
    struct Case {
        std::optional<int> stored;
        int playing;
    };
    // Zero means music on, and an absent key counts as zero. Other values mean off: 7 leaves no
    // track playing, yet the field still holds 7.
    for (const Case& c : {Case{std::nullopt, 1}, Case{0, 1}, Case{1, 0}, Case{7, 0}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // Clears what the previous case stored, or the absent case would depend on its place in
        // the list.
        Prefs::DeleteAll();
        if (c.stored) Prefs::SetInt("XMusicOnOff", *c.stored);
        XMusicManagerScript* music = BuildMusic();
        EXPECT_EQ(Playing(), c.playing);
        EXPECT_EQ(music->XMusicOnOff, c.stored.value_or(0));
    }
}

TEST_F(SmallUtilities, MusicButtonsStoreTheSettingAndSwitchTracks) {
    Prefs::SetInt("XMusicOnOff", 1);
    XMusicManagerScript* music = BuildMusic();
    ASSERT_TRUE(music->gameObject()->SendMessage("XMusicOn"));
    EXPECT_EQ(Prefs::GetInt("XMusicOnOff"), 0);
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(music->XMusicOnOff, 1); // the field keeps what the scene start read

    // Pressing on again draws afresh but never leaves two playing; every track comes up.
    bool seen[4] = {};
    // If the four tracks are equally likely, a given one is missed by all 60 draws with a chance
    // of 0.75 to the power 60, about 3 in 100 million, so the check below does not fail by bad
    // luck.
    for (int i = 0; i < 60; ++i) {
        music->XMusicOn();
        ASSERT_EQ(Playing(), 1);
        for (int t = 0; t < 4; ++t)
            seen[t] |= tracks[t]->activeSelf();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);

    ASSERT_TRUE(music->gameObject()->SendMessage("XMusicOff"));
    EXPECT_EQ(Prefs::GetInt("XMusicOnOff"), 1);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(SmallUtilities, QuitAsksThePlatformToEnd) {
    LoadScene([](pf::Scene& s) { s.CreateObject("Quit")->AddComponent<XQuitGame>(); });
    EXPECT_FALSE(engine->quitRequested());
    ASSERT_TRUE(scene().Find("Quit")->SendMessage("XQuitGamePressed"));
    // Quitting only raises a request on the engine, so the test process lives on to check it.
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(SmallUtilities, FrameRateLabelWritesOncePerSecondCountingTheWritingFrame) {
    pf::Text* label = nullptr;
    LoadScene([&](pf::Scene& s) {
        pf::GameObject* go = s.CreateObject("Fps");
        label = go->AddComponent<pf::Text>();
        label->text = "scene text";
        go->AddComponent<ViewTotalFPS>()->TheLable = label;
    });
    const double frame = 1.0 / 64.0; // exact in binary, so "more than a second" is unambiguous
    StepFrames(1, frame);
    // The first frame already clears the text the scene came with.
    EXPECT_EQ(label->text, "");
    StepFrames(63, frame); // game time 1.0: not past it yet
    EXPECT_EQ(label->text, "");
    // Frame 65 brings the time to 65/64 of a second, the first moment past one second, and the
    // count includes that frame.
    StepFrames(1, frame);
    EXPECT_EQ(label->text, "FPS:65");
    // The next value would again be FPS:65, so without a marker an early rewrite could not be told
    // from no rewrite.
    label->text = "marker";
    StepFrames(64, frame); // up to exactly one second after the write
    EXPECT_EQ(label->text, "marker");
    StepFrames(1, frame);
    EXPECT_EQ(label->text, "FPS:65");
}

} // namespace
