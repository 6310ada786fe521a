#pragma once
#include "platform/core/Event.h"
#include "platform/math/Vector3.h"

/// The floating origin's shift, declared below the world that performs it so the session's
/// handlers can follow a shift without knowing what makes it.
struct VX_OriginShift {
    /// Raised after every shift with the offset every target moved by (so far always
    /// (0, 0, -zLimit)), for components that remember world positions across frames.
    static inline pf::Event<pf::Vector3> OnShifted;
};
