#pragma once
#include <string>

#include "platform/core/Event.h"

namespace pf {

/// The game's window as the app layer sees it. Without a window (headless runs) it reads as
/// closed and focused, and the setters do nothing.
class Window {
public:
    /// Whether a window is open.
    static bool isOpen();
    /// Whether the window has keyboard focus (the app pauses the game when it loses it).
    static bool focused();
    /// Raised with the new state when the window gains or loses focus, from the event pump.
    static Event<bool>& OnFocusChanged();
    static bool fullscreen();
    /// Switches between a window and full screen at the desktop's resolution.
    static void SetFullscreen(bool on);
    static void SetTitle(const std::string& title);
    /// GL_RENDERER of the context ("null" headless), for logs and benchmarks.
    static const std::string& rendererName();
    /// Whether the swap waits for the display's refresh (false where vsync is not offered).
    static bool vsync();
};

} // namespace pf
