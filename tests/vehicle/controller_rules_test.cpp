// Rules of the controller that need no physics: a car object with only its controller.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/resources/Resources.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_Settings.h"
#include "vehicle/XShoosh.h"

using pf::Quaternion;

namespace {

// Owns a scene with one car object that carries just the controller, so tests set speed, heading
// and fuel by hand and no physics changes them behind their back.
class ControllerRules : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The settings are registered before the scene is loaded, so the controller finds them
        // when it is created. With runEngineAtAwake off, each test begins with a stopped engine
        // and decides itself how it gets running.
        auto settings = std::make_unique<DRV_Settings>();
        settings->runEngineAtAwake = false;
        pf::Resources::Put<DRV_Settings>("DRV_Settings", std::move(settings));
        LoadScene([this](pf::Scene& s) {
            carObject = s.CreateObject("Car");
            car = carObject->AddComponent<DRV_CarControllerV3>();
        });
    }
    void TearDown() override {
        // The engine goes first, and the car with it, so the settings are still registered while
        // the car is torn down. Forgetting them afterwards keeps them out of the next test.
        EngineFixture::TearDown();
        pf::Resources::Forget<DRV_Settings>("DRV_Settings");
    }
    // Puts the engine in its running state at once, without the one second delay of StartEngine.
    // The fuel has to be set too, because ApplyInputs stops an engine that has none.
    void Run() {
        car->engineRunning = true;
        car->fuelInput = 1.0f;
    }
    // One input step and one physics step, as the engine would run them.
    void Tick(const DRV_Inputs& in, float dt = 0.02f) {
        car->ApplyInputs(in, dt);
        car->PhysicsStep(dt);
    }

    pf::GameObject* carObject = nullptr;
    DRV_CarControllerV3* car = nullptr;
};

// The curve is rebuilt inside PhysicsStep, not when the torque field is written. It has half the
// peak at the lowest rpm and two thirds at the highest: 550 gives 275 and 366.67. With automatic
// generation off, the later 800 is ignored and the peak stays at 550.
TEST_F(ControllerRules, TorqueCurveFollowsAnEngineUpgradeAtTheNextStep) {
    car->PhysicsStep(0.02f);
    EXPECT_FLOAT_EQ(car->engineTorqueCurve.Evaluate(car->maxEngineTorqueAtRPM), 300.0f);

    car->maxEngineTorque = 550.0f;
    EXPECT_FLOAT_EQ(car->engineTorqueCurve.Evaluate(car->maxEngineTorqueAtRPM), 300.0f)
        << "not before the step";
    car->PhysicsStep(0.02f);
    EXPECT_FLOAT_EQ(car->engineTorqueCurve.Evaluate(car->minEngineRPM), 275.0f);
    EXPECT_FLOAT_EQ(car->engineTorqueCurve.Evaluate(car->maxEngineTorqueAtRPM), 550.0f);
    EXPECT_NEAR(car->engineTorqueCurve.Evaluate(car->maxEngineRPM), 366.67f, 0.01f);

    car->autoGenerateEngineRPMCurve = false;
    car->maxEngineTorque = 800.0f;
    car->PhysicsStep(0.02f);
    EXPECT_FLOAT_EQ(car->engineTorqueCurve.Evaluate(car->maxEngineTorqueAtRPM), 550.0f)
        << "a hand-made curve stays";
}

TEST_F(ControllerRules, CarWithoutGearsIsRepairedOnceWithALogLine) {
    car->gears.clear();
    pf::LogCapture log;
    car->PhysicsStep(0.02f);
    // The second step finds the gears already rebuilt, which is why the message is counted exactly
    // once.
    car->PhysicsStep(0.02f);
    EXPECT_EQ(log.Count("Gear can not be 0! Recreating gears..."), 1);
    ASSERT_EQ(int(car->gears.size()), car->totalGears);
    for (size_t i = 1; i < car->gears.size(); ++i) {
        EXPECT_LT(car->gears[i].maxRatio, car->gears[i - 1].maxRatio);
        EXPECT_GT(car->gears[i].maxSpeed, car->gears[i - 1].maxSpeed);
    }
    EXPECT_GT(car->gears.back().maxSpeed, 280.0f) << "the top speed upgrade must be reachable";
}

