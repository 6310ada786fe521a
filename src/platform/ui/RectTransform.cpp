/*
 * Turns anchors, pivot and sizes into rectangles, and offers shorthands for setting those fields.
 * Each geometry getter asks UiLayout::NodeOf for the object's node at the current window size and
 * keeps no result here. rect needs only the node's size, while ScreenRect passes the node on to
 * UiLayout::ToScreen.
 */
#include "platform/ui/RectTransform.h"

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace pf {

namespace {

// Goes through a Vector3 with z 0 and copies x and y back, so a value the reflector writes reaches
// the field.
void VisitVec2(Reflector& r, const char* name, Vector2& v) {
    Vector3 w{v.x, v.y, 0};
    r.Field(name, w);
    v = {w.x, w.y};
}

} // namespace

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Insets of 10 left and 30 right give a width delta of -40 and a centre shifted by -10.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::SetAnchored(Vector2 anchor, Vector2 size, Vector2 position) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

Rect RectTransform::rect() const {
    float k = 1;
    UiNode n = gameObject()
                   ? UiLayout::NodeOf(*gameObject(), float(Screen::width()), float(Screen::height()), &k)
                   : UiNode{};
    // A pivot x of 0.5 and a width of 200 put the left edge at -100.
    return {-pivot.x * n.size.x, -pivot.y * n.size.y, n.size.x, n.size.y};
}

Rect RectTransform::ScreenRect() const {
    if (!gameObject()) return {};
    float k = 1;
    float h = float(Screen::height());
    UiNode n = UiLayout::NodeOf(*gameObject(), float(Screen::width()), h, &k);
    return UiLayout::ToScreen(n, k, h);
}

Vector2 RectTransform::lossyScale2D() const {
    if (!gameObject()) return {1, 1};
    float k = 1;
    return UiLayout::NodeOf(*gameObject(), float(Screen::width()), float(Screen::height()), &k).scale;
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>();
}

void RectTransform::Reflect(Reflector& r) {
    VisitVec2(r, "anchorMin", anchorMin);
    VisitVec2(r, "anchorMax", anchorMax);
    VisitVec2(r, "pivot", pivot);
    VisitVec2(r, "sizeDelta", sizeDelta);
    VisitVec2(r, "anchoredPosition", anchoredPosition);
}

} // namespace pf
