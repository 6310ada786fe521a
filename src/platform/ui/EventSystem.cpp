/*
 * Turns one frame of pointers into down, drag, up and click calls on interface objects, and keys
 * into focus moves and presses. Both paths build the same scratch layout, search it from the top
 * drawn item down, and climb from the graphic hit to the object that should respond. A press
 * record carries its target from the down to the release, so drags and the up go there even when
 * the pointer has left it. Navigation uses the same hit search to leave out controls covered by
 * something else.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>
#include <limits>

#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"

namespace pf {

namespace {

// The first instance constructed holds this until it is destroyed; the static functions act
// through it and do nothing or return empty when it is null.
EventSystem* gCurrent = nullptr;

// Components that only lay out or draw: a hit on an object holding nothing else passes to the
// object above, so a button's icon or caption presses the button.
bool IsPassive(const Component* c) {
    return dynamic_cast<const RectTransform*>(c) || dynamic_cast<const Graphic*>(c) ||
           dynamic_cast<const CanvasGroup*>(c) || dynamic_cast<const Animator*>(c) ||
           dynamic_cast<const Canvas*>(c) || dynamic_cast<const ToggleGroup*>(c);
}

// Two climbs: the first looks for a control, the second settles for the nearest object with a
// component that is not passive.
GameObject* HandlerFor(GameObject* hit) {
    // A control anywhere above wins: texts and icons inside it often carry helpers of their own
    // (localisation, counters) that take no pointer events.
    for (GameObject* g = hit; g; g = g->parent()) {
        if (g->GetComponent<Selectable>()) return g;
        // Only a canvas at the root ends this climb, so a control above a nested canvas is still
        // found; the second climb stops at the first canvas it meets.
        if (g->GetComponent<Canvas>() && !g->parent()) break;
    }
    for (GameObject* g = hit; g; g = g->parent()) {
        for (size_t i = 0; i < g->componentCount(); ++i)
            if (!IsPassive(g->GetComponentAt(i))) return g;
        if (g->GetComponent<Canvas>()) break;
    }
    // Nothing on the way up responds, so the hit object itself is returned. It still blocks
    // whatever lies beneath it.
    return hit;
}

// The object a press at `p` goes to; `drawn` gets the draw-order place of the graphic hit.
GameObject* Raycast(const UiLayout& layout, Vector2 p, size_t* drawn = nullptr) {
    const auto& items = layout.items();
    // Later items are drawn on top, so the search runs backwards and the first match wins.
    for (size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& it = items[i];
        // Handlers may have disabled a graphic since the layout was built, so its state is checked
        // again here.
        if (!it.hittable || !it.graphic->isActiveAndEnabled()) continue;
        if (it.screen.Contains(p)) {
            if (drawn) *drawn = i;
            return HandlerFor(it.graphic->gameObject());
        }
    }
    return nullptr;
}

template <class Fn> void Deliver(GameObject* target, Fn fn) {
    Ref<GameObject> keep(target);
    // Index loop: a handler may add components or destroy the object.
    for (size_t i = 0; keep && i < target->componentCount(); ++i) {
        Component* c = target->GetComponentAt(i);
        if (c->isActiveAndEnabled()) fn(*c);
    }
}

// Shared by every hit test here. Each user must build it before reading, because it holds whatever
// scene and screen size came last.
UiLayout& ScratchLayout() {
    static UiLayout layout;
    return layout;
}

} // namespace

EventSystem::EventSystem() {
    _presses.reserve(16);
    if (!gCurrent) gCurrent = this;
}

EventSystem::~EventSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

EventSystem* EventSystem::current() {
    return gCurrent;
}

Selectable* EventSystem::selected() {
    if (!gCurrent) return nullptr;
    // A disabled control reads as no focus, but the reference stays, so the focus comes back if
    // the control is enabled again before another one takes it.
    Selectable* s = gCurrent->_selected.Get();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

void EventSystem::SetSelected(Selectable* s) {
    if (gCurrent) gCurrent->_selected = s;
}

GameObject* EventSystem::RaycastTarget(Vector2 p) {
    if (!Engine::Exists()) return nullptr;
    UiLayout& layout = ScratchLayout();
    // Each call lays out the whole active scene again, so the answer is current but not cheap.
    layout.Build(Engine::Get().activeScene(), float(Screen::width()), float(Screen::height()));
    return Raycast(layout, p);
}

GameObject* EventSystem::PressedBy(int pointerId) {
    if (!gCurrent) return nullptr;
    for (auto& pr : gCurrent->_presses)
        if (pr.pointerId == pointerId) return pr.target.Get();
    return nullptr;
}

// Targets get no OnPointerUp for the presses dropped here, and the focus is cleared too.
void EventSystem::Reset() {
    _presses.clear();
    _selected.Reset();
}

void EventSystem::Process(Scene& scene, const Pointer* pointers, int count) {
    // A press whose pointer vanished without a release (device reset, focus loss) still gets its up.
    for (size_t i = 0; i < _presses.size();) {
        bool present = false;
        for (int j = 0; j < count; ++j)
            present = present || pointers[j].id == _presses[i].pointerId;
        if (present) {
            ++i;
            continue;
        }
        // Copied and erased before delivery, so the handler already sees the pointer as released.
        // The index stays put because the next press moves into this place. No click follows this
        // kind of release.
        Press pr = _presses[i];
        _presses.erase(_presses.begin() + long(i));
        if (GameObject* t = pr.target.Get()) {
            PointerEvent e{pr.pointerId, pr.lastPosition, {}, pr.pressPosition, false};
            Deliver(t, [&](Component& c) { c.OnPointerUp(e); });
        }
    }
    if (count == 0) return;

    UiLayout& layout = ScratchLayout();
    bool built = false;
    // The layout is built at most once per call, on the first press or release that needs it;
    // frames with only drags skip it.
    auto hitAt = [&](Vector2 p) {
        if (!built) layout.Build(scene, float(Screen::width()), float(Screen::height()));
        built = true;
        return Raycast(layout, p);
    };

    for (int j = 0; j < count; ++j) {
        const Pointer& p = pointers[j];
        Vector2 pos{p.x, p.y};
        Press* press = nullptr;
        for (auto& pr : _presses)
            if (pr.pointerId == p.id) press = &pr;

        if (p.pressed && !press) {
            GameObject* target = hitAt(pos);
            // Recorded even when nothing was hit, so a pointer that went down on empty space and
            // slides onto a control does not press it.
            _presses.push_back({p.id, Ref<GameObject>(target), pos, pos, false});
            press = &_presses.back();
            if (target) {
                PointerEvent e{p.id, pos, {}, pos, true};
                Deliver(target, [&](Component& c) { c.OnPointerDown(e); });
            }
        } else if (press && (p.down || p.released)) {
            // Movement is measured from the last position: a press at (100, 100) that moves to
            // (104, 100) sends a delta of (4, 0), and the event still carries the original press
            // position.
            Vector2 delta = pos - press->lastPosition;
            if (delta.x != 0 || delta.y != 0) {
                press->lastPosition = pos;
                press->dragging = true;
                if (GameObject* t = press->target.Get()) {
                    PointerEvent e{p.id, pos, delta, press->pressPosition, true};
                    Deliver(t, [&](Component& c) { c.OnDrag(e); });
                }
            }
        }

        // Not an else branch: a tap that goes down and up within one frame gets its down above and
        // its up and click here.
        if (p.released && press) {
            // The press pointer refers into the vector, so the record is copied before the erase
            // invalidates it.
            Press pr = *press;
            for (size_t i = 0; i < _presses.size(); ++i)
                if (_presses[i].pointerId == p.id) {
                    _presses.erase(_presses.begin() + long(i));
                    break;
                }
            if (GameObject* t = pr.target.Get()) {
                PointerEvent e{p.id, pos, {}, pr.pressPosition, true};
                Deliver(t, [&](Component& c) { c.OnPointerUp(e); });
                // The up handler may have destroyed or hidden the target, so both are checked
                // again before the click. Dragging does not prevent a click, as long as the
                // release lands on the same object.
                if (pr.target.Get() && t->activeInHierarchy() && hitAt(pos) == t)
                    Deliver(t, [&](Component& c) { c.OnPointerClick(e); });
            }
        }
    }
}

bool EventSystem::cancelTaken() {
    return gCurrent && gCurrent->_cancelTaken;
}

void EventSystem::ProcessNavigation(Scene& scene) {
    // Cleared before the early return, so the answer of cancelTaken() lasts only until the next
    // call.
    _cancelTaken = false;
    // Screen y grows downwards, so up is -1. When opposite keys go down together, right and down
    // win because they are assigned last.
    int dx = 0, dy = 0;
    if (Input::GetKeyDown("Left") || Input::GetPadButtonDown(PadButton::DpadLeft)) dx = -1;
    if (Input::GetKeyDown("Right") || Input::GetPadButtonDown(PadButton::DpadRight)) dx = 1;
    if (Input::GetKeyDown("Up") || Input::GetPadButtonDown(PadButton::DpadUp)) dy = -1;
    if (Input::GetKeyDown("Down") || Input::GetPadButtonDown(PadButton::DpadDown)) dy = 1;
    const bool submit = Input::GetButtonDown("Submit");
    const bool cancel = Input::GetButtonDown("Cancel");
    if (dx == 0 && dy == 0 && !submit && !cancel) return;

    // Only on a key press: what lies on top is read from this frame's layout.
    UiLayout& layout = ScratchLayout();
    layout.Build(scene, float(Screen::width()), float(Screen::height()));
    size_t drawn = 0;
    // Tests only the centre of the control, which therefore needs a hittable graphic there. It
    // also leaves that graphic's draw place in `drawn`, which the cancel search reads straight
    // after.
    auto uncovered = [&](const Selectable* s) {
        const auto* rt = s->GetComponent<RectTransform>();
        return rt && Raycast(layout, rt->ScreenRect().center(), &drawn) == s->gameObject();
    };

    Selectable* cur = selected();
    if (cur && (!cur->IsInteractable() || !uncovered(cur))) {
        // A panel opened over the focused control: the focus does not stay (or act) beneath it.
        cur = nullptr;
        _selected.Reset();
    }
    _scratch.clear();
    for (size_t i = 0; i < scene.rootCount(); ++i)
        scene.GetRoot(i)->GetComponentsInChildren(_scratch);

    if (cancel) {
        // Two panels side by side may both show a way back: the one drawn over the other goes.
        Selectable* back = nullptr;
        size_t backDrawn = 0;
        for (Selectable* s : _scratch) {
            if (!s->cancel || !s->IsInteractable() || !uncovered(s)) continue;
            if (!back || drawn > backDrawn) {
                back = s;
                backDrawn = drawn;
            }
        }
        if (back) {
            // Set before the call so that the handler itself can already see the cancel as taken.
            // With no way back found, a direction or confirm from the same frame is still handled
            // below.
            _cancelTaken = true;
            back->OnSubmit();
            return;
        }
    }

    if (dx != 0 || dy != 0) {
        // A focused slider takes left and right for itself.
        if (auto* slider = dynamic_cast<Slider*>(cur); slider && dx != 0 && dy == 0) {
            // keyStep is a fraction of the range: 0.05 of a 0 to 5 slider is 0.25. With whole
            // numbers that would round to 0 and never move, so it is raised to 1.
            float step = (slider->maxValue - slider->minValue) * slider->keyStep;
            if (slider->wholeNumbers) step = std::fmax(1.0f, std::round(step));
            slider->SetValue(slider->value() + step * float(dx));
            return;
        }
        Vector2 from{0, 0};
        if (cur)
            if (auto* rt = cur->GetComponent<RectTransform>()) from = rt->ScreenRect().center();
        Selectable* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (Selectable* s : _scratch) {
            if (s == cur || !s->navigable || !s->IsInteractable()) continue;
            auto* rt = s->GetComponent<RectTransform>();
            if (!rt) continue;
            Vector2 c = rt->ScreenRect().center();
            Vector2 d = c - from;
            float score;
            if (!cur) {
                // The row weighs four times the column: a control at (100, 50) scores 300 and
                // beats one at (40, 200) with 840.
                score = c.y * 4.0f + c.x; // nothing focused yet: start at the top left
            } else {
                float along = d.x * float(dx) + d.y * float(dy);
                // Leaves out controls behind the focused one or level with it, so each move makes
                // progress in the pressed direction.
                if (along <= 0.5f) continue;
                float across = std::fabs(dx != 0 ? d.y : d.x);
                // Sideways distance counts double: moving right, a control 100 ahead scores 100
                // and beats one 60 ahead and 30 aside, which scores 120.
                score = along + across * 2.0f;
            }
            // The layout search is the costly test, so it runs only for a control that would
            // become the best.
            if (score < bestScore && uncovered(s)) {
                bestScore = score;
                best = s;
            }
        }
        // With no candidate the focus stays where it is. A confirm in the same frame as a
        // direction is dropped by the return.
        if (best) _selected = best;
        return;
    }
    if (submit && cur) cur->OnSubmit();
}

} // namespace pf
