/*
 * Builds the race screens' widgets by stacking small helpers: Rect and Fill create a positioned
 * child object, Shape and Label put an image or a text on it, and Card, MenuButton, Choice and
 * IconButton combine these into finished controls. Framed draws a control as two images, the rim
 * on the object itself and the face on a child, and the buttons use that face as their target
 * graphic. Order matters for focus: FocusRim looks up the rim image on the object, so Framed has
 * to run before it.
 */
#include "content/race_ui/RaceUiKit.h"

#include <string_view>

#include <algorithm>
#include <utility>

#include "frontend/VX_UIButtonSound.h"
#include "localisation/XTexterR5.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "race_ui/XFocusRim.h"

namespace zx::raceui {

using namespace pf;

GameObject* Rect(GameObject* parent, std::string name, Vector2 anchor, Vector2 size, Vector2 pos) {
    GameObject* go = parent->CreateChild(std::move(name));
    go->AddComponent<RectTransform>()->SetAnchored(anchor, size, pos);
    return go;
}

GameObject* Fill(GameObject* parent, std::string name, float inset) {
    GameObject* go = parent->CreateChild(std::move(name));
    go->AddComponent<RectTransform>()->StretchToParent(inset, inset, inset, inset);
    return go;
}

Image* Shape(GameObject* go, ImageKind kind, Color color, float radius) {
    auto* img = go->AddComponent<Image>();
    img->kind = kind;
    img->color = color;
    img->cornerRadius = radius;
    return img;
}

Image* Framed(GameObject* go, ImageKind kind, Color color, float radius) {
    Shape(go, kind, kEdge, radius);
    // The face's corner radius shrinks with its inset so that both curves share a centre: a card's
    // rim of 18 gets a face of 16. Radii below the rim's width clamp to 0 instead of going
    // negative.
    Image* face = Shape(Fill(go, "Face", kEdgeWidth), kind, color, std::max(0.0f, radius - kEdgeWidth));
    face->raycastTarget = false; // the rim below takes the press for the whole shape
    return face;
}

// Takes the first Image on `go` as the rim, which must already be there; after Framed that is the
// kEdge image, not the face. The rest colour repeats kEdge so that losing focus restores what
// Framed drew.
void FocusRim(GameObject* go, Selectable* control) {
    auto* rim = go->AddComponent<XFocusRim>();
    rim->button = control;
    rim->rim = go->GetComponent<Image>();
    rim->restColor = kEdge;
    rim->focusColor = kAccent;
}

Text* Label(GameObject* go, std::string text, float size, TextAnchor align, bool bold, Color color,
            LabelLook look) {
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = align;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->color = color;
    // A plain label leaves here with the Text component's own wrapping, fitting and outline
    // settings; everything below applies to outlined labels only.
    if (look == LabelLook::Plain) return t;
    t->wordWrap = false;
    t->bestFit = true;
    // Best fit may shrink the text to 60% of the size asked and no further: a 28-unit button
    // caption stops at 16.8.
    t->minFontSize = size * 0.6f;
    t->outline = true;
    t->outlineColor = {0, 0, 0, 0.9f};
    // Text of 40 units and up gets the thicker outline; captions, body text and button text stay
    // at 1.2.
    t->outlineWidth = size >= kFigure ? 2.0f : 1.2f;
    return t;
}

Text* Caption(GameObject* go, const char* id, std::string text, float size, TextAnchor align, bool bold,
              Color color) {
    Text* t = Label(go, std::move(text), size, align, bold, color);
    go->AddComponent<XTexterR5>()->XId = id;
    return t;
}

GameObject* Card(GameObject* parent, std::string name, Vector2 anchor, Vector2 size, Vector2 pos,
                 bool opaque) {
    GameObject* card = Rect(parent, std::move(name), anchor, size, pos);
    Framed(card, ImageKind::Rounded, opaque ? kPanelOpaque : kPanel, 18.0f);
    return card;
}

Button* MenuButton(GameObject* parent, std::string name, Vector2 anchor, Vector2 size, Vector2 pos,
                   const char* id, std::string text, std::function<void()> onClick, bool primary) {
    GameObject* go = Rect(parent, std::move(name), anchor, size, pos);
    // Half the height as radius makes the ends full half circles. A button 60 high gets a rim
    // radius of 30 and a face 56 high with radius 28, so the face is rounded the same way.
    Image* bg = Framed(go, ImageKind::Rounded, primary ? kBlue : Color::Hex(0x2A3B5C), size.y * 0.5f);
    bg->gradient = true;
    bg->gradientBottom = primary ? Color::Hex(0x0357A8) : Color::Hex(0x18233A);
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = bg;
    b->selectedColor = kFocusTint;
    if (onClick) b->onClick.AddListener(std::move(onClick));
    // Every panel's BACK is its way out for Escape and the pad's B as well.
    b->cancel = id && std::string_view(id) == "XBackButton";
    go->AddComponent<VX_UIButtonSound>();
    FocusRim(go, b);
    GameObject* label = Fill(go, "Label", 8.0f);
    Caption(label, id, std::move(text), kButtonText, TextAnchor::MiddleCenter, true);
    return b;
}

// Toggle and Button share one object: the button takes the press and hands the toggle to `press`,
// which has to change the state itself. `press` is called without a check for empty, so it must
// hold a function, unlike the `onClick` of the other buttons.
Toggle* Choice(GameObject* parent, const char* name, Vector2 anchor, Vector2 pos, const char* id,
               const char* text, std::function<void(Toggle*)> press) {
    GameObject* go = Rect(parent, name, anchor, {150, 56}, pos);
    Image* bg = Framed(go, ImageKind::Rounded, Color::Hex(0x22314D), 14.0f);
    GameObject* on = Fill(go, "On");
    Image* mark = Shape(on, ImageKind::Rounded, Color::Hex(0xDFF704, 0.5f), 14.0f);
    mark->raycastTarget = false;
    Caption(Fill(go, "Label", 6.0f), id, text, kCaption + 2, TextAnchor::MiddleCenter, true);
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic = mark;
    // Keeps the toggle from flipping itself or taking a focus stop beside the button. As it then
    // counts as disabled, its disabled colour is set to white, so the mark keeps its own colour.
    toggle->interactable = false;
    toggle->navigable = false;
    toggle->disabledColor = Color::White();
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = bg;
    button->selectedColor = kFocusTint;
    FocusRim(go, button);
    // The listener holds a Ref rather than the raw pointer and does nothing once Get returns null.
    Ref<Toggle> ref(toggle);
    button->onClick.AddListener([ref, press] {
        if (Toggle* t = ref.Get()) press(t);
    });
    return toggle;
}

Button* IconButton(GameObject* parent, std::string name, Vector2 anchor, Vector2 size, Vector2 pos,
                   ImageKind icon, std::function<void()> onClick) {
    GameObject* go = Rect(parent, std::move(name), anchor, size, pos);
    Image* bg = Framed(go, ImageKind::Circle, kControl);
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = bg;
    // With navigation off the button gets no focus, which is why no FocusRim is added here.
    b->navigable = false;
    if (onClick) b->onClick.AddListener(std::move(onClick));
    go->AddComponent<VX_UIButtonSound>();
    GameObject* ic = Rect(go, "Icon", {0.5f, 0.5f}, {size.x * 0.5f, size.y * 0.5f});
    // The icon lies over the middle of the button, so it must not take the press meant for the
    // shape behind it.
    Shape(ic, icon, Color::White())->raycastTarget = false;
    return b;
}

} // namespace zx::raceui