TEST_F(ControllerRules, BrakeActsOnlyFromThirtyKmh) {
    Run();
    struct Case {
        // The threshold includes 30 itself: full brake input gives 0 at 29.9 and 1 at 30.
        float speed, expected;
    } cases[] = {{0, 0}, {25, 0}, {29.9f, 0}, {30, 1}, {31, 1}, {200, 1}};
    DRV_Inputs in;
    in.brakeInput = 1.0f;
    for (auto c : cases) {
        car->speed = c.speed;
        car->ApplyInputs(in, 0.02f);
        EXPECT_FLOAT_EQ(car->brakeInput, c.expected) << c.speed << " km/h";
    }
}

TEST_F(ControllerRules, NoSteeringInputHoldsTheRoadDirection) {
    Run();
    struct Case {
        // Without input the target heading is 0 and the steering is the heading error divided by
        // 15, limited to -1..1. A yaw of 10 gives -10 / 15 = -0.667, while 15 and 40 both give -1.
        float yaw, expected;
    } cases[] = {{10, -2.0f / 3.0f}, {-10, 2.0f / 3.0f}, {0, 0}, {15, -1}, {40, -1}, {-90, 1}};
    for (auto c : cases) {
        carObject->SetRotation(Quaternion::Euler(0, c.yaw, 0));
        car->ApplyInputs(DRV_Inputs{}, 0.02f);
        EXPECT_NEAR(car->steerInput, c.expected, 1e-4f) << "yaw " << c.yaw;
    }
}

TEST_F(ControllerRules, HeldSteeringHoldsAHeadingOfSteerAngle) {
    Run();
    car->steeringSensitivity = false;
    car->steerAngle = 8.0f;
    DRV_Inputs in;
    // Full input asks for a heading of 1 x steerAngle = 8 degrees, not for full lock. At a yaw of
    // 2 the remaining error is 6, so the steering is 6 / 15 = 0.4.
    in.steerInput = 1.0f;
    carObject->SetRotation(Quaternion::Euler(0, 8, 0));
    car->ApplyInputs(in, 0.02f);
    EXPECT_NEAR(car->steerInput, 0.0f, 1e-4f) << "already at the held heading";
    carObject->SetRotation(Quaternion::Euler(0, 2, 0));
    car->ApplyInputs(in, 0.02f);
    EXPECT_NEAR(car->steerInput, 6.0f / 15.0f, 1e-4f);
}

TEST_F(ControllerRules, WithoutControlTheInputsAreZeroedUnlessDrivenExternally) {
    Run();
    DRV_Inputs full;
    full.throttleInput = full.brakeInput = full.handbrakeInput = full.boostInput = 1.0f;
    full.steerInput = 1.0f;
    // The speed is above the 30 km/h brake threshold and nitrous is fitted, so the zeros below
    // come from the lost control and not from those other rules. The throttle starts at 1 to show
    // that an old value is cleared as well.
    car->speed = 100.0f;
    car->useNOS = true;
    car->canControl = false;
    car->throttleInput = 1.0f;
    car->ApplyInputs(full, 0.02f);
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_EQ(car->brakeInput, 0.0f);
    EXPECT_EQ(car->steerInput, 0.0f);
    EXPECT_EQ(car->handbrakeInput, 0.0f);
    EXPECT_EQ(car->boostInput, 0.0f);

    // canControl is still false here; the external flag alone keeps ApplyInputs from overwriting
    // the 0.6.
    car->externalController = true;
    car->throttleInput = 0.6f;
    car->ApplyInputs(full, 0.02f);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.6f) << "another component's input is left alone";
}

TEST_F(ControllerRules, NoFuelCutsTheThrottleAndStopsTheEngine) {
    car->engineRunning = true;
    car->fuelInput = 0.0f;
    DRV_Inputs in;
    in.throttleInput = 1.0f;
    car->ApplyInputs(in, 0.02f);
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_FALSE(car->engineRunning);
}

