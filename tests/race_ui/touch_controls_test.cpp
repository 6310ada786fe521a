/*
 * Checks the on-screen driving controls: how presses, tilt and the chosen control type end up in
 * the shared input record, and which controls are shown. SetUp selects the touch buttons, and
 * Build creates a car and the controls and registers the car as the player. A test then presses
 * controls or changes the settings, steps frames and reads the record. The settings, the record
 * and the input state are static, so they outlive a scene and are handled in SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_InputManager.h"
#include "vehicle/DRV_MobileButtons.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"
#include "vehicle/DRV_UIController.h"
#include "vehicle/DRV_UIJoystick.h"
#include "vehicle/DRV_UISteeringWheelController.h"

using MC = DRV_Settings::MobileController;

namespace {

// A registered player car and one interface with every control of the four layouts.
class TouchControls : public zxtest::EngineFixture {
protected:
    // These pointers belong to the loaded scene. Build sets them all anew, so they are valid only
    // after it and only until the next scene is loaded.
    DRV_MobileButtons* mb = nullptr;
    DRV_UIController *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr, *nos = nullptr,
                     *nosWheel = nullptr;
    DRV_UISteeringWheelController* wheel = nullptr;
    DRV_UIJoystick* stick = nullptr;
    DRV_CarControllerV3* car = nullptr;
    DRV_Settings saved;

    // The settings are copied before the two changes below, so TearDown can put back what was
    // there. Both resets keep keys or input left by an earlier test out of this one.
    void SetUp() override {
        EngineFixture::SetUp();
        saved = *DRV_Settings::Instance();
        DRV_Settings::Instance()->mobileControllerEnabled = true;
        DRV_Settings::Instance()->mobileController = MC::TouchScreen;
        DRV_InputManager::Reset();
        pf::Input::Reset();
    }
    // The base class goes first, so the scene's components no longer run when the settings change
    // back under them.
    void TearDown() override {
        EngineFixture::TearDown();
        *DRV_Settings::Instance() = saved;
        DRV_InputManager::Reset();
        pf::Input::Reset();
    }

    // Builds one button with the parts the tests reach for: the Button whose interactable flag
    // they clear and the RectTransform they move. A marked control counts as the accelerator and
    // holds full input without being pressed.
    static DRV_UIController* Control(pf::GameObject* parent, const char* name, bool marked = false) {
        pf::GameObject* go = parent->CreateChild(name);
        go->AddComponent<pf::RectTransform>();
        go->AddComponent<pf::Image>();
        go->AddComponent<pf::Button>();
        auto* c = go->AddComponent<DRV_UIController>();
        c->XIsAccelerationButton = marked;
        return c;
    }

    // By default the gas is marked, so the throttle is at 1 in most tests. Pass false where the
    // throttle has to come from something else.
    void Build(bool markedGas = true, bool carHasNitrous = true) {
        LoadScene([&](pf::Scene& s) {
            pf::GameObject* carObject = s.CreateObject("Player");
            car = carObject->AddComponent<DRV_CarControllerV3>();
            car->useNOS = carHasNitrous;
            car->canControl = false; // only the record is under test, not the car
            s.CreateObject("DRV_SceneManager")->AddComponent<DRV_SceneManager>();
            pf::GameObject* ui = s.CreateObject("Controls");
            mb = ui->AddComponent<DRV_MobileButtons>();
            gas = Control(ui, "Gas", markedGas);
            brake = Control(ui, "Brake");
            left = Control(ui, "Left");
            right = Control(ui, "Right");
            nos = Control(ui, "NOS");
            nosWheel = Control(ui, "NOSWheel");
            pf::GameObject* w = ui->CreateChild("Wheel");
            w->AddComponent<pf::RectTransform>();
            wheel = w->AddComponent<DRV_UISteeringWheelController>();
            pf::GameObject* j = ui->CreateChild("Joystick");
            j->AddComponent<pf::RectTransform>();
            stick = j->AddComponent<DRV_UIJoystick>();
            mb->gasButton = gas;
            mb->brakeButton = brake;
            mb->leftButton = left;
            mb->rightButton = right;
            mb->NOSButton = nos;
            mb->NOSButtonSteeringWheel = nosWheel;
            mb->steeringWheel = wheel;
            mb->joystick = stick;
        });
        // Done after loading, when the scene manager exists. The buttons learn from the registered
        // car whether it has nitrous.
        DRV_SceneManager::Instance()->RegisterPlayer(car);
    }
    // Reads the control's own flag only; a hidden parent would not make this false.
    static bool Shown(const DRV_UIController* c) { return c->gameObject()->activeSelf(); }
    // Returns a reference to the static record, so each call sees the values of the latest frame.
    const DRV_Inputs& record() const { return DRV_MobileButtons::mobileInputs; }
};

TEST_F(TouchControls, MarkedGasIsFullFromTheFirstFrameEvenWhenNotInteractable) {
    Build();
    // For an ordinary button this forces the input to zero; the marked one has to ignore it.
    gas->GetComponent<pf::Button>()->interactable = false;
    StepFrames(1);
    EXPECT_FLOAT_EQ(gas->input, 1.0f);
    EXPECT_TRUE(gas->pressing);
    EXPECT_FLOAT_EQ(record().throttleInput, 1.0f);
    // Releasing the marked control changes nothing either.
    gas->OnPress(false);
    // Ten frames are more than the 0.1 s a button needs to fall from 1 to 0, so a release that
    // counted would show.
    StepFrames(10);
    EXPECT_FLOAT_EQ(gas->input, 1.0f);
    EXPECT_FLOAT_EQ(record().throttleInput, 1.0f);
}

TEST_F(TouchControls, ButtonRisesAndFallsAtTenPerSecond) {
    Build();
    brake->OnPress(true);
    StepFrames(3); // 0.05 s
    // At 60 frames a second, three frames raise the input by 3 / 60 x 10 = 0.5.
    EXPECT_NEAR(brake->input, 0.5f, 1e-4f);
    // Ten more frames would add about 1.67, so the exact 1 below also shows that the input is
    // capped.
    StepFrames(10);
    EXPECT_FLOAT_EQ(brake->input, 1.0f);
    EXPECT_FLOAT_EQ(record().brakeInput, 1.0f);
    brake->OnPress(false);
    // Six frames are just enough for the fall: 6 / 60 x 10 = 1.
    StepFrames(6); // 0.1 s
    EXPECT_FLOAT_EQ(brake->input, 0.0f);
}

TEST_F(TouchControls, UnmarkedButtonMadeNonInteractableWhileHeldDropsToZeroAtOnce) {
    Build();
    brake->OnPress(true);
    StepFrames(10);
    ASSERT_FLOAT_EQ(brake->input, 1.0f);
    brake->GetComponent<pf::Button>()->interactable = false;
    // A normal release would lose only 1 / 60 x 10 = 0.17 in this frame and leave about 0.83, so
    // zero proves the immediate drop.
    StepFrames(1);
    EXPECT_FLOAT_EQ(brake->input, 0.0f);
    EXPECT_FALSE(brake->pressing);
}

TEST_F(TouchControls, SteeringIsRightMinusLeft) {
    Build();
    right->OnPress(true);
    StepFrames(10);
    EXPECT_FLOAT_EQ(record().steerInput, 1.0f);
    // The right button is still held, so both stand at 1 and cancel out: 1 - 1 = 0.
    left->OnPress(true);
    StepFrames(10);
    EXPECT_FLOAT_EQ(record().steerInput, 0.0f);
}

TEST_F(TouchControls, NitrousOpensTheThrottleWithTheGasReleased) {
    // A marked gas would hold the throttle at 1 by itself and hide the effect of the nitrous.
    Build(/*markedGas=*/false);
    StepFrames(2); // the button shows once the car's nitrous is known
    nos->OnPress(true);
    StepFrames(10);
    EXPECT_FLOAT_EQ(record().boostInput, 1.0f);
    EXPECT_FLOAT_EQ(record().throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(gas->input, 0.0f);
}

