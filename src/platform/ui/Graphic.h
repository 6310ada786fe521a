#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace pf {

class RectTransform;

/// Something the interface draws into its object's rectangle: images and texts. Graphics draw in
/// hierarchy order (a child over its parent, a later sibling over an earlier one); the topmost
/// graphic with `raycastTarget` under a pointer receives its events.
class Graphic : public Component {
public:
    /// Base colour; multiplied with the tint of a control that targets this graphic.
    Color color = Color::White();
    /// Whether pointers hit this graphic (and so the controls on or above its object).
    bool raycastTarget = true;

    /// The tint a control (button, slider, toggle) applies for its state; not saved.
    void SetTint(const Color& tint) { _tint = tint; }
    const Color& tint() const { return _tint; }
    /// color × tint.
    Color DrawColor() const { return color * _tint; }

    RectTransform* rectTransform() const;
    void Reflect(Reflector& r) override;

private:
    Color _tint = Color::White();
};

} // namespace pf
