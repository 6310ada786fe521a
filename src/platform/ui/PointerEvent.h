#pragma once
#include "platform/math/Vector3.h"

namespace pf {

/// A pointer event as the interface delivers it. Positions are window pixels with the origin at
/// the top left (the same space as pf::Pointer and RectTransform::ScreenRect).
struct PointerEvent {
    int pointerId = -1;    ///< the finger's id, -1 for the mouse
    Vector2 position;      ///< where the pointer is now
    Vector2 delta;         ///< movement since the previous frame
    Vector2 pressPosition; ///< where it went down
    bool eligibleForClick = true;
};

} // namespace pf
