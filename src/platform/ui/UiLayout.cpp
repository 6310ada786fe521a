/*
 * Turns anchors, pivots and scales into window rectangles. Build walks down from each root canvas
 * and collects the graphics in draw order, while NodeOf climbs from a single object to its root
 * and works back down. Both place a rectangle in its parent through Child, so they follow the same
 * rules. Sizes and positions stay in canvas units with y up until ToScreen applies the canvas
 * factor and flips y.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/StableSort.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace pf {

namespace {

// The nearest canvas at or above `go` that has no canvas above it: nested canvases lay out as
// part of their outer one.
const GameObject* RootCanvasObject(const GameObject& go) {
    const GameObject* found = nullptr;
    // The climb goes on after a match, so the outermost enabled canvas wins; disabled ones do not
    // count.
    for (const GameObject* g = &go; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) found = g;
    return found;
}

// In a 200 × 100 parent, anchors (0, 0) to (1, 1) with sizeDelta (-20, -20), a centred pivot and
// no offset give size 180 × 80, pivot at (100, 50) and a bottom-left corner at (10, 10) for scale
// 1.
UiNode Child(const UiNode& parent, const RectTransform& rt, const GameObject& go) {
    Vector2 refMin = Scale2(rt.anchorMin, parent.size);
    Vector2 refMax = Scale2(rt.anchorMax, parent.size);
    Vector2 size = refMax - refMin + rt.sizeDelta;
    Vector2 pivotPos = refMin + Scale2(refMax - refMin, rt.pivot) + rt.anchoredPosition;
    Vector2 ls{go.localScale().x, go.localScale().y};
    // Local scale works about the pivot, which stays in place while the corner moves. The size
    // itself is kept unscaled, as children anchor to it in local units.
    Vector2 localMin = pivotPos - Scale2(Scale2(rt.pivot, size), ls);
    UiNode n;
    n.origin = parent.origin + Scale2(parent.scale, localMin);
    n.scale = Scale2(parent.scale, ls);
    n.size = size;
    return n;
}

UiNode NodeRec(const GameObject& go, const GameObject* rootCanvas, float w, float h, float k) {
    if (&go == rootCanvas || !go.parent()) {
        UiNode n;
        n.size = {w / k, h / k};
        // With no canvas above, a top object is still placed in the screen by its own rectangle.
        if (&go != rootCanvas)
            if (auto* rt = go.GetComponent<RectTransform>()) return Child(n, *rt, go);
        return n;
    }
    UiNode p = NodeRec(*go.parent(), rootCanvas, w, h, k);
    if (auto* rt = go.GetComponent<RectTransform>()) return Child(p, *rt, go);
    // An object without a RectTransform passes its parent's node on unchanged.
    return p;
}

} // namespace

UiNode UiLayout::NodeOf(const GameObject& go, float w, float h, float* pixelsPerUnit) {
    const GameObject* root = RootCanvasObject(go);
    float k = root ? root->GetComponent<Canvas>()->ScaleFactorFor(w, h) : 1.0f;
    if (pixelsPerUnit) *pixelsPerUnit = k;
    return NodeRec(go, root, w, h, k);
}

Rect UiLayout::ToScreen(const UiNode& n, float k, float screenHeight) {
    float width = n.size.x * n.scale.x * k;
    float height = n.size.y * n.scale.y * k;
    // Flips y to get the top edge: on a screen 600 high with k = 2, an origin at y 50 and a height
    // of 100 pixels give 600 - (100 + 100) = 400.
    float top = screenHeight - (n.origin.y * k + height);
    return {n.origin.x * k, top, width, height};
}

void UiLayout::Build(Scene& scene, float w, float h) {
    _canvases.clear();
    _items.clear();
    for (size_t i = 0; i < scene.rootCount(); ++i)
        scene.GetRoot(i)->GetComponentsInChildren(_canvases);
    // Nested canvases are reached through their outer one, so keeping them here would list their
    // graphics twice.
    std::erase_if(_canvases, [](Canvas* c) {
        return !c->isActiveAndEnabled() || RootCanvasObject(*c->gameObject()) != c->gameObject();
    });
    // Stable, as the draw order needs.
    StableSortSmall(_canvases.begin(), _canvases.end(),
                    [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : _canvases) {
        float k = c->ScaleFactorFor(w, h);
        UiNode root;
        root.size = {w / k, h / k};
        Visit(*c->gameObject(), root, 1.0f, true, k, h, true);
    }
}

void UiLayout::Visit(GameObject& go, const UiNode& parent, float alpha, bool hittable, float k, float h,
                     bool isRoot) {
    if (!go.activeInHierarchy()) return;
    UiNode node = parent;
    // The root canvas covers the screen whatever its own rectangle says.
    if (!isRoot)
        if (auto* rt = go.GetComponent<RectTransform>()) node = Child(parent, *rt, go);
    // Both values are this call's own copies, so they reach the children but not the siblings.
    // Alphas multiply, 0.5 inside 0.5 giving 0.25, and an inner group cannot turn hits back on.
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
        alpha *= g->alpha;
        hittable = hittable && g->blocksRaycasts;
    }
    // An object's graphics are added before its children's, which puts children in front of their
    // parent and later siblings in front of earlier ones.
    for (size_t i = 0; i < go.componentCount(); ++i) {
        auto* gr = dynamic_cast<Graphic*>(go.GetComponentAt(i));
        if (!gr || !gr->enabled()) continue;
        UiDrawItem item;
        item.graphic = gr;
        item.screen = ToScreen(node, k, h);
        item.scale = node.scale;
        item.pixelsPerUnit = k;
        item.alpha = alpha;
        item.hittable = hittable && gr->raycastTarget;
        _items.push_back(item);
    }
    for (size_t i = 0; i < go.childCount(); ++i)
        Visit(*go.GetChild(i), node, alpha, hittable, k, h, false);
}

} // namespace pf