TEST_F(TouchControls, GyroSteersWithTheAccelerometerAndTouchScreenSwitchesItOff) {
    Build();
    DRV_Settings::Instance()->mobileController = MC::Gyro;
    pf::Input::SetAcceleration({0.5f, 0.0f, -1.0f});
    // Two seconds of frames; the tilt values are then compared within 0.01 instead of exactly.
    StepFrames(120);
    EXPECT_TRUE(pf::Input::accelerometerEnabled());
    EXPECT_TRUE(DRV_InputManager::gyroUsed);
    EXPECT_FALSE(Shown(left));
    EXPECT_FALSE(Shown(right));
    EXPECT_NEAR(mb->gyroInput, 1.0f, 0.01f); // 0.5 g x sensitivity 2
    EXPECT_NEAR(record().steerInput, 1.0f, 0.01f);

    DRV_Settings::Instance()->mobileController = MC::TouchScreen;
    // One frame is enough for the change: the sensor goes off, the steering buttons return and the
    // tilt input falls to exactly 0, with no fading.
    StepFrames(1);
    EXPECT_FALSE(pf::Input::accelerometerEnabled());
    EXPECT_FALSE(DRV_InputManager::gyroUsed);
    EXPECT_FLOAT_EQ(mb->gyroInput, 0.0f);
    EXPECT_TRUE(Shown(left));
    EXPECT_TRUE(Shown(right));
}

