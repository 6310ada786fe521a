#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/ui/PointerEvent.h"

namespace pf {

class GameObject;
class Graphic;
class Selectable;
class Scene;
struct Pointer;

/// Turns pointers into pointer events on interface objects, and keys into focus moves and clicks.
/// Down goes to the topmost raycast-target graphic under the pointer (to the nearest object at or
/// above it that has behaviour of its own); drag and up go to the object that was pressed, and a
/// click follows when the pointer comes up over that same object. Several pointers at once are
/// tracked independently. The confirm button ("Submit") clicks the focused control; arrow keys and
/// the pad's d-pad move the focus to the nearest control in that direction; the cancel button
/// ("Cancel") presses the uncovered control marked `cancel`, the way back out of the open panel.
/// Keys reach only what a finger could press: a control covered by a panel opened over it can
/// neither take nor keep the focus, so the focus stays in the topmost open panel.
/// One per engine, owned by the interface module; reachable statically.
class EventSystem {
public:
    /// The focused control, or nullptr.
    static Selectable* selected();
    static void SetSelected(Selectable* s);
    /// The object a pointer at this window position would press (nullptr: none), without pressing it.
    static GameObject* RaycastTarget(Vector2 screenPosition);
    /// The object a pointer is holding down, or nullptr.
    static GameObject* PressedBy(int pointerId);

    /// Processes one frame of pointers (the module passes pf::Input's pointers and any synthetic
    /// ones). `pointers[i].pressed/released/down` follow pf::Pointer's meaning.
    void Process(Scene& scene, const Pointer* pointers, int count);
    /// Keyboard/pad focus, confirm and cancel.
    void ProcessNavigation(Scene& scene);
    /// Whether this frame's cancel press went to a control (so a screen's own use of Escape,
    /// such as pausing a race, should leave it alone).
    static bool cancelTaken();
    /// Forgets every press (scene unload).
    void Reset();

    static EventSystem* current();
    EventSystem();
    ~EventSystem();

private:
    struct Press {
        int pointerId;
        Ref<GameObject> target;
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool dragging;
    };
    std::vector<Press> _presses;
    Ref<Selectable> _selected;
    std::vector<Selectable*> _scratch;
    bool _cancelTaken = false;
};

} // namespace pf
