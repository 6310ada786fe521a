#pragma once
#include <string>

struct SDL_Window;

namespace pf::window_detail {

// What the video module tells `Window` about the window it opened.
struct State {
    SDL_Window* window = nullptr;
    bool focused = true;
    bool fullscreen = false;
    bool vsync = false;
    std::string rendererName = "null";
};
State& Get();

} // namespace pf::window_detail
