// A new player's whole first session in the real binary, driven through the automation protocol by
// the captions on screen, as a player picks buttons: language, welcome, menu, tutorial run, the
// reward, buying a second car, a one-way race played by the autopilot, and its record in the menu.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ZorvexSession.h"

#include "session/VX_API.h"

using nlohmann::json;

namespace {

// The player's car has crashed or the run is over; false while no race is on.
bool GameOver(zxe2e::ZorvexSession& game) {
    return game.Send("get @player VX_PlayerHandler gameOver").value("value", false);
}

class FirstSession : public ::testing::Test {
protected:
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};

TEST_F(FirstSession, FromTheLanguageChoiceToTheRecordOfTheFirstRealRace) {
    zxe2e::ZorvexSession game({"--seed", "7"});
    ASSERT_EQ(game.SceneIndex(), 0);

    // Welcome first, then the language panel; choosing moves on to the garage.
    EXPECT_TRUE(game.Shows("WELCOME TO ZORVEX!"));
    game.Ok("wait 3.1");
    EXPECT_FALSE(game.Shows("WELCOME TO ZORVEX!"));
    game.TapText("English");
    EXPECT_EQ(game.Ok("pref get XOptionsLanguage").value("value", ""), "English");
    ASSERT_TRUE(game.RunUntil([&] { return game.SceneIndex() == 1; }, 10));

    // A new player: the tutorial car, no coins on show, and play leads into the tutorial.
    EXPECT_EQ(game.TextAt("Canvas/Down Bar/Car Selection/Vehicle Name"), "ZX TRAINER");
    EXPECT_FALSE(game.Ok("find Canvas/Coins").value("active", true));
    game.TapText("PLAY");
    game.TapText("START TUTORIAL");
    ASSERT_TRUE(game.RunUntil([&] { return game.SceneIndex() == 2; }, 10));
    EXPECT_EQ(game.PrefInt("SelectedPlayerCarIndex", 0), 26);

    // The tutorial overlay comes up in slow motion; its pages end with the play button.
    ASSERT_TRUE(game.RunUntil([&] { return game.Shows("NEXT"); }, 15));
    for (int page = 0; page < 3; ++page)
        game.TapText("NEXT");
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
        crashed = GameOver(game);
    }
    game.Ok("key Up up");
    ASSERT_TRUE(crashed) << "the tutorial run never ended";
    ASSERT_TRUE(game.RunUntil([&] { return game.Shows("TUTORIAL COMPLETE!"); }, 5));
    EXPECT_EQ(game.PrefInt("XTutorialState", 0), 0) << "the menu, not the race, marks the tutorial done";
    game.TapText("NEXT");
    ASSERT_TRUE(game.RunUntil([&] { return game.SceneIndex() == 1; }, 10));

    // Back in the garage: the reward panel, exactly 20000 coins, the first car on show.
    EXPECT_TRUE(game.Ok("find Canvas/Tutorial Finished").value("active", false));
    EXPECT_EQ(game.PrefInt("Currency", 0), 20000);
    EXPECT_EQ(game.PrefInt("XTutorialState", 0), 2);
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
    EXPECT_EQ(game.PrefInt("Currency", 0), 11000);
    EXPECT_TRUE(game.Ok("find Canvas/Down Bar/Car Selection/Owned Car/Select").value("active", false));
    game.TapText("SELECT");
    EXPECT_EQ(game.PrefInt("SelectedPlayerCarIndex", 0), 3);

    // A time-attack race on the first location, played by the autopilot: its clock ends the run
    // (the autopilot may well outlast any crash the traffic offers).
    const int tutorialRecord = game.PrefInt(VX_API::BestScoreKey(2), 0);
    game.TapText("PLAY");
    EXPECT_EQ(game.TextAt("Canvas/Mode Selection/Time Attack/Record"),
              "RECORD " + std::to_string(tutorialRecord));
    game.TapText("TIME ATTACK");
    EXPECT_EQ(game.PrefInt("SelectedModeIndex", 0), 2);
    EXPECT_EQ(game.Ok("bot on").value("bot", false), true);
    game.TapText("DAY HIGHWAY");
    ASSERT_TRUE(game.RunUntil([&] { return game.SceneIndex() == 2; }, 10));
    EXPECT_TRUE(game.Ok("find Autopilot").value("active", false));
    ASSERT_TRUE(game.RunUntil([&] { return GameOver(game); }, 120, 5)) << "the clock never ended the run";
    ASSERT_TRUE(game.RunUntil([&] { return game.Shows("MAIN MENU"); }, 5));
    const int record = game.PrefInt(VX_API::BestScoreKey(2), 0);
    EXPECT_GE(record, tutorialRecord);
    EXPECT_GT(game.PrefInt("Currency", 0), 11000) << "the run paid coins";

    // Back to the menu: the mode menu shows the new record.
    game.TapText("MAIN MENU");
    ASSERT_TRUE(game.RunUntil([&] { return game.SceneIndex() == 1; }, 10));
    EXPECT_EQ(game.TextAt("Canvas/Down Bar/Car Selection/Vehicle Name"), "BRAMBLE 4X4");
    game.TapText("PLAY");
    EXPECT_EQ(game.TextAt("Canvas/Mode Selection/Time Attack/Record"), "RECORD " + std::to_string(record));
}

} // namespace

namespace {

TEST_F(FirstSession, TheAutopilotSwitchTakesTheRaceScenesLoadedAfterItAndParksOnOff) {
    zxe2e::ZorvexSession game({"--seed", "7"});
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
