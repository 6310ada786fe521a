#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Matrix4.h"

namespace pf {

class Camera;
class Light;
class Mesh;
class MeshRenderer;
struct Texture;
struct UiImage;
struct UiDrawList;

/// What the last frame cost, for benchmarks and the `render-stats` automation command.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int culled = 0;
    int pixelLights = 0;
    int vertexLights = 0;
    int uiOccluders = 0; ///< opaque interface rectangles the 3D scene was not drawn behind
    /// Pixels of the interface layer drawn again this frame (0 when nothing on screen changed);
    /// -1 without a layer, when the whole interface is drawn every frame.
    int64_t uiRedrawnPixels = 0;
    /// Pixels of the layer's opaque parts laid over the scene this frame: 0 on a still screen in a
    /// window that keeps the last picture, where they are still on screen from earlier frames.
    int64_t uiCopiedPixels = 0;
    bool shadows = false;
    /// The scene's resolution as a share of the window's, per side: the level's scale, times
    /// the dynamic one where the frame rate decides it.
    float sceneScale = 1.0f;
    bool software = false; ///< a software rasteriser, for which the dearest per-pixel details are left out
    int litPrograms = 0;   ///< lit programs linked; a software rasteriser holds a megabyte or more for each
    int64_t offscreenBytes = 0; ///< held by the offscreen scene targets and the shadow map
};

/// Draws the active scene's cameras and the interface with OpenGL 3.3 core / GLES 3.0. Needs a
/// current context whose entry points are loaded (gl::Load). Owns every GL object it makes.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders; false with `error` set when the context cannot run them.
    bool Init(bool gles, std::string& error);
    /// Draws one frame into the default framebuffer of the given drawable size. `screenAge`: how
    /// many frames ago the picture the back buffer holds was finished, 0 when unknown (see
    /// UiDamage::Update).
    void RenderFrame(int drawableWidth, int drawableHeight, int screenAge = 0);
    /// Reads the default framebuffer's back buffer as top-down RGBA rows.
    bool ReadBack(int width, int height, std::vector<uint8_t>& rgba);
    /// Frees GPU copies of meshes and textures nobody holds any more and the programs linked on
    /// first use (scene changes): the new scene links again only those it draws with.
    void SweepCaches();

    /// From now on, meshes and textures let go of their CPU arrays once uploaded, which saves a
    /// copy of every one in memory. Only for a process whose one renderer lives as long as the
    /// meshes and textures do (the game's): another renderer could not upload them again.
    void SetReleaseUploadedCopies(bool on);

    const RenderStats& stats() const { return _stats; }
    const std::string& rendererName() const { return _rendererName; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    RenderStats _stats;
    std::string _rendererName;
};

} // namespace pf
