#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"

namespace pf {

class Canvas;

/// The rectangle of an interface object, laid out inside its parent's rectangle (or the canvas).
/// Canvas units have the origin at the bottom left and y up; one unit is one pixel of the canvas's
/// reference resolution. The object's local scale (x, y) scales the rectangle and everything below
/// it about the pivot. Rotation is not applied to interface rectangles.
class RectTransform final : public Component {
    PF_COMPONENT(RectTransform)
public:
    /// Where the rectangle's corners sit in the parent's rectangle, as fractions (0,0 bottom left).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point the rectangle is placed and scaled by, as a fraction of its own size.
    Vector2 pivot{0.5f, 0.5f};
    /// Size added to the distance between the anchors (the full size when the anchors meet), canvas units.
    Vector2 sizeDelta{100.0f, 100.0f};
    /// The pivot's offset from the anchors' reference point, canvas units.
    Vector2 anchoredPosition{0.0f, 0.0f};

    /// Stretches the rectangle over its parent's with the given insets (canvas units).
    void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// Anchors at one point of the parent (both anchors and the pivot there), with a size and offset.
    void SetAnchored(Vector2 anchor, Vector2 size, Vector2 position = {});

    /// The rectangle in its own space: relative to the pivot, canvas units, unscaled.
    Rect rect() const;
    /// The rectangle in window pixels, origin at the top left, y down: what is drawn and hit.
    Rect ScreenRect() const;
    /// The product of the local scales from the canvas down to this object.
    Vector2 lossyScale2D() const;
    /// The canvas this rectangle belongs to (the nearest one above, itself included).
    Canvas* canvas() const;

    void Reflect(Reflector& r) override;
};

} // namespace pf
