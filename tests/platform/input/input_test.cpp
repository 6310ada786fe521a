/*
 * Feeds keys, pad, pointers and accelerometer values into Input and checks what the game would
 * read. Injected key, pad and pointer changes are gathered until NewFrame, which publishes them
 * and works out the press and release edges for that one frame. Each test therefore injects, calls
 * NewFrame, then reads.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using pf::Input;
using pf::PadButton;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Input keeps its state in statics shared by all tests, so it is cleared on both sides of each
    // one.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndNamesIgnoreCase) {
    Input::SetKey("Left Shift", true);
    EXPECT_FALSE(Input::GetKey("Left Shift")) << "an injected change waits for the next frame";
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKey("left shift"));
    EXPECT_TRUE(Input::GetKeyDown("LEFT SHIFT"));
    EXPECT_FALSE(Input::GetKeyUp("Left Shift"));

    Input::SetKey("Left Shift", true); // a repeat is no new press
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKey("Left Shift"));
    EXPECT_FALSE(Input::GetKeyDown("Left Shift"));

    Input::SetKey("left shift", false);
    Input::NewFrame();
    EXPECT_FALSE(Input::GetKey("Left Shift"));
    EXPECT_TRUE(Input::GetKeyUp("Left Shift"));
    Input::NewFrame();
    EXPECT_FALSE(Input::GetKeyUp("Left Shift"));
    EXPECT_FALSE(Input::GetKey("Never Pressed"));
}

TEST_F(InputTest, TapWithinOneFrameStillReadsAsPressAndRelease) {
    Input::SetKey("Space", true);
    // Both changes come before NewFrame. The final state is up, yet neither edge may be lost.
    Input::SetKey("Space", false);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyDown("Space"));
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_FALSE(Input::GetKey("Space"));
}

TEST_F(InputTest, VirtualButtonsMapKeysAndPad) {
    struct Case {
        const char* button;
        const char* key; // or nullptr for the pad button
        PadButton pad;
    } cases[] = {
        {"Submit", "Return", PadButton::South}, {"Submit", "Keypad Enter", PadButton::South},
        {"Submit", nullptr, PadButton::South},  {"Cancel", "Escape", PadButton::East},
        {"Cancel", nullptr, PadButton::East},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " via " + (c.key ? c.key : "pad"));
        // Several cases drive the same button, so a key still held from the last case would hide
        // the new press.
        Input::Reset();
        if (c.key)
            Input::SetKey(c.key, true);
        else {
            Input::SetPadConnected(true);
            Input::SetPadButton(c.pad, true);
        }
        Input::NewFrame();
        EXPECT_TRUE(Input::GetButtonDown(c.button));
        EXPECT_TRUE(Input::GetButton(c.button));
        EXPECT_FALSE(Input::GetButtonDown(std::string(c.button) == "Submit" ? "Cancel" : "Submit"));
        Input::NewFrame();
        EXPECT_FALSE(Input::GetButtonDown(c.button)) << "the edge lasts one frame";
        EXPECT_TRUE(Input::GetButton(c.button));
    }
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
}

TEST_F(InputTest, UnpluggingAPadReleasesItsButtons) {
    Input::SetPadConnected(true);
    Input::SetPadButton(PadButton::West, true);
    Input::SetPadAxis(pf::PadAxis::LeftX, 0.8f);
    Input::NewFrame();
    ASSERT_TRUE(Input::GetPadButton(PadButton::West));
    // Neither the button nor the axis is let go by hand; the disconnect alone must clear both.
    Input::SetPadConnected(false);
    Input::NewFrame();
    EXPECT_FALSE(Input::PadConnected());
    EXPECT_FALSE(Input::GetPadButton(PadButton::West));
    EXPECT_EQ(Input::GetPadAxis(pf::PadAxis::LeftX), 0.0f);
}

TEST_F(InputTest, PointerEdgesAndOrder) {
    Input::SetPointer(-1, 10, 20, true);
    Input::SetPointer(7, 300, 40, true);
    Input::NewFrame();
    ASSERT_EQ(Input::pointerCount(), 2);
    EXPECT_EQ(Input::GetPointer(0).id, -1);
    EXPECT_TRUE(Input::GetPointer(0).pressed);
    EXPECT_TRUE(Input::GetPointer(1).pressed);
    EXPECT_EQ(Input::GetPointer(1).x, 300);

    Input::SetPointer(7, 310, 45, true); // drag
    // The release carries a position too, and the pointer reports it (x = 12) in its last frame.
    Input::SetPointer(-1, 12, 22, false);
    Input::NewFrame();
    ASSERT_EQ(Input::pointerCount(), 2);
    const pf::Pointer& mouse = Input::GetPointer(0);
    EXPECT_TRUE(mouse.released);
    EXPECT_FALSE(mouse.down);
    EXPECT_EQ(mouse.x, 12);
    EXPECT_FALSE(Input::GetPointer(1).pressed);
    EXPECT_TRUE(Input::GetPointer(1).down);
    EXPECT_EQ(Input::GetPointer(1).x, 310);

    Input::NewFrame(); // a released pointer stays for one frame only
    ASSERT_EQ(Input::pointerCount(), 1);
    EXPECT_EQ(Input::GetPointer(0).id, 7);

    Input::SetPointer(-1, 5, 5, false); // moving the mouse without a button is no pointer
    Input::SetPointer(3, 1, 1, true);   // a tap inside one frame
    Input::SetPointer(3, 1, 1, false);
    Input::NewFrame();
    // Pointer 7 is still held at index 0 and the tap with id 3 follows it, so the order is not by
    // id. The mouse move adds nothing.
    ASSERT_EQ(Input::pointerCount(), 2);
    EXPECT_TRUE(Input::GetPointer(1).pressed);
    EXPECT_TRUE(Input::GetPointer(1).released);
    EXPECT_EQ(Input::GetPointer(5).id, -1) << "out of range reads as an idle pointer";
}

TEST_F(InputTest, AccelerometerStandInTiltsWithKeys) {
    Input::SetAccelerometerEnabled(true);
    Input::NewFrame();
    EXPECT_FLOAT_EQ(Input::acceleration().z, -1.0f);
    Input::SetKey("E", true);
    Input::NewFrame();
    EXPECT_GT(Input::acceleration().x, 0.3f);
    // E is let go in the same frame as the opposite key goes down, so the two tilts do not mix.
    Input::SetKey("E", false);
    Input::SetKey("Keypad 4", true);
    Input::NewFrame();
    EXPECT_LT(Input::acceleration().x, -0.3f);

    // Keypad 4 is still held here, so reading 0.2 rather than a negative x shows that the injected
    // value wins over the keys.
    Input::SetAcceleration({0.2f, -0.9f, 0.1f}); // a real sensor takes over
    Input::NewFrame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.2f);
    Input::SetAccelerometerEnabled(false);
    // Switching off acts at once, with no NewFrame in between.
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
}

} // namespace