// Takes the conditions away one at a time: first no system, then a throttle of 0.7, then
// everything present. The last 50 ticks of 0.02 s make one second of boost, which takes the
// reserve from 100 to 75 and holds the regeneration timer at 0.
TEST_F(ControllerRules, NitrousNeedsTheSystemAReserveAndThrottle) {
    Run();
    DRV_Inputs in;
    in.throttleInput = 1.0f;
    in.boostInput = 1.0f;
    car->useNOS = false;
    for (int i = 0; i < 20; ++i)
        Tick(in);
    EXPECT_EQ(car->boostInput, 0.0f) << "no nitrous system";
    EXPECT_FLOAT_EQ(car->NoS, 100.0f);

    car->useNOS = true;
    in.throttleInput = 0.7f;
    Tick(in);
    EXPECT_EQ(car->boostInput, 0.0f) << "throttle below 0.75";

    in.throttleInput = 1.0f;
    for (int i = 0; i < 50; ++i)
        Tick(in);
    EXPECT_EQ(car->boostInput, 1.0f);
    EXPECT_NEAR(car->NoS, 75.0f, 0.01f) << "25 per second of boost";
    EXPECT_FLOAT_EQ(car->NoSRegenerateTime, 0.0f);
}

TEST_F(ControllerRules, EmptyReserveRegeneratesThreeSecondsAfterTheLastBoost) {
    Run();
    car->useNOS = true;
    // A reserve of 4 is just under the 5 needed to boost. The boost input stays held throughout,
    // so the test also shows that asking for boost in vain does not restart the three second wait.
    car->NoS = 4.0f;
    car->NoSRegenerateTime = 0.0f;
    DRV_Inputs in;
    in.throttleInput = 1.0f;
    in.boostInput = 1.0f;
    float t = 0.0f;
    float boostAt = -1.0f;
    while (t < 5.0f) {
        Tick(in);
        t += 0.02f;
        // The strict checks end a little before 3 s to leave room for rounding in the summed time.
        // After the wait each tick adds about 0.33, so three ticks lift 4 to 5 and boost returns
        // near 3.06 s.
        if (t < 2.95f) {
            ASSERT_EQ(car->boostInput, 0.0f) << "at " << t << " s";
            ASSERT_FLOAT_EQ(car->NoS, 4.0f) << "at " << t << " s";
        }
        if (car->boostInput > 0.0f && boostAt < 0.0f) boostAt = t;
    }
    EXPECT_GT(boostAt, 3.0f);
    EXPECT_LT(boostAt, 3.2f) << "4 -> 5 takes 0.06 s at 25/1.5 per second";
}

TEST_F(ControllerRules, StartEngineRunsOneSecondLaterAndIgnoresARunningEngine) {
    car->StartEngine();
    StepSeconds(0.9);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 0.0f);
    StepSeconds(0.2);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 1.0f);

    car->fuelInput = 0.5f; // a running engine: a second start request changes nothing
    // A start that went through would set the fuel to 1, so the 0.5 surviving past the delay shows
    // that none was queued.
    car->StartEngine();
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(car->fuelInput, 0.5f);
}

TEST_F(ControllerRules, KillEngineStopsAtOnceAndCancelsAPendingStart) {
    car->StartEngine();
    StepSeconds(0.5);
    car->KillEngine();
    // This ends 1.5 s after the start request, well past its one second delay, so a start that was
    // still pending would have shown.
    StepSeconds(1.0);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 0.0f);
}

TEST_F(ControllerRules, SetEngineRespectsTheShowroomMarker) {
    Run();
    car->SetEngine(true);
    EXPECT_FALSE(car->engineRunning) << "no marker: killed";

    auto* marker = carObject->AddComponent<XShoosh>();
    marker->XIsMainMenuScene = false;
    car->SetEngine(true);
    StepSeconds(1.1);
    EXPECT_TRUE(car->engineRunning) << "ordinary car: started";

    marker->XIsMainMenuScene = true;
    // A fuel level of 0.7 is a value that neither a start (1) nor a kill (0) would leave, so it
    // reveals either one, even if the engine ended up running again.
    car->fuelInput = 0.7f;
    car->SetEngine(true);
    car->SetEngine(false);
    StepSeconds(1.1);
    EXPECT_TRUE(car->engineRunning) << "showroom car: unchanged";
    EXPECT_FLOAT_EQ(car->fuelInput, 0.7f);

    carObject->SetActive(false);
    carObject->SetActive(true);
    EXPECT_FALSE(car->engineRunning) << "a showroom car is stopped again when enabled";
}

} // namespace
