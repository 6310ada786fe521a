#pragma once

union SDL_Event;

namespace pf {

/// The device layer behind `Input`: the window's event pump hands every SDL event here, so keys,
/// mouse, touches, game controllers and sensors reach `Input` in one place.
class InputDevices {
public:
    /// Opens the game-controller and sensor subsystems (call once after SDL_Init).
    static void Open();
    static void Close();
    /// Translates one SDL event into `Input` state.
    static void HandleEvent(const SDL_Event& event);
    /// Reads polled devices (accelerometer) once per frame, after events.
    static void Poll();
};

} // namespace pf
