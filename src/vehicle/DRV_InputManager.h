#pragma once
#include <string_view>

#include "platform/core/Event.h"
#include "vehicle/DRV_Inputs.h"

/// The vehicle code base's input manager: turns keys, pads or the on-screen controls into the
/// input record cars read every frame, and raises the driving actions' events.
///
/// Bindings: throttle Up/W, pad right trigger or left stick up; brake Down/S, pad left trigger or
/// left stick down; steering Left/A and Right/D, pad left stick or d-pad; handbrake Space, pad
/// west button; nitrous Left Shift/Right Shift/N, pad south button; change camera C, pad north
/// button; high beam (the horn) H, pad right shoulder; low beam L, pad left shoulder.
class DRV_InputManager {
public:
    /// The record handed to cars; refilled by `GetInputs`.
    static DRV_Inputs inputs;
    /// Written by the on-screen controls; copied into `inputs` while they are enabled.
    static DRV_Inputs mobileInputs;
    /// The device's accelerometer is switched on (the Gyro control scheme).
    static bool gyroUsed;

    /// Raised when the change-camera action is performed (no arguments).
    static pf::Event<> OnChangeCamera;
    /// Raised when the low-beam action is performed; the player's car toggles its low beam.
    static pf::Event<> OnLowBeamHeadlights;
    /// Raised when the high-beam (horn) action starts and ends; the player's car holds its high
    /// beam while it is down.
    static pf::Event<bool> OnHighBeamHeadlights;

    /// The current input record: the on-screen controls' values while they are enabled,
    /// otherwise keys and pads. Called by every car's input step; safe to call many times a frame.
    static const DRV_Inputs& GetInputs();

    /// Reads the actions once per frame (further calls in the same frame do nothing) and raises
    /// their events. `GetInputs` and the scene manager call it.
    static void PollActions();

    /// Forgets the per-frame state and the records (tests, scene changes).
    static void Reset();
};
