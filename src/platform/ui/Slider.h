#pragma once
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace pf {

/// A value between `minValue` and `maxValue` set by dragging across the control's rectangle
/// (left to right). The fill's right edge and the handle follow the value.
class Slider final : public Selectable {
    PF_COMPONENT(Slider)
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Rounds the value to whole numbers.
    bool wholeNumbers = false;
    /// Raised with the new value each time it changes (not when set without notification).
    UiEvent<float> onValueChanged;
    /// Stretched from the left to the value (anchorMax.x = normalised value).
    Ref<RectTransform> fillRect;
    /// Moved to the value (both anchors' x = normalised value).
    Ref<RectTransform> handleRect;
    /// Step the arrow keys move the value by when it has the focus, as a share of the range.
    float keyStep = 0.1f;

    float value() const { return _value; }
    /// Clamps (and rounds), and raises `onValueChanged` when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0..1 position of the value in the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Start() override;
    void Reflect(Reflector& r) override;

    /// Moves the visuals to the value (after fields were set by hand).
    void UpdateVisuals();

private:
    float Clean(float v) const;
    void SetFromPointer(const PointerEvent& e);
    float _value = 0.0f;
};

} // namespace pf
