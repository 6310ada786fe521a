/*
 * Raises window focus events by hand, once with a bare race session and once with none, and checks
 * what the installed reaction does. PauseRacesOnFocusLoss has to run before the first event. From
 * then on a lost focus pauses the session found through Instance(), and a regained focus leaves it
 * paused.
 */
#include <gtest/gtest.h>

#include "app/FocusPause.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "session/VX_GamePlayHandler.h"
#include "support/EngineFixture.h"

namespace {

class FocusPause : public zxtest::EngineFixture {};

TEST_F(FocusPause, LosingFocusPausesARaceOnceAndNeverResumesIt) {
    pf::LogCapture quiet; // the bare session logs its missing car
    LoadScene([](pf::Scene& s) { s.CreateObject("Session")->AddComponent<VX_GamePlayHandler>(); });
    StepFrames(2);
    VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    ASSERT_NE(session, nullptr);
    int pauses = 0;
    VX_GamePlayHandler::OnPaused.Add(this, [&] { ++pauses; });
    zx::PauseRacesOnFocusLoss();
    zx::PauseRacesOnFocusLoss(); // a second call adds nothing

    pf::Window::OnFocusChanged().Raise(false);
    EXPECT_TRUE(session->paused);
    pf::Window::OnFocusChanged().Raise(true);
    pf::Window::OnFocusChanged().Raise(false); // already paused: the race must not flip back
    EXPECT_TRUE(session->paused);
    EXPECT_EQ(pauses, 1);
    // The listener holds a reference to the local counter, so it must go before the test returns.
    VX_GamePlayHandler::OnPaused.Remove(this);
}

TEST_F(FocusPause, OutsideARaceNothingHappens) {
    LoadScene([](pf::Scene& s) { s.CreateObject("Menu"); });
    zx::PauseRacesOnFocusLoss();
    pf::Window::OnFocusChanged().Raise(false);
    EXPECT_EQ(VX_GamePlayHandler::Instance(), nullptr);
}

} // namespace
