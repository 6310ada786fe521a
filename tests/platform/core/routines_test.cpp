/*
 * Runs coroutines on a component and checks when they resume, how they nest and what ends them,
 * along with calls made by name after a delay. The coroutines of Waiter write their progress into
 * its public fields; the tests start them, step the engine by a known amount and then read those
 * fields. The fixture builds a new scene with one Waiter before each test, so counters start at
 * zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

using namespace pf;

namespace {

class Waiter : public Component {
    PF_COMPONENT(Waiter)
public:
    // A negative time means the wait has not finished; tests put -1 back before they measure
    // again.
    double gameDoneAt = -1, realDoneAt = -1;
    int steps = 0, frames = 0, pings = 0;
    bool nestedDone = false;

    Routine WaitGame(double s) {
        co_await WaitSeconds(s);
        // Game waits are also stamped with unscaled time, so both kinds of wait are measured on
        // one clock and the effect of the time scale shows.
        gameDoneAt = Time::unscaledTime();
    }
    Routine WaitReal(double s) {
        co_await WaitRealSeconds(s);
        realDoneAt = Time::unscaledTime();
    }
    Routine CountSteps(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFixedStep();
            ++steps;
        }
    }
    Routine CountFrames() {
        // Has no end of its own, so it runs until it is stopped or its object is deactivated or
        // destroyed.
        for (;;) {
            co_await NextFrame();
            ++frames;
        }
    }
    Routine Outer() {
        co_await WaitGame(1.0);
        // Outer goes on only after the awaited child has finished, so the child's stamp must
        // already be set here.
        nestedDone = gameDoneAt >= 0;
    }
    int immediate = 0;
    Routine Immediate() {
        ++immediate;
        co_return;
    }
    // The first batch runs inside StartRoutine, before any wait; the second runs when the next
    // frame resumes the routine.
    Routine ManyImmediate(int n) {
        for (int i = 0; i < n; ++i)
            co_await Immediate();
        co_await NextFrame();
        for (int i = 0; i < n; ++i)
            co_await Immediate();
    }
    // Delayed calls arrive here by name; the return value tells whether the name was known.
    bool Call(std::string_view op) override {
        if (op == "Ping") {
            ++pings;
            return true;
        }
        return false;
    }
};

class Routines : public zxtest::EngineFixture {
protected:
    Waiter* w = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        LoadScene([&](Scene& s) { w = s.CreateObject("W")->AddComponent<Waiter>(); });
    }
};

struct ScaleCase {
    float scale;
    // At scale 0.6, four game seconds take 4 / 0.6, about 6.67 real seconds.
    double realSecondsForFourGameSeconds;
};

TEST_F(Routines, GameTimeWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    for (ScaleCase c : {ScaleCase{1.0f, 4.0}, ScaleCase{0.6f, 4.0 / 0.6}}) {
        SCOPED_TRACE(c.scale);
        w->gameDoneAt = w->realDoneAt = -1;
        Time::SetTimeScale(c.scale);
        double start = Time::unscaledTime();
        w->StartRoutine(w->WaitGame(4.0));
        w->StartRoutine(w->WaitReal(1.0));
        // Ten seconds cover the longest wait of 6.67. A wait ends on a frame, so the tolerance
        // below is one 0.01 frame plus a little.
        engine->StepRealSeconds(10.0, 0.01);
        EXPECT_NEAR(w->gameDoneAt - start, c.realSecondsForFourGameSeconds, 0.011);
        EXPECT_NEAR(w->realDoneAt - start, 1.0, 0.011);
    }
    // At time scale 0 only real time moves on.
    w->gameDoneAt = w->realDoneAt = -1;
    Time::SetTimeScale(0.0f);
    w->StartRoutine(w->WaitGame(0.5));
    w->StartRoutine(w->WaitReal(0.5));
    engine->StepRealSeconds(3.0, 0.01);
    EXPECT_LT(w->gameDoneAt, 0);
    EXPECT_GT(w->realDoneAt, 0);
    EXPECT_EQ(w->steps, 0);
}

TEST_F(Routines, StepFrameAndNestedWaits) {
    w->StartRoutine(w->CountSteps(3));
    w->StartRoutine(w->CountFrames());
    w->StartRoutine(w->Outer());
    StepFrames(2, 0.02);
    EXPECT_EQ(w->steps, 2);
    EXPECT_EQ(w->frames, 2);
    StepSeconds(1.0, 0.02);
    EXPECT_EQ(w->steps, 3);
    EXPECT_TRUE(w->nestedDone);
}

// Every hand-over between a routine and a child that never waits must come back to the scheduler;
// if each one nested a call instead, this many would run out of stack on a target without
// guaranteed tail calls (or in an unoptimised build).
TEST_F(Routines, ChildrenThatNeverWaitKeepTheStackFlat) {
    constexpr int kChildren = 200000;
    w->StartRoutine(w->ManyImmediate(kChildren));
    EXPECT_EQ(w->immediate, kChildren);
    StepFrames(1);
    EXPECT_EQ(w->immediate, 2 * kChildren);
}

TEST_F(Routines, StoppedOnRequestAndWhenTheObjectIsDeactivated) {
    RoutineId id = w->StartRoutine(w->CountFrames());
    StepFrames(3);
    EXPECT_EQ(w->frames, 3);
    w->StopRoutine(id);
    StepFrames(3);
    EXPECT_EQ(w->frames, 3);

    w->StartRoutine(w->CountFrames());
    w->StartRoutine(w->WaitGame(0.1));
    w->gameObject()->SetActive(false);
    // Switching the object back on must not revive its routines: a whole second passes, yet the
    // 0.1 second wait never finishes.
    w->gameObject()->SetActive(true);
    StepSeconds(1.0);
    EXPECT_EQ(w->frames, 3) << "deactivation ends every routine of the object";
    EXPECT_LT(w->gameDoneAt, 0);
    EXPECT_NE(w->StartRoutine(w->CountFrames()), RoutineId{0});
    w->StopAllRoutines();
    Destroy(w->gameObject());
    StepFrames(2); // a destroyed owner leaves nothing behind to resume
}

TEST_F(Routines, NamedCallsAfterADelayAndRepeating) {
    // Eighth-second frames land exactly on the call times, so the edges are unambiguous.
    constexpr double dt = 0.125;
    w->Invoke("Ping", 0.5f);
    StepSeconds(0.375, dt);
    EXPECT_EQ(w->pings, 0);
    StepSeconds(0.25, dt); // t = 0.625
    EXPECT_EQ(w->pings, 1);
    w->InvokeRepeating("Ping", 1.0f, 0.5f);
    EXPECT_TRUE(w->IsInvoking("Ping"));
    StepSeconds(2.125, dt); // t = 2.75: calls at 1.625, 2.125 and 2.625
    EXPECT_EQ(w->pings, 1 + 3);
    // The next repeat would fall at t = 3.125, well inside the two seconds stepped below.
    w->CancelInvoke("Ping");
    StepSeconds(2.0, dt);
    EXPECT_EQ(w->pings, 4);
    EXPECT_FALSE(w->IsInvoking("Ping"));
}

} // namespace
