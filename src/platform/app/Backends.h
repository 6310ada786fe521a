#pragma once
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace pf {

/// How the program was asked to present itself.
struct VideoOptions {
    bool headless = false; ///< no window, null renderer
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    int quality = 1; ///< 0..3
    /// Meshes and textures let go of their CPU copies once uploaded (GlRenderer::
    /// SetReleaseUploadedCopies): for the game, whose one window outlives them all.
    bool releaseUploadedCopies = false;
};

// Each backend is an engine module. The app adds them in this order: video (window, SDL event pump,
// device input), user interface (pointer dispatch), physics, audio; rendering happens in the video
// module's Render hook after late-frame hooks.

/// Window, GL renderer and SDL event pump; with `headless` a null renderer that still owns the
/// camera/light/renderer bookkeeping. Returns nullptr (after one log line) when no window can be opened.
std::unique_ptr<EngineModule> CreateVideoModule(const VideoOptions& options);
/// Writes a PNG of the last drawn frame; false (and a log line) when nothing can be captured.
bool SaveScreenshot(const std::string& path);

/// Canvas layout, pointer events and the interface draw list.
std::unique_ptr<EngineModule> CreateUiModule();

/// Rigid bodies, colliders, wheels and ray casts on Bullet.
std::unique_ptr<EngineModule> CreatePhysicsModule();

/// OpenAL output, or the null device that keeps source state when `headless` (or no device opens).
std::unique_ptr<EngineModule> CreateAudioModule(bool headless);

} // namespace pf
