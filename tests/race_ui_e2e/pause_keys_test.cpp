// The pause menu played from the keyboard, through the real binary: Escape pauses and resumes,
// the arrows move the focus and Return presses the focused button.
#include <gtest/gtest.h>

#include <string>

#include "support/ZorvexSession.h"

namespace {

using zxe2e::ZorvexSession;

const std::string kButtons = "RaceUI/PausedButtons";
const std::string kOptions = "RaceUI/OptionsMenu";

TEST(PauseKeys, EscapeArrowsAndReturnWorkThePauseMenu) {
    ZorvexSession z({"--scene", "2", "--seed", "7"});
    ASSERT_TRUE(z.running());
    z.Ok("pref set-int XTutorialState 2");
    z.Ok("load 2");
    z.Ok("key Up down");
    z.Ok("wait 6");
    z.Ok("key Up up");
    ASSERT_NEAR(z.TimeScale(), 1.0, 1e-6);

    // Escape pauses; Return presses the focused first button, which resumes.
    z.PressKey("Escape");
    EXPECT_TRUE(z.Active(kButtons));
    EXPECT_TRUE(z.Active("RaceUI/PausedMenu"));
    EXPECT_DOUBLE_EQ(z.TimeScale(), 0.0);
    z.PressKey("Return");
    EXPECT_FALSE(z.Active(kButtons));
    EXPECT_NEAR(z.TimeScale(), 1.0, 1e-6);

    // Escape pauses and Escape resumes.
    z.PressKey("Escape");
    EXPECT_TRUE(z.Active(kButtons));
    z.PressKey("Escape");
    EXPECT_FALSE(z.Active(kButtons));
    EXPECT_FALSE(z.Active("RaceUI/PausedMenu"));
    EXPECT_NEAR(z.TimeScale(), 1.0, 1e-6);

    // Down three times from Resume passes Restart and Main Menu to Options; Up comes back one.
    z.PressKey("Escape");
    for (int i = 0; i < 4; ++i)
        z.PressKey("Down");
    z.PressKey("Up");
    z.PressKey("Return");
    EXPECT_TRUE(z.Active(kOptions)) << "Return pressed OPTIONS";
    EXPECT_FALSE(z.Active(kButtons));
    EXPECT_DOUBLE_EQ(z.TimeScale(), 0.0) << "still paused behind the options";
    // Escape closes the options page first, back to the buttons.
    z.PressKey("Escape");
    EXPECT_FALSE(z.Active(kOptions));
    EXPECT_TRUE(z.Active(kButtons));

    // Restart, one below the top, reloads the race from the start.
    const double before = z.Value("@player", "VX_PlayerHandler", "distance").get<double>();
    ASSERT_GT(before, 0.02);
    z.PressKey("Escape");
    z.PressKey("Escape"); // resume, and pause again so the focus starts at the top
    z.PressKey("Down");
    z.PressKey("Return");
    z.Ok("frames 3");
    EXPECT_EQ(z.SceneIndex(), 2);
    EXPECT_LT(z.Value("@player", "VX_PlayerHandler", "distance").get<double>(), before);
    EXPECT_FALSE(z.Active(kButtons));
}

} // namespace
