#pragma once

struct SDL_Window;

namespace pf {

/// How old the picture in the window's back buffer is when a frame starts, so that the renderer
/// lays again only what changed of the interface's opaque parts. Where the window system tells the
/// back buffer's age (GLX_EXT_buffer_age) it is asked every frame. Otherwise a window that presents
/// by copying, as Mesa's software rasteriser does under X, is recognised once at start-up: three
/// frames a shade apart are presented and the last is read back. Anywhere else the age is unknown
/// and every frame is laid whole. `ZORVEX_KEEP_PICTURE=0` turns it off, for a driver that lies.
class BackBufferAge {
public:
    /// With the window's context current, before the first frame.
    void Open(SDL_Window* window);
    /// The window's buffers may have been replaced (resized, shown again, full screen toggled).
    void Lose() { _lost = true; }
    void Presented() { _drawnSincePresent = false; }
    /// Before drawing a frame: how many frames ago the back buffer's picture was finished, 0 when
    /// unknown.
    int Age() const;
    void Drawn() {
        _drawnSincePresent = true;
        _lost = false;
    }

private:
    enum class Mode { Unknown, Reported, Copied };
    bool PresentsByCopy();

    SDL_Window* _window = nullptr;
    Mode _mode = Mode::Unknown;
    bool _lost = true;
    bool _drawnSincePresent = false;
};

} // namespace pf
