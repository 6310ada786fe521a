#pragma once
#include "platform/math/Vector3.h"

namespace pf {

class Collider;
class GameObject;
class Rigidbody;

/// What `OnCollisionEnter` receives: the start of a contact between this object's body and another,
/// seen from the receiving side. Pointers are valid during the call only.
struct Collision {
    /// The total impulse (N·s) the contact applied to the receiving body in the step it began;
    /// its magnitude grows with the closing speed and the masses involved.
    Vector3 impulse;
    /// Velocity of the other body relative to the receiving one just before the contact (m/s).
    Vector3 relativeVelocity;
    /// The other side's collider, its object and its rigid body (nullptr for a fixed collider).
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    /// A contact point in world space and the contact normal pointing towards the receiving body.
    Vector3 contactPoint;
    Vector3 contactNormal;
    /// Number of contact points of the pair.
    int contactCount = 0;
};

} // namespace pf
