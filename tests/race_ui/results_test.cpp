/*
 * Checks the panel shown when a run ends: which box appears, how the figures are written and what
 * the tutorial's end button stores. Build creates the panel with both boxes hidden, and EndRun
 * raises the death event that starts it. The panel opens a second of real time later, so the tests
 * step real seconds before they read it.
 */
#include <gtest/gtest.h>

#include "RaceUiFixture.h"
#include "platform/core/Engine.h"
#include "race_ui/VX_UIGameOverPanel.h"

namespace {

class Results : public zxtest::RaceUiFixture {
protected:
    VX_UIGameOverPanel* panel = nullptr;

    void Build() {
        BuildRace([&](pf::Scene& s) {
            pf::GameObject* go = s.CreateObject("Results");
            panel = go->AddComponent<VX_UIGameOverPanel>();
            pf::GameObject* content = go->CreateChild("Breakdown");
            content->SetActive(false);
            panel->content = content;
            pf::GameObject* box = go->CreateChild("TutorialEnd");
            box->SetActive(false);
            panel->XTutorialEnd = box;
            panel->totalScore = Label(content, "Score");
            panel->totalDistance = Label(content, "Distance");
            panel->totalNearMiss = Label(content, "NearMiss");
            panel->totalOverspeed = Label(content, "Overspeed");
            panel->totalOppositeDirection = Label(content, "Opposite");
            panel->totalDistanceMoney = Label(content, "DistanceCoins");
            panel->totalNearMissMoney = Label(content, "NearMissCoins");
            panel->totalOverspeedMoney = Label(content, "OverspeedCoins");
            panel->totalOppositeDirectionMoney = Label(content, "OppositeCoins");
            panel->totalMoney = Label(content, "Total");
        });
    }
    // The coins stand in the order distance, near miss, overspeed, opposite direction, as the
    // breakdown test reads them back.
    void EndRun(std::array<int, 4> coins = {345, 100, 20, 12}) {
        VX_PlayerHandler::OnPlayerDied.Raise(player, coins);
    }
};

TEST_F(Results, TheStoredTutorialStateChoosesWhatIsShownASecondLater) {
    struct Case {
        int state;
        bool box, breakdown;
    };
    // State 0 brings the tutorial box and states 1 and 2 the breakdown. State 5 stands for a value
    // outside these and must show neither.
    for (Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, true}, Case{5, false, false}}) {
        SCOPED_TRACE(c.state);
        pf::Prefs::SetInt("XTutorialState", c.state);
        Build();
        // With game time at a standstill, the panel can only open if its delay counts real time.
        pf::Time::SetTimeScale(0.0f); // the pause layer stops time meanwhile
        EndRun();
        // The two steps straddle the delay: nothing shows at 0.95 s, and the choice is made by
        // 1.05 s.
        engine->StepRealSeconds(0.95);
        EXPECT_FALSE(panel->XTutorialEnd->activeSelf());
        EXPECT_FALSE(panel->content->activeSelf());
        engine->StepRealSeconds(0.1);
        EXPECT_EQ(panel->XTutorialEnd->activeSelf(), c.box);
        EXPECT_EQ(panel->content->activeSelf(), c.breakdown);
        EXPECT_EQ(panel->XTutorialState, c.state);
    }
}

TEST_F(Results, BreakdownFiguresInFixedPoint) {
    pf::Prefs::SetInt("XTutorialState", 2);
    Build();
    // The values are picked to tell cutting from rounding: the score 1234.9 is cut to 1234, while
    // 3.456 rounds to 3.46 with two decimals, and 12.34 and 0.06 become 12.3 and 0.1 with one.
    player->score = 1234.9f;
    player->distance = 3.456f;
    player->nearMisses = 17;
    player->highSpeedTotal = 12.34f;
    player->opposideDirectionTotal = 0.06f;
    EndRun();
    engine->StepRealSeconds(1.1);
    EXPECT_EQ(panel->totalScore->text, "1234");
    EXPECT_EQ(panel->totalDistance->text, "3.46");
    EXPECT_EQ(panel->totalNearMiss->text, "17");
    EXPECT_EQ(panel->totalOverspeed->text, "12.3");
    EXPECT_EQ(panel->totalOppositeDirection->text, "0.1");
    EXPECT_EQ(panel->totalDistanceMoney->text, "345");
    EXPECT_EQ(panel->totalNearMissMoney->text, "100");
    EXPECT_EQ(panel->totalOverspeedMoney->text, "20");
    EXPECT_EQ(panel->totalOppositeDirectionMoney->text, "12");
    // The total is the sum of the four coin amounts: 345 + 100 + 20 + 12 = 477.
    EXPECT_EQ(panel->totalMoney->text, "477");
}

TEST_F(Results, TutorialEndButtonRecordsTheTutorialAndLoadsTheMainMenu) {
    // Startup is added first so that MainMenu gets build index 1, the index checked at the end.
    engine->AddScene("Startup", [](pf::Scene&) {});
    engine->AddScene("MainMenu", [](pf::Scene& s) { s.CreateObject("Menu"); });
    // A car other than 0 is stored so that the reset to 0 can be seen. The 500 coins must survive
    // the button.
    pf::Prefs::SetInt("SelectedPlayerCarIndex", 3);
    pf::Prefs::SetInt("Currency", 500);
    Build();
    panel->XTutorialEndButton();
    EXPECT_EQ(pf::Prefs::GetInt("XTutorialState", -1), 1);
    EXPECT_EQ(pf::Prefs::GetInt("SelectedPlayerCarIndex", -1), 0);
    // The load runs asynchronously, so the test first makes sure that it was started and then
    // gives it a few frames to finish.
    ASSERT_TRUE(panel->async);
    StepFrames(5);
    EXPECT_EQ(scene().buildIndex(), 1);
    EXPECT_EQ(pf::Prefs::GetInt("Currency"), 500);
}

} // namespace
