#pragma once
#include "platform/math/Vector3.h"

namespace pf {

class Collider;
class GameObject;
class Rigidbody;

/// The closest hit of a ray cast. Pointers are valid until objects are next destroyed or disabled.
struct RaycastHit {
    Vector3 point;         ///< world point where the ray enters the collider
    Vector3 normal;        ///< surface normal at the point (unit length)
    float distance = 0.0f; ///< metres from the ray's origin
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr; ///< the hit collider's object
    Rigidbody* rigidbody = nullptr;   ///< the body the collider belongs to, or nullptr
    bool isTrigger = false;
};

} // namespace pf
