#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/app/Backends.h"
#include "platform/app/MainLoop.h"
#include "platform/app/Screen.h"
#include "platform/app/Window.h"
#include "platform/app/WindowState.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevices.h"
#include "platform/render/BackBufferAge.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderCommands.h"
#include "platform/render/RenderSettings.h"

namespace pf {

namespace {

void* GetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

/// Each scene's environment (sky, fog, ambient light, sun). A builder sets it from defaults for
/// its own scene; one built in the background, while another scene is shown, has it kept aside
/// until it takes over, so neither scene draws in the other's.
class SceneLooks {
public:
    void Building() {
        _running = RenderSettings::Get();
        RenderSettings::Reset();
    }
    void BuildDone(const Scene& scene) {
        std::erase_if(_built, [&](const Built& b) { return b.scene == &scene; });
        _built.push_back({&scene, RenderSettings::Get()});
        RenderSettings::Get() = _running;
    }
    void TakeOver(const Scene& scene) {
        auto it =
            std::find_if(_built.begin(), _built.end(), [&](const Built& b) { return b.scene == &scene; });
        if (it == _built.end()) {
            RenderSettings::Reset();
            return;
        }
        RenderSettings::Get() = it->state;
        _built.erase(it);
    }

private:
    struct Built {
        const Scene* scene;
        RenderSettings::State state;
    };
    RenderSettings::State _running;
    std::vector<Built> _built; ///< one at a time in practice; a dropped background load leaves its entry
};

/// Headless twin: no window and no GL, but scenes still get a fresh environment each load.
class NullVideoModule final : public EngineModule {
public:
    NullVideoModule() { RegisterRenderCommands(); }
    // No device events headless, but injected keys and pointers still need their per-frame edges.
    void BeginFrame() override { Input::NewFrame(); }
    void SceneBuilding(Scene&) override { _looks.Building(); }
    void SceneBuildDone(Scene& scene) override { _looks.BuildDone(scene); }
    void SceneBuilt(Scene& scene) override { _looks.TakeOver(scene); }

private:
    SceneLooks _looks;
};

class SdlVideoModule;
SdlVideoModule* gActive = nullptr;

class SdlVideoModule final : public EngineModule {
public:
    ~SdlVideoModule() override {
        if (gActive == this) gActive = nullptr;
        _renderer.reset();
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        window_detail::Get() = window_detail::State{};
        InputDevices::Close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static std::unique_ptr<SdlVideoModule> Open(const VideoOptions& o) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error("Video", std::string("cannot start SDL video: ") + SDL_GetError());
            return nullptr;
        }
        auto m = std::unique_ptr<SdlVideoModule>(new SdlVideoModule());
        if (!m->CreateWindowAndContext(o)) return nullptr;
        InputDevices::Open();
        gActive = m.get();
        RegisterRenderCommands();
        return m;
    }

    void BeginFrame() override {
        SDL_Event e;
        auto& st = window_detail::Get();
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                Engine::Get().Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    _backBufferAge.Lose();
                // A hidden window (a browser tab in the background, a minimised window) has lost
                // the player as surely as one without focus; a browser may say only that.
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                         e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                         e.window.event == SDL_WINDOWEVENT_SHOWN ||
                         e.window.event == SDL_WINDOWEVENT_RESTORED ||
                         e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                         e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                        _backBufferAge.Lose();
                    bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                   e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                   e.window.event == SDL_WINDOWEVENT_RESTORED;
                    if (focused != st.focused) {
                        st.focused = focused;
                        Window::OnFocusChanged().Raise(focused);
                    }
                }
                break;
            case SDL_KEYDOWN:
                // Alt+Enter and F11 toggle full screen, as on every desktop game.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                      (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                    Window::SetFullscreen(!Window::fullscreen());
                    _backBufferAge.Lose();
                }
                break;
            default:
                break;
            }
            InputDevices::HandleEvent(e);
        }
        InputDevices::Poll();
        // This frame's device changes become this frame's edges before any game code reads them.
        Input::NewFrame();
    }

    void Render() override {
#ifdef __EMSCRIPTEN__
        // The page sizes the drawing buffer; its pixel-density cap follows the quality level.
        if (int q = QualitySettings::GetQualityLevel(); q != _reportedQuality) {
            _reportedQuality = q;
            EM_ASM(
                {
                    if (Module.zorvexSetQuality) Module.zorvexSetQuality($0);
                },
                q);
        }
#endif
        // The frame drawn last time is shown only now, once this frame's game logic has run: a
        // software rasteriser's threads finish it meanwhile, instead of the logic waiting for them
        // at every swap. Shown a logic step late, never a frame late.
        if (_framePending) {
            SDL_GL_SwapWindow(_window);
            _backBufferAge.Presented();
        }
        DrawFrame();
        gl::Flush();
        _framePending = true;
        Pace();
    }

    void SceneBuilding(Scene&) override {
        _looks.Building();
    }
    void SceneBuildDone(Scene& scene) override {
        _looks.BuildDone(scene);
    }
    void SceneBuilt(Scene& scene) override {
        _looks.TakeOver(scene);
        _renderer->SweepCaches();
    }

    /// Draws the current state again into the back buffer and reads it: the same picture as the
    /// last presented frame, without keeping a copy of every frame around.
    bool Capture(std::vector<uint8_t>& rgba, int& w, int& h) {
        DrawFrame();
        w = _width;
        h = _height;
        return _renderer->ReadBack(w, h, rgba);
    }

    const RenderStats& stats() const {
        return _renderer->stats();
    }

