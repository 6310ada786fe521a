/*
 * Passes game code's reads and changes of a body on to its Bullet body, reached through `_proxy`.
 * While there is no proxy, velocities and the centre of mass are only stored, poses come from and
 * go to the transform, and forces are dropped. Bullet places a body by its centre of mass, so pose
 * code here converts with `object position + rotation * com`. Changes that should move a sleeping
 * body also wake it, since Bullet does not simulate sleeping ones.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace pf {

namespace {
// Bullet keeps the inverse of the inertia, with 0 for an axis that cannot turn. Such an axis gives
// 0 here instead of a division by zero; an inverse of 0.5 gives 2.
btVector3 LocalInertia(const btRigidBody* bt) {
    btVector3 inv = bt->getInvInertiaDiagLocal();
    return {inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0, inv.z() != 0 ? 1 / inv.z() : 0};
}
// Leaves every state but sleeping alone. The state it sets also keeps Bullet from putting the body
// back to sleep by itself.
void Wake(btRigidBody* bt) {
    if (bt->getActivationState() == ISLAND_SLEEPING) bt->forceActivationState(DISABLE_DEACTIVATION);
}
} // namespace

Rigidbody::~Rigidbody() {
    PhysicsWorld::Release(*this);
}

void Rigidbody::OnEnable() {
    if (auto* w = PhysicsWorld::Current())
        w->Add(*this);
    else
        WarnNoPhysicsWorld();
}

void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::Current()) w->Remove(*this);
}

Vector3 Rigidbody::velocity() const {
    return _proxy ? ToPf(_proxy->bt->getLinearVelocity()) : _velocity;
}

// The full vector is stored even when the body does not take it. Bullet's copy is multiplied by
// the linear factor, so an axis with factor 0 gets no velocity.
void Rigidbody::SetVelocity(const Vector3& v) {
    _velocity = v;
    if (!_proxy || _proxy->kinematic) return;
    _proxy->bt->setLinearVelocity(ToBt(v) * _proxy->bt->getLinearFactor());
    Wake(_proxy->bt);
}

Vector3 Rigidbody::angularVelocity() const {
    return _proxy ? ToPf(_proxy->bt->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    _angularVelocity = w;
    if (!_proxy || _proxy->kinematic) return;
    _proxy->bt->setAngularVelocity(ToBt(w) * _proxy->bt->getAngularFactor());
    Wake(_proxy->bt);
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    // Closer than a micrometre (1e-6 squared is 1e-12) counts as the same. The first call never
    // does, because the flag is still false, so even a zero vector gets applied.
    bool same = _centerOfMassSet && (local - _centerOfMass).SqrMagnitude() < 1e-12f;
    _centerOfMass = local;
    _centerOfMassSet = true;
    if (same || !_proxy) return;
    // The body keeps its object pose; only the point it turns about moves.
    BodyProxy& b = *_proxy.p;
    // Pose and velocities are read before `com` changes, because the object pose depends on the
    // old offset.
    Vector3 pos = b.ObjectPosition();
    Quaternion rot = b.ObjectRotation();
    btVector3 v = b.bt->getLinearVelocity(), w = b.bt->getAngularVelocity();
    b.com = local;
    for (int i = 0; i < int(b.children.size()); ++i) {
        const ColliderProxy& c = *b.children[size_t(i)];
        // Child boxes are placed relative to the centre of mass: with the centre at y = -0.2, a
        // box at y = 0.5 sits at 0.7 in the shape. Passing false puts off the bounds update, which
        // is done once after the loop.
        b.shape->updateChildTransform(i, btTransform(ToBt(c.localRot), ToBt(c.localPos - local)), false);
    }
    b.shape->recalculateLocalAabb();
    b.bt->setCenterOfMassTransform(btTransform(ToBt(rot), ToBt(pos + rot * local)));
    b.bt->setLinearVelocity(v);
    b.bt->setAngularVelocity(w);
    if (!b.kinematic && !b.children.empty()) {
        btVector3 inertia;
        // The floor keeps a mass of 0 from reaching Bullet, which would treat the body as static.
        b.shape->calculateLocalInertia(btScalar(std::max(mass, 1e-4f)), inertia);
        b.bt->setMassProps(btScalar(std::max(mass, 1e-4f)), inertia);
        // The world inertia tensor is derived from the local one just set, so it has to be
        // refreshed after it.
        b.bt->updateInertiaTensor();
    }
    if (b.bt->getBroadphaseHandle()) b.world->updateSingleAabb(b.bt);
}

// Without a proxy only the flag is cleared and the stored vector stays.
void Rigidbody::ResetCenterOfMass() {
    if (!_centerOfMassSet) return;
    _centerOfMassSet = false;
    if (!_proxy) return;
    // Recomputed from the boxes: the same volume weighting the world uses.
    Vector3 sum;
    float vol = 0.0f;
    for (const ColliderProxy* c : _proxy->children) {
        btVector3 h = c->shape->getHalfExtentsWithMargin();
        // This is an eighth of the box's volume, but the factor cancels in the division. Weights 1
        // at x = 0 and 3 at x = 4 put the centre at x = 3.
        float v = float(h.x() * h.y() * h.z());
        sum += c->localPos * v;
        vol += v;
    }
    SetCenterOfMass(vol > 0.0f ? sum / vol : Vector3::Zero());
    // `SetCenterOfMass` marks the value as set by hand, so the flag must be cleared again.
    _centerOfMassSet = false;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (_proxy) return ToPf(_proxy->bt->getCenterOfMassPosition());
    const GameObject* go = gameObject();
    return go ? go->position() + go->rotation() * _centerOfMass : _centerOfMass;
}

Vector3 Rigidbody::position() const {
    if (_proxy) return _proxy->ObjectPosition();
    return gameObject() ? gameObject()->position() : Vector3::Zero();
}

Quaternion Rigidbody::rotation() const {
    if (_proxy) return _proxy->ObjectRotation();
    return gameObject() ? gameObject()->rotation() : Quaternion::Identity();
}

void Rigidbody::SetPosition(const Vector3& p) {
    GameObject* go = gameObject();
    if (go) go->SetPosition(p);
    if (!_proxy) return;
    BodyProxy& b = *_proxy.p;
    Quaternion q = b.ObjectRotation();
    btVector3 v = b.bt->getLinearVelocity(), w = b.bt->getAngularVelocity();
    b.bt->setCenterOfMassTransform(btTransform(ToBt(q), ToBt(p + q * b.com)));
    b.bt->setLinearVelocity(v);
    b.bt->setAngularVelocity(w);
    // Both step poses become the target, so blending between them does not sweep through the
    // teleport.
    b.prevPos = b.currPos = p;
    b.world->updateSingleAabb(b.bt);
    // Taken after the transform was written, so that it stands for the new pose.
    if (go) b.signature = PoseSignature(go);
}

// Turns about the object's origin, not the centre of mass: the object position stays and the
// centre of mass swings round it.
void Rigidbody::SetRotation(const Quaternion& q0) {
    Quaternion q = q0.Normalized();
    GameObject* go = gameObject();
    if (go) go->SetRotation(q);
    if (!_proxy) return;
    BodyProxy& b = *_proxy.p;
    Vector3 p = b.ObjectPosition();
    btVector3 v = b.bt->getLinearVelocity(), w = b.bt->getAngularVelocity();
    b.bt->setCenterOfMassTransform(btTransform(ToBt(q), ToBt(p + q * b.com)));
    b.bt->setLinearVelocity(v);
    b.bt->setAngularVelocity(w);
    b.prevRot = b.currRot = q;
    b.world->updateSingleAabb(b.bt);
    if (go) b.signature = PoseSignature(go);
}

// Only records a target when there is a proxy; a later call before it is used replaces it.
void Rigidbody::MovePosition(const Vector3& p) {
    if (!_proxy) {
        if (gameObject()) gameObject()->SetPosition(p);
        return;
    }
    _proxy->movePos = true;
    _proxy->movePosTarget = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!_proxy) {
        if (gameObject()) gameObject()->SetRotation(q);
        return;
    }
    _proxy->moveRot = true;
    _proxy->moveRotTarget = q;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    // The field may have changed since the proxy last took it over, so either one being kinematic
    // drops the force.
    if (!_proxy || isKinematic || _proxy->kinematic) return;
    btRigidBody* bt = _proxy->bt;
    Wake(bt);
    switch (mode) {
    case ForceMode::Force:
        bt->applyCentralForce(ToBt(f));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by mass again: 2 m/s² on 1200 kg is applied as 2400 N.
        bt->applyCentralForce(ToBt(f * mass));
        break;
    case ForceMode::Impulse:
        bt->applyCentralImpulse(ToBt(f));
        break;
    case ForceMode::VelocityChange:
        bt->setLinearVelocity(bt->getLinearVelocity() + ToBt(f) * bt->getLinearFactor());
        break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!_proxy || isKinematic || _proxy->kinematic) return;
    btRigidBody* bt = _proxy->bt;
    Wake(bt);
    switch (mode) {
    case ForceMode::Force:
        bt->applyTorque(ToBt(t));
        break;
    case ForceMode::Acceleration: {
        // Torque that gives this angular acceleration whatever the inertia: I_world · a.
        const btMatrix3x3& r = bt->getWorldTransform().getBasis();
        // The inertia is diagonal only in the body's own axes, so the vector is turned into them,
        // scaled and turned back. The transpose of a rotation is its inverse.
        btVector3 local = r.transpose() * ToBt(t);
        bt->applyTorque(r * (local * LocalInertia(bt)));
        break;
    }
    case ForceMode::Impulse:
        bt->applyTorqueImpulse(ToBt(t));
        break;
    case ForceMode::VelocityChange:
        bt->setAngularVelocity(bt->getAngularVelocity() + ToBt(t) * bt->getAngularFactor());
        break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    AddTorque(rotation() * t, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    if (!_proxy || isKinematic || _proxy->kinematic) return;
    btRigidBody* bt = _proxy->bt;
    Wake(bt);
    // Lever arm from the centre of mass, in world axes; a force at the centre itself causes no
    // turning.
    btVector3 rel = ToBt(p) - bt->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        bt->applyForce(ToBt(f), rel);
        break;
    case ForceMode::Acceleration:
        bt->applyForce(ToBt(f * mass), rel);
        break;
    case ForceMode::Impulse:
        bt->applyImpulse(ToBt(f), rel);
        break;
    case ForceMode::VelocityChange:
        // The centre of mass gains `f` whatever the mass, but the turning still depends on the
        // inertia.
        bt->applyImpulse(ToBt(f * mass), rel);
        break;
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    Vector3 rel = p - worldCenterOfMass();
    // Turning at 2 rad/s about Y adds 6 m/s along -Z to a point 3 m out on X.
    return velocity() + Vector3::Cross(angularVelocity(), rel);
}

void Rigidbody::Sleep() {
    if (!_proxy) return;
    _proxy->bt->setLinearVelocity(btVector3(0, 0, 0));
    _proxy->bt->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because Bullet's plain setter ignores changes while deactivation is disabled, the
    // state `Wake` leaves behind.
    _proxy->bt->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (_proxy) Wake(_proxy->bt);
}

bool Rigidbody::IsSleeping() const {
    return _proxy && _proxy->bt->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Reflect(Reflector& r) {
    r.Field("mass", mass);
    r.Field("drag", drag);
    r.Field("angularDrag", angularDrag);
    r.Field("maxAngularVelocity", maxAngularVelocity);
    r.Field("constraints", constraints);
    r.Field("isKinematic", isKinematic);
    r.Field("useGravity", useGravity);
    r.Field("interpolation", interpolation);
    // These go through copies, and a setter runs only if the reflector changed the value. Merely
    // reading the fields thus neither wakes the body nor pins a computed centre of mass.
    Vector3 v = velocity(), w = angularVelocity(), com = _centerOfMass;
    r.Field("velocity", v);
    r.Field("angularVelocity", w);
    r.Field("centerOfMass", com);
    if (v != velocity()) SetVelocity(v);
    if (w != angularVelocity()) SetAngularVelocity(w);
    if (com != _centerOfMass) SetCenterOfMass(com);
}

} // namespace pf
