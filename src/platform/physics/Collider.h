#pragma once
#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/physics/PhysicsSlot.h"

namespace pf {

class Rigidbody;
struct ColliderProxy;

/// Base of the physics shapes. A collider belongs to the nearest enabled `Rigidbody` on its object
/// or above it; without one it is a fixed (static) collider that still follows its transform when
/// the object (or a parent) is moved by hand. A trigger collider makes no contacts: it reports the
/// colliders inside it every physics step through `OnTriggerStay` on both sides.
class Collider : public Component {
public:
    /// A trigger reports overlaps instead of colliding. Read every physics step.
    bool isTrigger = false;

    /// World-axis-aligned box around the collider as it stands now (from its transform).
    virtual Bounds bounds() const = 0;
    /// The rigid body this collider is part of, or nullptr for a fixed collider. Valid while enabled.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

private:
    friend class PhysicsWorld;
    PhysicsSlot<ColliderProxy> _proxy;
    PhysicsSlot<ColliderProxy> _parked; ///< kept while disabled, so enabling again allocates nothing
};

} // namespace pf
