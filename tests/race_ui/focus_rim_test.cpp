/*
 * Opens the pause menu of the real race interface and checks that one rim at a time has the focus
 * colour. Pausing and resuming are raised as events, and the arrow key is passed to an event
 * system owned by the test.
 */
#include <gtest/gtest.h>

#include "RaceUiFixture.h"
#include "content/race_ui/RaceInterface.h"
#include "platform/ui/EventSystem.h"
#include "race_ui/XFocusRim.h"

namespace {

class FocusRim : public zxtest::RaceUiFixture {
protected:
    // Gives null when the button or its rim component is missing, so the test asserts one lookup
    // before using it.
    pf::Image* Rim(const std::string& button) {
        pf::GameObject* go = scene().Find("RaceUI/PausedButtons/" + button);
        auto* rim = go ? go->GetComponent<XFocusRim>() : nullptr;
        return rim ? rim->rim.Get() : nullptr;
    }
};

// The pause menu of the real layout: the keyboard's focus is the one lit rim, and it follows
// the arrow keys.
TEST_F(FocusRim, OnlyTheFocusedPauseButtonIsLitAndTheLightFollowsTheArrows) {
    pf::EventSystem events;
    pf::Prefs::SetInt("XTutorialState", 1);
    BuildRace([](pf::Scene& s) { zx::BuildRaceInterface(s); });
    StepFrames(2);
    VX_GamePlayHandler::OnPaused.Raise();
    StepFrames(1);
    ASSERT_NE(Rim("Resume"), nullptr);
    const pf::Color lit = Rim("Resume")->GetComponent<XFocusRim>()->focusColor;
    EXPECT_EQ(Rim("Resume")->color, lit) << "the first button has the focus on pausing";
    EXPECT_NE(Rim("Restart")->color, lit);

    pf::Input::SetKey("Down", true);
    // The key must become part of a new input frame before navigation can read it.
    pf::Input::NewFrame();
    events.ProcessNavigation(scene());
    pf::Input::SetKey("Down", false);
    pf::Input::NewFrame();
    StepFrames(1);
    EXPECT_NE(Rim("Resume")->color, lit);
    EXPECT_EQ(Rim("Restart")->color, lit);

    VX_GamePlayHandler::OnResumed.Raise();
    StepFrames(1);
    EXPECT_NE(Rim("Restart")->color, lit) << "no light left on a closed menu";
}

} // namespace
