/*
 * Works out how many frames old the back buffer's picture is, with 0 telling the renderer to draw
 * everything. Open chooses a mode once per window, and Age combines it with the flags that Drawn,
 * Presented and Lose maintain. The answer therefore holds only if those are called at each
 * finished frame, each present and each possible buffer replacement.
 */
#include "platform/render/BackBufferAge.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/GlFunctions.h"

// Last: Xlib's macros (None, Bool, Status...) would clash with names in the headers above.
#if __has_include(<GL/glx.h>)
#include <GL/glx.h>
#define ZORVEX_HAVE_GLX 1
#endif

namespace pf {

namespace {

#ifdef ZORVEX_HAVE_GLX
// A bare strstr would also accept a longer name: GLX_EXT_buffer_age inside GLX_EXT_buffer_age2 is
// followed by '2', so it is rejected and the search resumes one character on.
bool HasWord(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
#endif

} // namespace

void BackBufferAge::Open(SDL_Window* window) {
    _window = window;
    // Each early return below leaves this mode in place, and Age then gives 0.
    _mode = Mode::Unknown;
    _lost = true;
    const char* env = std::getenv("ZORVEX_KEEP_PICTURE");
    if (env && env[0] == '0') {
        Log::Info("Video", "ZORVEX_KEEP_PICTURE=0: every frame is drawn whole");
        return;
    }
#ifdef ZORVEX_HAVE_GLX
    // Under EGL (Wayland, phones) buffers come and go unannounced without the age extension.
    if (!glXGetCurrentContext()) return;
    Display* display = glXGetCurrentDisplay();
    const char* ext = display ? glXQueryExtensionsString(display, DefaultScreen(display)) : nullptr;
    if (ext && HasWord(ext, "GLX_EXT_buffer_age")) {
        _mode = Mode::Reported;
    } else if (PresentsByCopy()) {
        _mode = Mode::Copied;
        Log::Info("Video", "presenting keeps the back buffer: the interface is laid only where it changed");
    }
#endif
}

int BackBufferAge::Age() const {
    // After Lose the age stays 0 until Drawn reports a complete new picture.
    if (_mode == Mode::Unknown || _lost) return 0;
    if (_drawnSincePresent) return 1; // drawn again before presenting (a screenshot)
#ifdef ZORVEX_HAVE_GLX
    if (_mode == Mode::Reported) {
        unsigned age = 0;
        Display* display = glXGetCurrentDisplay();
        GLXDrawable drawable = glXGetCurrentDrawable();
        if (display && drawable) glXQueryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &age);
        // GLX reports 0 for undefined contents, which passes through as unknown, as does a missing
        // display or drawable. Larger ages are capped, so 200 becomes 64.
        return int(std::min(age, 64u));
    }
#endif
    return 1;
}

bool BackBufferAge::PresentsByCopy() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Scissor and colour mask both limit a clear, so leftover state could keep the shades from the
    // pixels read back.
    gl::Disable(GL_SCISSOR_TEST);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // After shades 1, 2 and 3 a copying window still holds 3 in its back buffer, while two
    // exchanged buffers would show 2 and three rotating ones 1.
    for (int shade = 1; shade <= 3; ++shade) {
        gl::ClearColor(float(shade) / 255.0f, 0.0f, 0.0f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(_window);
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    uint8_t corner[4] = {}, centre[4] = {};
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    gl::ReadPixels(std::max(w / 2, 0), std::max(h / 2, 0), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    // An error still pending from earlier calls counts as well; false only costs whole redraws.
    if (gl::GetError() != GL_NO_ERROR) return false;
    // Exchanged or rotated buffers would hold an older shade, or nothing at all.
    return corner[0] == 3 && corner[1] == 0 && corner[2] == 0 && std::memcmp(corner, centre, 3) == 0;
}

} // namespace pf
