/*
 * Answers questions about the window from the single State behind window_detail::Get, where a null
 * `window` pointer means that none is open.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include "platform/app/WindowState.h"

namespace pf {

namespace window_detail {
State& Get() {
    static State s;
    return s;
}
} // namespace window_detail

using window_detail::Get;

bool Window::isOpen() {
    return Get().window != nullptr;
}
bool Window::focused() {
    return Get().focused;
}
Event<bool>& Window::OnFocusChanged() {
    static Event<bool> e;
    return e;
}
bool Window::fullscreen() {
    return Get().fullscreen;
}
void Window::SetFullscreen(bool on) {
    auto& s = Get();
    if (!s.window || s.fullscreen == on) return;
    // SDL returns 0 on success, and the flag changes only then, so after a failed switch
    // fullscreen() still reports the earlier mode.
    if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) s.fullscreen = on;
}
void Window::SetTitle(const std::string& title) {
    if (Get().window) SDL_SetWindowTitle(Get().window, title.c_str());
}
const std::string& Window::rendererName() {
    return Get().rendererName;
}
bool Window::vsync() {
    return Get().vsync;
}

} // namespace pf
