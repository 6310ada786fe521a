#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace pf {

/// The top of an interface tree: an overlay over the whole screen. Layout is in reference-resolution
/// units and scaled to the screen (pf::Screen): the scale blends (in log space) between
/// width/referenceWidth and height/referenceHeight by `matchWidthOrHeight` (0 width, 1 height).
/// Canvases draw in `sortingOrder` (higher on top), then in scene order.
class Canvas final : public Component {
    PF_COMPONENT(Canvas)
public:
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    /// Ignore the reference resolution and use `constantScaleFactor`.
    bool constantPixelSize = false;
    float constantScaleFactor = 1.0f;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit for a screen of the given size.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;
    /// For the current pf::Screen.
    float scaleFactor() const;
    /// The canvas's size in canvas units for the current screen.
    Vector2 size() const;

    void Reflect(Reflector& r) override;
};

} // namespace pf
