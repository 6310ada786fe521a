#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"

namespace pf {

/// Base of the interface controls (button, slider, toggle): the interactable switch, the state
/// tints applied to the target graphic, and keyboard/pad focus.
class Selectable : public Component {
public:
    /// A control that is not interactable ignores pointers and the confirm key, and shows `disabledColor`.
    bool interactable = true;
    /// The graphic tinted by the state; the object's own graphic when unset.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.92f, 0.92f, 0.92f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Whether arrow keys and the pad's d-pad can move the focus onto this control.
    bool navigable = true;
    /// The way back out of its panel: the cancel button (Escape, the pad's east button) presses
    /// it while nothing covers it.
    bool cancel = false;

    /// Interactable, enabled and active, and no canvas group above it blocks interaction.
    bool IsInteractable() const;
    /// Held down by a pointer now.
    bool isPressed() const { return _pressCount > 0; }
    /// Whether it holds the keyboard/pad focus.
    bool isSelected() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Reflect(Reflector& r) override;

    /// The confirm key pressed while it has the focus (the event system calls it).
    virtual void OnSubmit() {}

    /// The graphic the state tint goes to: `targetGraphic`, else the first graphic on the object.
    Graphic* ResolveTarget() const;

protected:
    void ApplyTint();

private:
    int _pressCount = 0;
};

} // namespace pf
