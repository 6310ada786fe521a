#pragma once
#include "platform/ui/Graphic.h"

namespace pf {

/// The shapes an image can draw. Every icon is generated into the interface atlas at start-up;
/// no art files. Icons keep their aspect (square, centred in the rectangle).
enum class ImageKind {
    Solid,   ///< a plain rectangle
    Rounded, ///< a rectangle with rounded corners (`cornerRadius`)
    Circle,  ///< a filled disc
    Ring,    ///< a circle outline
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Pause,
    Play,
    Camera,
    Gear,
    Coin,
    Flame, ///< nitrous flame
    Check,
    Cross,
    Star,
    Lock,
    Speaker,
    Home,
    Restart,
    Car,
    Count
};

/// How a bar image is cut by `fillAmount`.
enum class FillMethod { None, Horizontal, Vertical };

/// A coloured shape in its rectangle: solid or rounded panels, bars and icons.
class Image final : public Graphic {
    PF_COMPONENT(Image)
public:
    ImageKind kind = ImageKind::Solid;
    /// Corner radius of `Rounded`, canvas units (clamped to half the shorter side).
    float cornerRadius = 16.0f;
    /// Optional vertical gradient: with `gradient`, the bottom edge takes `gradientBottom` × tint.
    bool gradient = false;
    Color gradientBottom = Color::White();
    /// Share of the shape drawn, 0..1, from the left (horizontal) or the bottom (vertical).
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    /// Fill from the right or the top instead.
    bool fillReversed = false;
    /// `Rounded` only: false draws just the rim (corners and edge strips), for an outline that a
    /// panel on top covers anyway; the middle then costs nothing.
    bool fillCenter = true;

    void Reflect(Reflector& r) override;
};

} // namespace pf