TEST_F(TouchControls, EachTypeShowsItsOwnSteeringAndNitrousOnlyForACarThatHasIt) {
    struct Case {
        MC type;
        bool nitrous;
        bool buttons, wheelShown, stickShown, nosShown, nosWheelShown;
    };
    // The ordinary nitrous button needs a car with nitrous and a type other than the steering
    // wheel. The wheel's own nitrous button is off only in the last row, with the wheel chosen and
    // no nitrous; under the other types its flag stays on.
    const Case cases[] = {
        {MC::TouchScreen, true, true, false, false, true, true},
        {MC::TouchScreen, false, true, false, false, false, true},
        {MC::Gyro, false, false, false, false, false, true},
        {MC::Joystick, false, false, false, true, false, true},
        {MC::SteeringWheel, true, false, true, false, false, true},
        {MC::SteeringWheel, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Packs the row into one number for the failure message: the type's value times ten, plus
        // 1 if the car has nitrous.
        SCOPED_TRACE(int(c.type) * 10 + int(c.nitrous));
        // Each row gets a new scene and car, so nothing learned about the previous car's nitrous
        // carries over.
        Build(true, c.nitrous);
        DRV_Settings::Instance()->mobileController = c.type;
        StepFrames(2); // the first frame learns the car's nitrous, the second lays it out
        EXPECT_EQ(Shown(left), c.buttons);
        EXPECT_EQ(Shown(right), c.buttons);
        EXPECT_EQ(wheel->gameObject()->activeSelf(), c.wheelShown);
        EXPECT_EQ(stick->gameObject()->activeSelf(), c.stickShown);
        EXPECT_EQ(Shown(nos), c.nosShown);
        EXPECT_EQ(Shown(nosWheel), c.nosWheelShown);
    }
}

TEST_F(TouchControls, BrakeButtonReturnsToItsStartPositionWhenTheButtonsComeBack) {
    Build();
    auto* rt = brake->GetComponent<pf::RectTransform>();
    // The first frame runs with the buttons in place, so the start position is known before they
    // are hidden and moved.
    StepFrames(1);
    DRV_Settings::Instance()->mobileController = MC::Gyro;
    StepFrames(1);
    rt->anchoredPosition = {-300.0f, 50.0f}; // a layout may move it while the buttons are away
    DRV_Settings::Instance()->mobileController = MC::TouchScreen;
    StepFrames(1);
    // Build never moves the button, so its start position is the origin, and the -300, 50 set
    // above must be gone.
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 0.0f);
}

TEST_F(TouchControls, WithTouchControlsOffEveryControlHidesAndTheRecordIsLeftAlone) {
    // Turned off before Build, so the controls never run a frame while enabled.
    DRV_Settings::Instance()->mobileControllerEnabled = false;
    Build();
    StepFrames(1);
    for (const DRV_UIController* c : {gas, brake, left, right, nos, nosWheel})
        EXPECT_FALSE(Shown(c));
    EXPECT_FALSE(wheel->gameObject()->activeSelf());
    EXPECT_FALSE(stick->gameObject()->activeSelf());
    // Build marks the gas, which would put 1 here if the controls were on.
    EXPECT_FLOAT_EQ(record().throttleInput, 0.0f);
}

// The settings asset is the desktop's, with the on-screen controls off; a player on a touch screen
// gets them all the same.
TEST_F(TouchControls, APlayerOnATouchScreenGetsTheControlsThoughTheAssetHasThemOff) {
    DRV_Settings::Instance()->mobileControllerEnabled = false;
    // Only the touch screen differs from the test above, so it alone must bring the controls back.
    pf::Input::SetTouchScreen(true);
    Build();
    StepFrames(2);
    // The nitrous button is among them because Build gives the car nitrous by default and the two
    // frames let the buttons learn it.
    for (const DRV_UIController* c : {gas, brake, left, right, nos})
        EXPECT_TRUE(Shown(c));
}

} // namespace
