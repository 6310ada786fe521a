/*
 * Converts the finger's position on the pad into two steering values and moves the handle to
 * match. Press and drag both go through Follow, while release and hiding go through Centre.
 */
#include "vehicle/DRV_UIJoystick.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"

void DRV_UIJoystick::Follow(const pf::PointerEvent& e) {
    auto* rt = GetComponent<pf::RectTransform>();
    if (!rt) return;
    pf::Rect screen = rt->ScreenRect();
    // The shorter side sets the circle, and a pad without size returns before the division.
    float radius = 0.5f * std::fmin(screen.width, screen.height);
    if (radius <= 0.0f) return;
    pf::Vector2 c = screen.center();
    float x = (e.position.x - c.x) / radius;
    float y = -(e.position.y - c.y) / radius; // window pixels grow downwards
    float len = std::sqrt(x * x + y * y);
    // Scales back to the rim but keeps the direction: a finger at (1.2, 1.6) has length 2 and
    // gives (0.6, 0.8).
    if (len > 1.0f) {
        x /= len;
        y /= len;
    }
    inputHorizontal = x;
    inputVertical = y;
    if (pf::RectTransform* h = handle.Get()) {
        // The finger is measured in screen pixels, but the handle is placed in the pad's own
        // units, so the radius is taken again from rect().
        pf::Rect own = rt->rect();
        float r = 0.5f * std::fmin(own.width, own.height);
        h->anchoredPosition = {x * r, y * r};
    }
}

void DRV_UIJoystick::Centre() {
    inputHorizontal = 0.0f;
    inputVertical = 0.0f;
    if (pf::RectTransform* h = handle.Get()) h->anchoredPosition = {0.0f, 0.0f};
}

void DRV_UIJoystick::OnPointerDown(const pf::PointerEvent& e) {
    Follow(e);
}
void DRV_UIJoystick::OnDrag(const pf::PointerEvent& e) {
    Follow(e);
}
void DRV_UIJoystick::OnPointerUp(const pf::PointerEvent&) {
    Centre();
}
// Without this, a pad hidden during a drag would keep its last value, which DRV_MobileButtons goes
// on reading.
void DRV_UIJoystick::OnDisable() {
    Centre();
}

void DRV_UIJoystick::Reflect(pf::Reflector& r) {
    r.Field("inputHorizontal", inputHorizontal);
    r.Field("inputVertical", inputVertical);
    r.Field("handle", handle);
}