private:
    SdlVideoModule() = default;

    bool CreateWindowAndContext(const VideoOptions& o) {
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Desktop GL 3.3 core first; GLES 3.0 where that is all the platform offers.
        for (int attempt = 0; attempt < 2 && !_context; ++attempt) {
            bool gles = attempt == 1;
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
            if (_window) SDL_DestroyWindow(_window);
            _window = SDL_CreateWindow("Zorvex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                       o.height, flags);
            if (!_window) {
                Log::Error("Video", std::string("cannot open a window: ") + SDL_GetError());
                return false;
            }
            _context = SDL_GL_CreateContext(_window);
            _gles = gles;
        }
        if (!_context) {
            Log::Error("Video",
                       std::string("cannot create an OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(_window, _context);
        const char* missing = nullptr;
        if (!gl::Load(GetProc, &missing)) {
            Log::Error("Video", std::string("the GL driver lacks ") + (missing ? missing : "an entry point"));
            return false;
        }
        _renderer = std::make_unique<GlRenderer>();
        std::string error;
        if (!_renderer->Init(_gles, error)) {
            Log::Error("Video", "shaders do not compile here: " + error);
            return false;
        }
        _renderer->SetReleaseUploadedCopies(o.releaseUploadedCopies);
        auto& st = window_detail::Get();
        st.window = _window;
        st.fullscreen = o.fullscreen;
        st.focused = true;
        st.rendererName = _renderer->rendererName();
        const char* vs = std::getenv("ZORVEX_VSYNC");
        bool wantVsync = !(vs && vs[0] == '0');
        // Adaptive vsync first, then plain; Xvfb offers neither, and that is fine.
        st.vsync = wantVsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
        if (!wantVsync) SDL_GL_SetSwapInterval(0);
        Log::Info("Video", "GL_RENDERER " + st.rendererName + (_gles ? " (GLES 3.0)" : " (GL 3.3 core)") +
                               (st.vsync ? ", vsync" : ", no vsync"));
        _backBufferAge.Open(_window);
        UpdateScreenSize();
        return true;
    }

    void UpdateScreenSize() {
        _backBufferAge.Lose();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        if (w <= 0 || h <= 0) SDL_GetWindowSize(_window, &w, &h);
        _width = w;
        _height = h;
        Screen::SetSize(w, h);
    }

    void DrawFrame() {
        _renderer->RenderFrame(_width, _height, _backBufferAge.Age());
        _backBufferAge.Drawn();
    }

    void Pace() {
        using clock = std::chrono::steady_clock;
        auto now = clock::now();
        int fps = Engine::Get().targetFrameRate;
        // Manual clocks (tests, fixed-step runs) want frames as fast as they come; a browser
        // hands out frames at the display's rate and must never be held up by a sleep.
        if (fps <= 0 || HostPacesFrames() || dynamic_cast<ManualClock*>(&Engine::Get().clock())) {
            _lastPresent = now;
            return;
        }
        auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto due = _lastPresent + period;
        if (due > now) {
            std::this_thread::sleep_until(due);
            _lastPresent = due;
        } else {
            _lastPresent = now;
        }
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _gles = false;
    int _width = 0, _height = 0;
    std::unique_ptr<GlRenderer> _renderer;
    BackBufferAge _backBufferAge;
    SceneLooks _looks;
    std::chrono::steady_clock::time_point _lastPresent{};
    bool _framePending = false; ///< the back buffer holds a drawn frame not yet shown
    int _reportedQuality = -1;  ///< the quality level the page was last told (browser build)
};

} // namespace

std::unique_ptr<EngineModule> CreateVideoModule(const VideoOptions& options) {
    QualitySettings::SetQualityLevel(options.quality);
    if (options.headless) {
        Screen::SetSize(options.width, options.height);
        return std::make_unique<NullVideoModule>();
    }
    return SdlVideoModule::Open(options);
}

bool SaveScreenshot(const std::string& path) {
    if (!gActive) {
        Log::Error("Video", "no frame to capture for " + path + " (no window)");
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!gActive->Capture(rgba, w, h)) {
        Log::Error("Video", "could not read the frame back for " + path);
        return false;
    }
    // Alpha of the back buffer is meaningless to a viewer: drop it.
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return WritePngRgb(path, w, h, rgb);
}

namespace {
bool gInterfaceDrawn = true;
}
void SetInterfaceDrawn(bool on) {
    gInterfaceDrawn = on;
}
bool InterfaceDrawn() {
    return gInterfaceDrawn;
}

const RenderStats* CurrentRenderStats() {
    return gActive ? &gActive->stats() : nullptr;
}

} // namespace pf
