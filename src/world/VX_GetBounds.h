#pragma once
#include "platform/math/Vector3.h"

namespace pf {
class GameObject;
}

/// Centre of an object's visible extent.
class VX_GetBounds {
public:
    /// Centre of the world box around every mesh renderer of `obj` and its children (inactive
    /// ones included); the origin when there is none. Trail and particle renderers would be left
    /// out, but this engine draws everything through mesh renderers.
    static pf::Vector3 GetBoundsCenter(const pf::GameObject& obj);
};
