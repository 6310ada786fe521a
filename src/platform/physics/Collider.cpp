/*
 * Ties a collider to the current physics world: enabling adds it and disabling removes it. Without
 * a world, enabling only logs a warning.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pf {

namespace {
void WarnNoWorld() {
    // Shared by all callers, so colliders and bodies together log this once per process.
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warn("Physics", "no physics module: colliders and bodies are not simulated");
}
} // namespace

void WarnNoPhysicsWorld() { WarnNoWorld(); }

// A missing proxy or a proxy without a body both give nullptr.
Rigidbody* Collider::attachedRigidbody() const { return proxy_ && proxy_->body ? proxy_->body->rb : nullptr; }

Collider::~Collider() { PhysicsWorld::Release(*this); }

void Collider::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->Add(*this);
    else WarnNoWorld();
}

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Current()) w->Remove(*this);
}

} // namespace pf
