#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"

namespace pf {

class Canvas;
class GameObject;
class Graphic;
class Scene;

/// Where a rectangle ends up: canvas-space origin of its bottom-left corner, the accumulated
/// scale, and its unscaled size. Canvas space has y up, one unit per reference pixel.
struct UiNode {
    Vector2 origin;
    Vector2 scale{1, 1};
    Vector2 size;
};

/// One graphic of this frame in draw order, with what the renderer and the pointer hit test need.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Rect screen;             ///< window pixels, y down
    Vector2 scale{1, 1};     ///< accumulated local scale
    float pixelsPerUnit = 1; ///< canvas scale factor
    float alpha = 1;         ///< canvas groups' alpha
    bool hittable = true;    ///< raycast target and no group above blocks raycasts
};

/// The interface's frame-wide layout: every canvas, then every graphic of every canvas in draw order.
/// Reuses its buffers, so rebuilding it every frame allocates nothing once warm.
class UiLayout {
public:
    void Build(Scene& scene, float screenWidth, float screenHeight);
    const std::vector<UiDrawItem>& items() const { return _items; }

    /// The node of any object below a canvas (or the whole screen at scale 1 when none).
    static UiNode NodeOf(const GameObject& go, float screenWidth, float screenHeight, float* pixelsPerUnit);
    /// Canvas space to window pixels.
    static Rect ToScreen(const UiNode& n, float pixelsPerUnit, float screenHeight);

private:
    void Visit(GameObject& go, const UiNode& parent, float alpha, bool hittable, float k, float screenHeight,
               bool isRoot);
    std::vector<Canvas*> _canvases;
    std::vector<UiDrawItem> _items;
};

} // namespace pf
