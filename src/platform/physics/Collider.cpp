/*
 * Enters a collider into the current physics world when enabled, takes it out when disabled, and
 * hands it over for release on destruction.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pf {

void WarnNoPhysicsWorld() {
    Log::WarnOnce("Physics", "no physics module: colliders and bodies are not simulated");
}

Rigidbody* Collider::attachedRigidbody() const {
    return _proxy && _proxy->body ? _proxy->body->rb : nullptr;
}

Collider::~Collider() {
    // Called on the class, so it runs even when there is no current world.
    PhysicsWorld::Release(*this);
}

void Collider::OnEnable() {
    if (auto* w = PhysicsWorld::Current())
        w->Add(*this);
    else
        WarnNoPhysicsWorld();
}

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Current()) w->Remove(*this);
}

} // namespace pf
