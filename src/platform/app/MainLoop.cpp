#include "platform/app/MainLoop.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/app/Automation.h"
#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>
#endif

namespace pf {

#ifdef __EMSCRIPTEN__

namespace {

std::function<bool()>& LoopFrame() {
    static std::function<bool()> frame;
    return frame;
}

void Fatal(const std::string& what) {
    Log::Error("App", "the game stopped: " + what);
    // The page shows it; without this a thrown error would freeze the last frame without a word.
    EM_ASM(
        {
            if (Module.zorvexStopped) Module.zorvexStopped(UTF8ToString($0));
        },
        what.c_str());
    emscripten_cancel_main_loop();
}

void OneFrame() {
    static bool first = true;
    try {
        if (!LoopFrame()()) emscripten_cancel_main_loop();
        if (first) {
            first = false;
            // The loading screen stays until there is a picture to replace it.
            EM_ASM({
                if (Module.zorvexFirstFrame) Module.zorvexFirstFrame();
            });
        }
    } catch (const std::exception& e) {
        Fatal(e.what());
    } catch (...) {
        Fatal("an unknown error");
    }
}

} // namespace

void RunMainLoop(std::function<bool()> frame) {
    LoopFrame() = std::move(frame);
    // 0: at the display's own rate (requestAnimationFrame); 1: never return to the caller.
    emscripten_set_main_loop(OneFrame, 0, 1);
}

bool HostPacesFrames() {
    return true;
}

// The page covers the game (a phone turned upright shows "turn your phone"): to the game that is a
// hidden window, as a tab in the background is, and a race pauses.
extern "C" EMSCRIPTEN_KEEPALIVE void zorvex_page_covered(int covered) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = covered ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
    SDL_PushEvent(&e);
}

// The automation protocol for a page's script (the browser tests): one command line in, one JSON
// answer out, run between frames. The answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zorvex_automation(const char* line) {
    static std::string answer;
    answer = Automation::Execute(line ? line : "");
    return answer.c_str();
}

void StoreCommitted() {
    EM_ASM({
        if (Module.zorvexStoreCommitted) Module.zorvexStoreCommitted();
    });
}

#else

void RunMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

bool HostPacesFrames() {
    return false;
}

void StoreCommitted() {}

#endif

} // namespace pf
