// A new player's first race and the race after it, played through the real binary as a player
// would: by reading the screen and tapping captions and keys.
#include <gtest/gtest.h>

#include <string>

#include "support/ZorvexSession.h"

namespace {

using zxe2e::json;
using zxe2e::ZorvexSession;

const std::string kUi = "RaceUI";
const std::string kOverlay = kUi + "/TutorialOverlay";
const std::string kTutorialEnd = kUi + "/Results/TutorialEnd";
const std::string kBreakdown = kUi + "/Results/Breakdown";

bool GameOver(ZorvexSession& z) {
    return z.Value("@player", "VX_PlayerHandler", "gameOver") == json(true);
}

// Full throttle down the lane the car starts in; the seeded traffic puts a car in it ahead. A lane
// change now and then keeps a road that happens to stay clear from stalling the test.
bool DriveIntoTraffic(ZorvexSession& z, double maxSeconds = 90.0) {
    z.Ok("key Up down");
    bool crashed = false;
    for (double t = 0; t < maxSeconds && !(crashed = GameOver(z)); t += 0.25) {
        z.Ok("wait 0.25");
        if (int(t * 4) % 48 == 47) {
            const std::string side = int(t / 12) % 2 ? "Left" : "Right";
            z.Ok("key " + side + " down");
            z.Ok("wait 0.3");
            z.Ok("key " + side + " up");
        }
    }
    z.Ok("key Up up");
    return crashed;
}

TEST(RaceFirstLaunch, TutorialRunEndsInTheMenuWithTheTutorialDone) {
    ZorvexSession z({"--scene", "2", "--seed", "7"});
    ASSERT_TRUE(z.running());
    ASSERT_EQ(z.SceneIndex(), 2);
    EXPECT_EQ(z.PrefInt("XTutorialState", -1), -1) << "an empty store";

    // The intro: race interface and countdown hidden, slow motion, then the first page.
    z.Ok("frames 2");
    EXPECT_FALSE(z.Active(kUi + "/GameCanvas"));
    EXPECT_FALSE(z.Active(kUi + "/CountDown"));
    EXPECT_NEAR(z.TimeScale(), 0.6, 1e-6);
    z.Ok("wait-real 3");
    EXPECT_TRUE(z.Active(kOverlay));
    EXPECT_NE(z.ScreenTexts().find("USE THIS BUTTON TO CHANGE CAMERAS"), std::string::npos);
    z.Ok("wait-real 7.5");
    EXPECT_NEAR(z.TimeScale(), 0.1, 1e-6);

    // The player pages through and leaves the overlay.
    for (const char* page : {"USE THIS BUTTON TO BRAKE", "USE THIS BUTTON  FOR THE NITROUS OXIDE BOOST!",
                             "TAP AND HOLD LEFT OR RIGHT TO CHANGE LANES!"}) {
        z.Ok("tap-text NEXT");
        z.Ok("frames 2");
        EXPECT_NE(z.ScreenTexts().find(page), std::string::npos) << page;
    }
    z.Ok("tap-text PLAY");
    z.Ok("frames 2");
    EXPECT_FALSE(z.Active(kOverlay));
    EXPECT_TRUE(z.Active(kUi + "/GameCanvas/HUD"));
    EXPECT_NEAR(z.TimeScale(), 1.0, 1e-6);

    ASSERT_TRUE(DriveIntoTraffic(z)) << "the car never hit the traffic";
    EXPECT_GT(z.Value("@player", "VX_PlayerHandler", "distance").get<double>(), 0.05);

    // A second of real time after the crash: time stops and the tutorial box replaces the results.
    z.Ok("wait-real 1.2");
    EXPECT_DOUBLE_EQ(z.TimeScale(), 0.0);
    EXPECT_TRUE(z.Active(kTutorialEnd));
    EXPECT_FALSE(z.Active(kBreakdown));
    EXPECT_FALSE(z.Active(kUi + "/PausedButtons")) << "the box takes over the pause layer";
    EXPECT_NE(z.ScreenTexts().find("TUTORIAL COMPLETE"), std::string::npos);

    z.Ok("tap-text NEXT");
    z.Ok("frames 2");
    EXPECT_EQ(z.PrefInt("XTutorialState", -1), 1);
    EXPECT_EQ(z.PrefInt("SelectedPlayerCarIndex", -1), 0);
    int scene = -1;
    for (int i = 0; i < 40 && (scene = z.SceneIndex()) != 1; ++i)
        z.Ok("wait-real 0.25");
    EXPECT_EQ(scene, 1) << "the main menu loads";
    EXPECT_EQ(z.PrefInt("XTutorialState", -1), 2) << "the menu acknowledges the finished tutorial";
}

TEST(RaceFirstLaunch, ARaceAfterTheTutorialShowsTheCoinsItPaid) {
    ZorvexSession z({"--scene", "2", "--seed", "7"});
    ASSERT_TRUE(z.running());
    z.Ok("pref set-int XTutorialState 2");
    z.Ok("load 2");
    const int before = z.PrefInt("Currency", 0);
    z.Ok("wait 4.5"); // the start hold

    ASSERT_TRUE(DriveIntoTraffic(z)) << "the car never hit the traffic";
    const int paid = z.PrefInt("Currency", 0) - before;
    EXPECT_GT(paid, 0) << "a run of some distance earns coins";

    z.Ok("wait-real 1.2");
    EXPECT_TRUE(z.Active(kBreakdown));
    EXPECT_FALSE(z.Active(kTutorialEnd));
    z.Ok("wait-real 8"); // every row slid in and counted up
    const std::string card = kBreakdown + "/Card/";
    EXPECT_EQ(z.Text(card + "TotalRow/Total"), std::to_string(paid));
    int sum = 0;
    for (const char* row : {"DistanceRow", "NearMissRow", "OverspeedRow", "OppositeRow"})
        sum += std::stoi(z.Text(card + row + "/Coins"));
    EXPECT_EQ(sum, paid) << "the rows add up to the total";
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.2f",
                  z.Value("@player", "VX_PlayerHandler", "distance").get<double>());
    EXPECT_EQ(z.Text(card + "DistanceRow/Figure"), distance);
}

} // namespace
