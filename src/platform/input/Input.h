#pragma once
#include <string_view>

#include "platform/math/Vector3.h"

namespace pf {

/// Game controller buttons and axes, named after SDL's standard mapping.
enum class PadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// One finger on the screen, or the mouse's left button (id -1). Positions are window pixels,
/// origin at the top left of the drawable area.
struct Pointer {
    int id = -1;
    float x = 0, y = 0;
    bool down = false;     ///< held this frame
    bool pressed = false;  ///< went down this frame
    bool released = false; ///< went up this frame (the entry stays for that one frame)
};

/// Device input as the game reads it, polled once per frame by the input module. Keys are named
/// by SDL key names ("Up", "Left", "W", "Space", "Left Shift", "Return", "Escape"); names are
/// matched without regard to case. Automation and tests press keys through `SetKey`.
class Input {
public:
    /// Held this frame.
    static bool GetKey(std::string_view keyName);
    /// Went down this frame.
    static bool GetKeyDown(std::string_view keyName);
    /// Went up this frame.
    static bool GetKeyUp(std::string_view keyName);
    /// Named virtual buttons ("Submit": Enter, keypad Enter, pad south button; "Cancel": Escape,
    /// pad east button).
    static bool GetButtonDown(std::string_view buttonName);
    static bool GetButton(std::string_view buttonName);

    /// Whether any game controller is connected, and its state (first pad); axes -1..1, triggers 0..1.
    static bool PadConnected();
    static bool GetPadButton(PadButton b);
    static bool GetPadButtonDown(PadButton b);
    static float GetPadAxis(PadAxis a);

    /// Device acceleration in g (x sideways to the right when held in landscape); lying flat it
    /// reads (0, 0, -1), which is also what it reads while the accelerometer is switched off.
    /// Without a sensor a keyboard stand-in tilts it: Q or keypad 4 left, E or keypad 6 right
    /// (x = -0.5 or +0.5 g while held).
    static Vector3 acceleration();
    static void SetAccelerometerEnabled(bool on);
    static bool accelerometerEnabled();

    /// Whether the player uses a touch screen: on a phone or tablet, or since a finger touched
    /// the screen.
    static bool touchScreen();
    /// Device layer and tests.
    static void SetTouchScreen(bool present);

    /// Every pointer that is down or was released this frame, in the order they went down.
    /// The user-interface module turns these into pointer down/up/click/drag events.
    static int pointerCount();
    static const Pointer& GetPointer(int index);
    /// Injects pointer changes (device layer, tests); edges appear at the next NewFrame. Moves of a
    /// pointer that is not down are ignored.
    static void SetPointer(int id, float x, float y, bool down);

    /// Injects a key change as if the device reported it (automation, tests); takes effect in
    /// the next frame's Down/Up edges.
    static void SetKey(std::string_view keyName, bool down);
    static void SetPadButton(PadButton b, bool down);
    static void SetPadAxis(PadAxis a, float value);
    /// Device layer (hot-plug) and tests; disconnecting releases every pad button and centres the axes.
    static void SetPadConnected(bool connected);
    /// Reports a sensor reading in g (device layer, tests); switches the keyboard stand-in off.
    static void SetAcceleration(const Vector3& g);
    /// Called once per frame by the input module, after the frame's device events were handed in
    /// and before anything reads input: everything injected since the last call becomes this
    /// frame's state and edges. A press and release within one frame reads as both a down and an up.
    static void NewFrame();
    /// Releases everything (scene tests).
    static void Reset();
};

} // namespace pf
