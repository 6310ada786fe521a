/*
 * Keeps a value and moves the fill and handle to match it. Presses and drags become a 0..1
 * position that goes through SetNormalizedValue to SetValue, so they raise the event like a change
 * from code. Start uses the silent setter.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/ui/PointerEvent.h"

namespace pf {

float Slider::Clean(float v) const {
    // Ordering the ends lets minValue exceed maxValue; NaN or an infinity of either sign falls to
    // the lower end.
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    float c = Clean(v);
    bool changed = c != _value;
    _value = c;
    UpdateVisuals();
    // Raised last, so a handler that reads the slider finds the new value and visuals in place.
    if (changed) onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v) {
    _value = Clean(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0.0f;
    return Mathf::Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t)));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* f = fillRect.Get()) {
        f->anchorMin.x = 0.0f;
        f->anchorMax.x = t;
    }
    if (RectTransform* h = handleRect.Get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::SetFromPointer(const PointerEvent& e) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    if (r.width <= 0) return;
    // A pointer at x 150 over a rectangle starting at 100 and 200 wide gives 0.25; positions
    // outside clamp to the ends.
    SetNormalizedValue((e.position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e);
}

void Slider::OnDrag(const PointerEvent& e) {
    SetFromPointer(e);
}

void Slider::Start() {
    SetValueWithoutNotify(_value);
}

void Slider::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("minValue", minValue);
    r.Field("maxValue", maxValue);
    r.Field("wholeNumbers", wholeNumbers);
    r.Field("value", _value);
    r.Field("fillRect", fillRect);
    r.Field("handleRect", handleRect);
    r.Field("keyStep", keyStep);
}

} // namespace pf
