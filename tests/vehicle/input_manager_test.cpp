/*
 * Feeds injected keys and on-screen values into the input manager and checks the record that cars
 * read. A key set with SetKey counts once a frame has begun, so the tests step the engine between
 * setting a key and calling GetInputs. The manager, the key state and the settings are global,
 * which is why the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_InputManager.h"
#include "vehicle/DRV_Settings.h"

namespace {

// Stands in for the device module: turns injected keys into this frame's state.
class InputFrames final : public pf::EngineModule {
public:
    void BeginFrame() override { pf::Input::NewFrame(); }
};

class InputManager : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::Input::Reset();
        DRV_InputManager::Reset();
        pf::Resources::Put<DRV_Settings>("DRV_Settings", std::make_unique<DRV_Settings>());
        engine->AddModule(std::make_unique<InputFrames>());
        LoadScene([](pf::Scene&) {});
    }
    void TearDown() override {
        // The listener is registered under this fixture and captures a local of the test by
        // reference, so it must not outlive the test.
        DRV_InputManager::OnChangeCamera.Remove(this);
        pf::Input::Reset();
        EngineFixture::TearDown();
        pf::Resources::Forget<DRV_Settings>("DRV_Settings");
    }
    // The frame step is part of the press: without it GetInputs would not see the new key state.
    void Press(const char* key, bool down) {
        pf::Input::SetKey(key, down);
        StepFrames(1);
    }
};

TEST_F(InputManager, KeysFillTheRecord) {
    struct Case {
        const char* key;
        // A pointer to member lets one loop check different fields of the record.
        float DRV_Inputs::*field;
        float expected;
    } cases[] = {
        {"Up", &DRV_Inputs::throttleInput, 1},     {"W", &DRV_Inputs::throttleInput, 1},
        {"Down", &DRV_Inputs::brakeInput, 1},      {"S", &DRV_Inputs::brakeInput, 1},
        {"Left", &DRV_Inputs::steerInput, -1},     {"A", &DRV_Inputs::steerInput, -1},
        {"Right", &DRV_Inputs::steerInput, 1},     {"D", &DRV_Inputs::steerInput, 1},
        {"Space", &DRV_Inputs::handbrakeInput, 1}, {"Left Shift", &DRV_Inputs::boostInput, 1},
        {"N", &DRV_Inputs::boostInput, 1},
    };
    for (auto c : cases) {
        Press(c.key, true);
        EXPECT_FLOAT_EQ(DRV_InputManager::GetInputs().*c.field, c.expected) << c.key;
        // Up and W share a field, as do other pairs, so a key left down would hide a failure of
        // the next one.
        Press(c.key, false);
        EXPECT_FLOAT_EQ(DRV_InputManager::GetInputs().*c.field, 0.0f) << c.key << " released";
    }
    // Left is set without a step of its own, so both keys go down in the same frame: -1 + 1 = 0.
    pf::Input::SetKey("Left", true);
    Press("Right", true);
    EXPECT_FLOAT_EQ(DRV_InputManager::GetInputs().steerInput, 0.0f) << "both sides cancel";
}

TEST_F(InputManager, OnScreenControlsReplaceKeysButKeepClutchAndGear) {
    DRV_Settings::Instance()->mobileControllerEnabled = true;
    // Clutch and gear are written straight into the record. The on-screen clutch gets a different
    // value, 0.9, so the 0.3 below proves that it was not copied.
    DRV_InputManager::inputs.clutchInput = 0.3f;
    DRV_InputManager::inputs.gearInput = 2;
    DRV_InputManager::mobileInputs.throttleInput = 1.0f;
    DRV_InputManager::mobileInputs.steerInput = -0.5f;
    DRV_InputManager::mobileInputs.boostInput = 1.0f;
    DRV_InputManager::mobileInputs.clutchInput = 0.9f;
    // A real key is pressed as well, to show that the keyboard is left out while the on-screen
    // controls are on.
    Press("Down", true);
    const DRV_Inputs& in = DRV_InputManager::GetInputs();
    EXPECT_FLOAT_EQ(in.throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(in.brakeInput, 0.0f) << "the brake key is not read";
    EXPECT_FLOAT_EQ(in.steerInput, -0.5f);
    EXPECT_FLOAT_EQ(in.boostInput, 1.0f);
    EXPECT_FLOAT_EQ(in.clutchInput, 0.3f);
    EXPECT_EQ(in.gearInput, 2);
}

TEST_F(InputManager, ChangeCameraIsRaisedOncePerPress) {
    int raised = 0;
    DRV_InputManager::OnChangeCamera.Add(this, [&] { ++raised; });
    pf::Input::SetKey("C", true);
    StepFrames(1);
    DRV_InputManager::GetInputs();
    DRV_InputManager::GetInputs(); // several cars reading in one frame
    // Neither a second read in the same frame nor further frames with the key down may raise the
    // event again.
    StepFrames(3);                 // held
    DRV_InputManager::GetInputs();
    EXPECT_EQ(raised, 1);
    // The release needs a frame of its own; otherwise the second press would look like the key
    // still being held.
    Press("C", false);
    Press("C", true);
    DRV_InputManager::GetInputs();
    EXPECT_EQ(raised, 2);
}

} // namespace
