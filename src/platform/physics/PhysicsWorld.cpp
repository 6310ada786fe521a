/*
 * Mirrors the game's Rigidbody and Collider components into a Bullet dynamics world, steps it, and
 * answers ray queries against it. A body owns one compound shape: solid colliders below it become
 * children of that shape, while triggers and colliders with no body get collision objects of their
 * own. Step pulls in moved transforms and changed settings by comparing them with values stored in
 * the proxies, then simulates, then reports results. Disabled components can leave their proxy
 * parked in the world that made it, so enabling them again reuses its memory.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsAllocator.h"

namespace pf {

namespace {
// The most recently constructed world; its destructor resets this to null, and an older world is
// not restored.
PhysicsWorld* gCurrent = nullptr;
} // namespace

// Bullet keeps a body's origin at its centre of mass, so the object's own origin is found by
// taking the rotated com away. With com (0, 0.5, 0), no rotation and a Bullet origin at y = 2, the
// object sits at y = 1.5.
Vector3 BodyProxy::ObjectPosition() const {
    const btTransform& t = bt->getWorldTransform();
    return ToPf(t.getOrigin()) - ToPf(t.getRotation()) * com;
}

Quaternion BodyProxy::ObjectRotation() const {
    return ToPf(bt->getWorldTransform().getRotation());
}

// Same result as the two getters above, but the quaternion is extracted from Bullet's matrix once
// instead of twice.
void BodyProxy::ObjectPose(Vector3& position, Quaternion& rotation) const {
    const btTransform& t = bt->getWorldTransform();
    rotation = ToPf(t.getRotation());
    position = ToPf(t.getOrigin()) - rotation * com;
}

PhysicsWorld::Impl::Impl(PhysicsWorld* owner) : self(owner) {
    world.setGravity(ToBt(Physics::gravity()));
    // Bullet stores only the pointer, so the filter has to live as long as the world does.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Only moving things need their boxes refreshed every step; fixed ones are refreshed when
    // their transform is moved.
    world.setForceUpdateAllAabbs(false);
    // A moving box's broadphase leaf reaches half its size ahead along its motion. Without
    // it, every car that moved more than Bullet's 5 cm margin was taken out of the tree, put
    // back and tested against it again each step. Contacts and triggers come from the
    // narrowphase, so a fatter leaf only finds a pair a little earlier.
    broadphase.setVelocityPrediction(0.5f);
    // Remembering the version now keeps the first SyncSettings from re-adding everything for
    // settings that have not changed.
    settingsVersion = PhysicsSettingsVersion();
    touching.reserve(256);
    previous.reserve(256);
    reports.reserve(256);
    // Room for a race's worth of objects, so switching pooled traffic on never grows a list.
    bodies.reserve(kReservedBodies);
    parkedBodies.reserve(kReservedBodies);
    colliders.reserve(kReservedObjects);
    parkedColliders.reserve(kReservedObjects);
    wheels.reserve(4 * size_t(kReservedBodies));
    fresh.reserve(64);
    scratchColliders.reserve(64);
    scratchProxies.reserve(64);
    rayStack.reserve(128); // Bullet's walk starts with room for 128 nodes
}

// ---- lookup ----
BodyProxy* PhysicsWorld::Impl::FindBody(const GameObject* go) {
    // Walks from the object itself up to the root and returns the nearest registered body. A
    // Rigidbody without a proxy is passed over and the walk goes on to its parents.
    for (const GameObject* g = go; g; g = g->parent())
        if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->_proxy) return rb->_proxy.p;
    return nullptr;
}

// Maps a hit on an entry to its collider. For a body, child indexes the compound shape, which
// works because b->children is kept in the same order. An index out of range falls back to the
// first child; a body without children gives null.
Collider* PhysicsWorld::Impl::ColliderOf(Entry* e, int child) {
    if (e->type != Entry::Type::Body) return static_cast<ColliderProxy*>(e)->collider;
    auto* b = static_cast<BodyProxy*>(e);
    if (b->children.empty()) return nullptr;
    if (child < 0 || child >= int(b->children.size())) child = 0;
    return b->children[size_t(child)]->collider;
}

// ---- collider shapes ----
void PhysicsWorld::Impl::WorldBox(const ColliderProxy& p, Vector3& pos, Quaternion& rot, Vector3& half) {
    const GameObject* go = p.collider->gameObject();
    Vector3 s = go->lossyScale();
    rot = go->rotation();
    pos = go->position() + rot * Vector3::Scale(p.center, s);
    // A mirrored object has a negative scale, hence Abs: size 2 at scale -3 gives -6, then 6, then
    // a half extent of 3. The floor on the next line keeps a flat box from having no thickness.
    half = Abs(Vector3::Scale(p.size, s)) * 0.5f;
    half = Vector3::Max(half, {kMinHalfExtent, kMinHalfExtent, kMinHalfExtent});
}

// Resizes a box in place. Bullet stores the dimensions without the collision margin, so the margin
// is settled first and then subtracted. A box whose smallest half extent is 0.2 gets its margin
// cut from the default 0.04 to 0.02, leaving 0.18 stored on that axis.
void PhysicsWorld::Impl::Resize(btBoxShape* shape, const Vector3& half) {
    btVector3 h = ToBt(half);
    shape->setSafeMargin(h);
    btScalar m = shape->getMargin();
    shape->setImplicitShapeDimensions(h - btVector3(m, m, m));
}

// Takes the snapshot that SyncCollider later compares with the component to notice edits.
void PhysicsWorld::Impl::TakeSettings(ColliderProxy& p) {
    const GameObject* go = p.collider->gameObject();
    p.trigger = p.collider->isTrigger;
    p.layer = go->layer();
    if (p.box) {
        p.center = p.box->center;
        p.size = p.box->size;
    }
    p.scale = go->lossyScale();
}

// The compound shape is centred on the centre of mass while localPos is measured from the object's
// origin, so com is subtracted here. These transforms must be rebuilt whenever com changes;
// ApplyCom does that.
btTransform PhysicsWorld::Impl::ChildTransform(const BodyProxy& b, const ColliderProxy& p) {
    return btTransform(ToBt(p.localRot), ToBt(p.localPos - b.com));
}

// Puts a collider into the world in one of three forms: a fixed object when no body is above it, a
// trigger object (riding on the body if there is one), or a child of the body's compound shape. It
// expects a proxy that is not placed at the moment, so a change of form goes through Unplace
// first.
void PhysicsWorld::Impl::Place(ColliderProxy& p) {
    TakeSettings(p);
    Vector3 pos, half;
    Quaternion rot;
    WorldBox(p, pos, rot, half);
    if (!p.shape)
        p.shape = new btBoxShape(ToBt(half));
    else
        Resize(p.shape, half);
    GameObject* go = p.collider->gameObject();
    BodyProxy* b = FindBody(go);
    p.body = b;
    if (b) {
        const GameObject* bgo = b->rb->gameObject();
        // The pose is kept in the body's frame without the body's scale, because the scale is
        // already baked into half and into pos.
        Quaternion inv = Quaternion::Inverse(bgo->rotation());
        p.localRot = inv * rot;
        p.localPos = inv * (pos - bgo->position());
    }
    if (p.trigger || !b) {
        p.type = p.trigger ? Entry::Type::Trigger : Entry::Type::Static;
        p.object = NewObject(p);
        p.object->setCollisionShape(p.shape);
        // Stored as Entry*, so the untyped pointer must be cast back to Entry* before the type is
        // looked at.
        p.object->setUserPointer(static_cast<Entry*>(&p));
        p.object->setFriction(kDefaultFriction);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // A rider moves with its body, so it is kinematic instead of static.
        if (b) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        p.object->setCollisionFlags(flags);
        if (b) {
            // Rides on the body: refreshed by Bullet every step like the body itself.
            p.object->forceActivationState(DISABLE_DEACTIVATION);
            b->triggers.push_back(&p);
            p.object->setWorldTransform(RiderTransform(*b, p));
        } else {
            p.object->forceActivationState(ISLAND_SLEEPING);
            p.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
        }
        world.addCollisionObject(p.object, Group(p.layer), Mask(p.layer));
        // Records the pose just applied, so the next SyncTransforms does not move a fixed object
        // again.
        p.signature = PoseSignature(go);
    } else {
        p.type = Entry::Type::Body;
        // The whole compound has one broadphase entry and so one layer: a solid child takes the
        // body's layer, whatever its own object says.
        p.layer = b->layer;
        // Read before the child is added, so it is the slot the child is about to get in both the
        // compound and b->children.
        p.childIndex = b->shape->getNumChildShapes();
        b->children.push_back(&p);
        b->shape->addChildShape(ChildTransform(*b, p), p.shape);
        // One more box shifts the centre of mass and changes the inertia.
        RefreshBody(*b);
    }
}

// Rebuilds the kept object in its old memory when there is one. Constructing it afresh clears
// flags, activation state and broadphase handle left from its last use, without an allocation.
btCollisionObject* PhysicsWorld::Impl::NewObject(ColliderProxy& p) {
    btCollisionObject* o = p.spare;
    p.spare = nullptr;
    if (!o) return new btCollisionObject();
    o->~btCollisionObject();
    return new (o) btCollisionObject();
}

// Undoes Place but keeps the shape and the collision object's memory, so the proxy can be placed
// again, parked or freed. Calling it on a proxy that is not placed changes nothing but the already
// cleared fields.
void PhysicsWorld::Impl::Unplace(ColliderProxy& p) {
    BodyProxy* b = p.body;
    if (p.object) {
        world.removeCollisionObject(p.object);
        // Out of the world but kept: switching a pooled object back on must not allocate.
        p.spare = p.object;
        p.object = nullptr;
        if (b) {
            auto& t = b->triggers;
            t.erase(std::remove(t.begin(), t.end(), &p), t.end());
        }
    } else if (b && p.childIndex >= 0) {
        auto& ch = b->children;
        size_t i = size_t(p.childIndex);
        b->shape->removeChildShapeByIndex(int(i)); // moves the last child into slot i
        // Repeats Bullet's swap in our list so both orders stay equal: removing slot 0 of A, B, C
        // leaves C, B. When the last child is removed it is written onto itself, and its
        // childIndex is cleared below.
        ch[i] = ch.back();
        ch[i]->childIndex = int(i);
        ch.pop_back();
        // A body being removed skips the refresh, as its mass and centre are not needed any more.
        if (!b->dying) RefreshBody(*b);
    }
    p.childIndex = -1;
    p.body = nullptr;
}

btTransform PhysicsWorld::Impl::RiderTransform(const BodyProxy& b, const ColliderProxy& p) {
    Vector3 bp;
    Quaternion bq;
    b.ObjectPose(bp, bq);
    return RiderTransform(bp, bq, p);
}

btTransform PhysicsWorld::Impl::RiderTransform(const Vector3& bp, const Quaternion& bq,
                                               const ColliderProxy& p) {
    // Relative to the object's origin, not the centre of mass, so a change of com leaves riders
    // where they are.
    return btTransform(ToBt(bq * p.localRot), ToBt(bp + bq * p.localPos));
}

void PhysicsWorld::Impl::UpdateRiders(BodyProxy& b) {
    if (b.triggers.empty()) return;
    Vector3 bp;
    Quaternion bq;
    b.ObjectPose(bp, bq);
    UpdateRiders(b, bp, bq);
}

// Moves the objects only. Their broadphase boxes are not touched here, so a caller that needs them
// at once must update them, as SyncTransforms does.
void PhysicsWorld::Impl::UpdateRiders(BodyProxy& b, const Vector3& bp, const Quaternion& bq) {
    for (ColliderProxy* t : b.triggers)
        t->object->setWorldTransform(RiderTransform(bp, bq, *t));
}

// ---- bodies ----
void PhysicsWorld::Impl::ReAdd(BodyProxy& b) {
    // Bullet takes the group and mask when an object is added, so a new layer or collision matrix
    // takes effect only by removing and adding it again. Removal also drops the pairs found under
    // the old mask.
    world.removeRigidBody(b.bt);
    world.addRigidBody(b.bt, Group(b.layer), Mask(b.layer));
}

void PhysicsWorld::Impl::ReAdd(ColliderProxy& p) {
    world.removeCollisionObject(p.object);
    world.addCollisionObject(p.object, Group(p.layer), Mask(p.layer));
}

// Moves the centre of mass without moving the object or its boxes. If com goes from 0 to y = 0.5,
// a child with localPos y = 1 drops to 0.5 in the compound while the body's origin rises by 0.5,
// so the box stays at 1.
void PhysicsWorld::Impl::ApplyCom(BodyProxy& b, const Vector3& com) {
    // The pose has to be read before b.com changes, because both getters work it out from the old
    // com.
    Vector3 pos = b.ObjectPosition();
    Quaternion rot = b.ObjectRotation();
    b.com = com;
    for (size_t i = 0; i < b.children.size(); ++i)
        b.shape->updateChildTransform(int(i), ChildTransform(b, *b.children[i]), false);
    // The loop passes false to put off the bounds, which are then recomputed once for all
    // children.
    b.shape->recalculateLocalAabb();
    btTransform t(ToBt(rot), ToBt(pos + rot * com));
    btVector3 v = b.bt->getLinearVelocity(), w = b.bt->getAngularVelocity();
    b.bt->setCenterOfMassTransform(t);
    b.bt->setLinearVelocity(v);
    b.bt->setAngularVelocity(w);
}

// Recomputes everything that depends on the set of children. The order matters: the centre of mass
// goes in first, because UpdateMass takes the inertia about the compound's origin.
void PhysicsWorld::Impl::RefreshBody(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    Vector3 com = rb._centerOfMass;
    if (!rb._centerOfMassSet) {
        // Volume-weighted centre of the boxes, like a body of even density.
        Vector3 sum;
        float vol = 0.0f;
        for (ColliderProxy* c : b.children) {
            // Half extents give an eighth of the volume, and the factor cancels in the division.
            // Weights 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3.
            btVector3 h = c->shape->getHalfExtentsWithMargin();
            float v = float(h.x() * h.y() * h.z());
            sum += c->localPos * v;
            vol += v;
        }
        com = vol > 0.0f ? sum / vol : Vector3::Zero();
        // Written back so the component shows the computed value. _centerOfMassSet stays false, so
        // the next refresh computes it again.
        rb._centerOfMass = com;
    }
    ApplyCom(b, com);
    UpdateMass(b);
    // Without a broadphase handle the body is not in the world and has no box to update.
    if (b.bt->getBroadphaseHandle()) world.updateSingleAabb(b.bt);
}

// Applies mass, inertia, sweeping and the kinematic state together, since each depends on the
// others. A caller that switches the kinematic state of a body already in the world must also
// re-add it, as SyncSettings does.
void PhysicsWorld::Impl::UpdateMass(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    // Bullet reads a mass of zero as immovable, so a moving body gets at least 0.0001.
    btScalar m = std::max(rb.mass, 1e-4f);
    int flags = b.bt->getCollisionFlags();
    if (b.kinematic) {
        b.bt->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.bt->setMassProps(0, btVector3(0, 0, 0));
        b.bt->setLinearVelocity(btVector3(0, 0, 0));
        b.bt->setAngularVelocity(btVector3(0, 0, 0));
        b.bt->setCcdMotionThreshold(0);
    } else {
        b.bt->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia;
        if (!b.children.empty()) {
            b.shape->calculateLocalInertia(m, inertia);
            btVector3 mn, mx;
            b.shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 ext = mx - mn;
            // Bounds of 2 by 1 by 4 give a smallest side of 1: motion beyond 0.5 in a step is
            // swept with a sphere of radius 0.4. A threshold of zero, used in the other branches,
            // turns sweeping off.
            btScalar smallest = std::min(ext.x(), std::min(ext.y(), ext.z()));
            // Sweep fast bodies so a step of motion never jumps through something thin.
            b.bt->setCcdMotionThreshold(smallest * 0.5f);
            b.bt->setCcdSweptSphereRadius(smallest * 0.4f);
        } else {
            // With no boxes to measure, the body turns like a solid sphere of radius 0.5, 0.4 * m
            // * r * r. A mass of 10 gives an inertia of 1 about each axis.
            btScalar i = 0.4f * m * 0.25f;
            inertia.setValue(i, i, i);
            b.bt->setCcdMotionThreshold(0);
        }
        b.bt->setMassProps(m, inertia);
        b.gravity = !rb.useGravity; // forces the gravity refresh below
    }
    // The world-space inertia is derived from the values given to setMassProps, so this has to
    // follow it.
    b.bt->updateInertiaTensor();
    TakeGravity(b);
}

void PhysicsWorld::Impl::TakeGravity(BodyProxy& b) {
    b.gravity = b.rb->useGravity;
    // Bullet hands the world's gravity to a moving body when it is added. Marking the body keeps a
    // later ReAdd from giving gravity back to one that has it switched off.
    SetDisableWorldGravity(b.bt, !b.gravity);
    b.bt->setGravity(b.gravity && !b.kinematic ? ToBt(Physics::gravity()) : btVector3(0, 0, 0));
}

// Turns the freeze bits into factors of 0 or 1 per axis. The current velocities are multiplied by
// them as well, so motion along an axis that has just been frozen stops at once instead of
// carrying on.
void PhysicsWorld::Impl::TakeConstraints(BodyProxy& b) {
    uint32_t c = b.rb->constraints;
    b.constraints = c;
    b.bt->setLinearFactor(
        btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    b.bt->setAngularFactor(
        btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    b.bt->setLinearVelocity(b.bt->getLinearVelocity() * b.bt->getLinearFactor());
    b.bt->setAngularVelocity(b.bt->getAngularVelocity() * b.bt->getAngularFactor());
    // Turning about one axis at most (the traffic keeps to its yaw), a body's spin stays on that
    // axis and feels no gyroscopic torque: Bullet's implicit solve for it is skipped each step.
    const int freeAxes = !(c & kFreezeRotationX) + !(c & kFreezeRotationY) + !(c & kFreezeRotationZ);
    int flags = b.bt->getFlags();
    if (freeAxes <= 1)
        flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    else
        flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b.bt->setFlags(flags);
}

// The damping handed to Bullet depends on the step length as well as the drag, so SyncSettings
// calls this again when dt changes.
void PhysicsWorld::Impl::TakeDamping(BodyProxy& b, float dt) {
    b.drag = b.rb->drag;
    b.angularDrag = b.rb->angularDrag;
    b.bt->setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
}

// Returns the parked proxy as good as new, holding on only to the Bullet memory and the capacity
// of its lists. Null means the caller must make a new one: nothing was parked, or it belonged to
// another world.
BodyProxy* PhysicsWorld::Impl::TakeParked(Rigidbody& rb) {
    BodyProxy* b = rb._parked.p;
    if (!b) return nullptr;
    rb._parked.p = nullptr;
    if (b->home != self) {
        // Kept by a world that has since been replaced: let that one free it.
        b->home->_impl->FreeParked(b);
        return nullptr;
    }
    Unpark(parkedBodies, b);
    // Moved out and back around the reset, which would otherwise throw away their reserved
    // capacity.
    std::vector<ColliderProxy*> children = std::move(b->children);
    std::vector<ColliderProxy*> triggers = std::move(b->triggers);
    btCompoundShape* shape = b->shape;
    btRigidBody* bt = b->bt;
    *b = BodyProxy();
    children.clear();
    triggers.clear();
    b->children = std::move(children);
    b->triggers = std::move(triggers);
    b->shape = shape; // empty: every child left it when the body was disabled
    b->bt = bt;
    return b;
}

// Frees a parked body for good. RemoveBody has already taken it out of the Bullet world, so only
// the back pointer and the memory are left. The component must still exist, as its _parked is
// cleared through b->rb.
void PhysicsWorld::Impl::FreeParked(BodyProxy* b) {
    Unpark(parkedBodies, b);
    b->rb->_parked.p = nullptr;
    delete b->bt;
    delete b->shape;
    delete b;
}

// Collider counterpart of the function above: keeps the box shape and the spare collision object
// and resets the rest.
ColliderProxy* PhysicsWorld::Impl::TakeParked(Collider& c) {
    ColliderProxy* p = c._parked.p;
    if (!p) return nullptr;
    c._parked.p = nullptr;
    if (p->home != self) {
        p->home->_impl->FreeParked(p);
        return nullptr;
    }
    Unpark(parkedColliders, p);
    btBoxShape* shape = p->shape;
    btCollisionObject* spare = p->spare;
    *p = ColliderProxy();
    // A box as new: its margin only ever shrinks with resizing, so start from the default.
    shape->~btBoxShape();
    p->shape = new (shape) btBoxShape(btVector3(1, 1, 1));
    p->spare = spare;
    return p;
}

void PhysicsWorld::Impl::FreeParked(ColliderProxy* p) {
    Unpark(parkedColliders, p);
    p->collider->_parked.p = nullptr;
    delete p->spare;
    delete p->shape;
    delete p;
}

// Registers a body, reusing a parked one if possible, and then gathers the colliders below it.
// Afterwards the proxy holds the current pose and settings, so the next sync finds nothing to
// change.
void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    GameObject* go = rb.gameObject();
    BodyProxy* b = TakeParked(rb);
    if (!b) {
        b = new BodyProxy();
        b->shape = new btCompoundShape(false);
        // A pooled car's trigger zones may first ride on it long after the body was made,
        // on the frame the race starts: room for them now, not then.
        b->triggers.reserve(kTriggerRoom);
    }
    b->type = Entry::Type::Body;
    b->rb = &rb;
    // A body points at itself, so code holding an Entry can read entry->body without checking the
    // type first.
    b->body = b;
    b->home = self;
    b->serial = nextSerial++;
    b->layer = go->layer();
    b->world = &world;
    // The mass and inertia of 1 only fill the constructor; UpdateMass sets the real ones. There is
    // no motion state, so poses are read from the world transform directly.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->shape, btVector3(1, 1, 1));
    info.m_friction = kDefaultFriction;
    if (b->bt) {
        b->bt->~btRigidBody();
        new (b->bt) btRigidBody(info);
    } else {
        b->bt = new btRigidBody(info);
    }
    b->bt->setUserPointer(static_cast<Entry*>(b));
    // Bodies are kept from falling asleep.
    b->bt->forceActivationState(DISABLE_DEACTIVATION);
    b->com = rb._centerOfMassSet ? rb._centerOfMass : Vector3::Zero();
    Vector3 p = go->position();
    Quaternion q = go->rotation();
    b->bt->setCenterOfMassTransform(btTransform(ToBt(q), ToBt(p + q * b->com)));
    // Both ends of the interpolation start at the same pose, so the object does not slide in from
    // an old one.
    b->prevPos = b->currPos = p;
    b->prevRot = b->currRot = q;
    b->index = int(bodies.size());
    bodies.push_back(b);
    // Has to be set before the colliders are gathered: FindBody recognises a body by its proxy.
    rb._proxy.p = b;
    UpdateMass(*b);
    TakeConstraints(*b);
    TakeDamping(*b, float(Time::kFixedStepSeconds));
    if (!b->kinematic) {
        // Velocities saved by RemoveBody come back here, after TakeConstraints has set the factors
        // that hold frozen axes still.
        b->bt->setLinearVelocity(ToBt(rb._velocity) * b->bt->getLinearFactor());
        b->bt->setAngularVelocity(ToBt(rb._angularVelocity) * b->bt->getAngularFactor());
    }
    world.addRigidBody(b->bt, Group(b->layer), Mask(b->layer));

    // Colliders already in the world below this body now belong to it.
    scratchColliders.clear();
    go->GetComponentsInChildren(scratchColliders);
    for (Collider* c : scratchColliders) {
        ColliderProxy* cp = c->_proxy.p;
        // Skips colliders that are not registered, already belong here, or have a nearer body
        // between them and this one.
        if (!cp || cp->body == b || FindBody(c->gameObject()) != b) continue;
        Unplace(*cp);
        Place(*cp);
    }
    RefreshBody(*b);
    b->signature = PoseSignature(go);
}

// Saves the velocities, hands the colliders on and then parks or frees the proxy. The caller must
// make sure rb has a proxy.
void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb, bool keep) {
    BodyProxy* b = rb._proxy.p;
    rb._velocity = ToPf(b->bt->getLinearVelocity());
    rb._angularVelocity = ToPf(b->bt->getAngularVelocity());
    // Cleared before the colliders are placed again, so FindBody passes over this body and finds
    // the next one up.
    rb._proxy.p = nullptr;
    b->dying = true;
    world.removeRigidBody(b->bt);
    // Works from a copy, because Unplace edits both lists while the loop runs.
    scratchProxies.assign(b->children.begin(), b->children.end());
    scratchProxies.insert(scratchProxies.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderProxy* p : scratchProxies) {
        Unplace(*p);
        // Its colliders fall back to the next body up, or become fixed; not while the scene
        // goes away, when they are about to leave anyway.
        if (!unloading) Place(*p);
    }
    for (auto& w : wheels)
        if (w.body == b) w.body = nullptr;
    // The last body takes the freed slot and learns its new index. If the removed body is the
    // last, it is written onto itself and its index is cleared below.
    bodies[size_t(b->index)] = bodies.back();
    bodies[size_t(b->index)]->index = b->index;
    bodies.pop_back();
    b->index = -1;
    if (keep) {
        rb._parked.p = b;
        Park(parkedBodies, b);
        return;
    }
    delete b->bt;
    delete b->shape;
    delete b;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    ColliderProxy* p = TakeParked(c);
    if (!p) p = new ColliderProxy();
    p->home = self;
    p->collider = &c;
    // Null for a collider that is not a box; the code that reads center and size from the
    // component checks for this.
    p->box = dynamic_cast<BoxCollider*>(&c);
    p->serial = nextSerial++;
    p->index = int(colliders.size());
    colliders.push_back(p);
    c._proxy.p = p;
    Place(*p);
    // Settings may still be edited between now and the next step, so SyncFresh reads them again
    // before a ray is cast.
    fresh.push_back(p);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool keep) {
    ColliderProxy* p = c._proxy.p;
    c._proxy.p = nullptr;
    if (!p) return;
    // A proxy parked or freed below must not stay in this list, or the next SyncFresh would use
    // it.
    fresh.erase(std::remove(fresh.begin(), fresh.end(), p), fresh.end());
    Unplace(*p);
    colliders[size_t(p->index)] = colliders.back();
    colliders[size_t(p->index)]->index = p->index;
    colliders.pop_back();
    p->index = -1;
    if (keep) {
        c._parked.p = p;
        Park(parkedColliders, p);
        return;
    }
    // Unplace has moved any live collision object into spare, so this frees it too; for null,
    // delete does nothing.
    delete p->spare;
    delete p->shape;
    delete p;
}

// Carries transforms changed outside the simulation into Bullet. An unchanged epoch skips all the
// work; otherwise the signatures pick out the objects that really moved.
void PhysicsWorld::Impl::SyncTransforms() {
    if (GameObject::poseEpoch() == syncedEpoch) return;
    for (BodyProxy* b : bodies) {
        GameObject* go = b->rb->gameObject();
        uint32_t sig = PoseSignature(go);
        if (sig == b->signature) continue;
        b->signature = sig;
        Vector3 p = go->position();
        Quaternion q = go->rotation();
        btVector3 v = b->bt->getLinearVelocity(), w = b->bt->getAngularVelocity();
        b->bt->setCenterOfMassTransform(btTransform(ToBt(q), ToBt(p + q * b->com)));
        if (!b->kinematic) {
            b->bt->setLinearVelocity(v);
            b->bt->setAngularVelocity(w);
        }
        // Setting both poses makes a moved object appear at its new place instead of being blended
        // towards it.
        b->prevPos = b->currPos = p;
        b->prevRot = b->currRot = q;
        // Boxes are refreshed right away because a ray may be cast before the next step.
        world.updateSingleAabb(b->bt);
        UpdateRiders(*b);
        for (ColliderProxy* t : b->triggers)
            world.updateSingleAabb(t->object);
    }
    for (ColliderProxy* p : colliders) {
        // Solid children have no object of their own, and riders were moved with their body above.
        if (!p->object || p->body) continue;
        const GameObject* go = p->collider->gameObject();
        uint32_t sig = PoseSignature(go);
        if (sig == p->signature) continue;
        p->signature = sig;
        MoveFixed(*p);
    }
    syncedEpoch = GameObject::poseEpoch();
}

void PhysicsWorld::Impl::MoveFixed(ColliderProxy& p) {
    // A changed transform can bring a new scale, so the box is resized as well as moved.
    p.scale = p.collider->gameObject()->lossyScale();
    Vector3 pos, half;
    Quaternion rot;
    WorldBox(p, pos, rot, half);
    Resize(p.shape, half);
    p.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
    world.updateSingleAabb(p.object);
}

// Compares the stored settings with the components and applies what differs. Bodies go first, so a
// collider placed again below picks up its body's new layer.
void PhysicsWorld::Impl::SyncSettings(float dt) {
    if (settingsVersion != PhysicsSettingsVersion()) {
        settingsVersion = PhysicsSettingsVersion();
        world.setGravity(ToBt(Physics::gravity()));
        for (BodyProxy* b : bodies) {
            TakeGravity(*b);
            ReAdd(*b);
        }
        for (ColliderProxy* p : colliders)
            if (p->object) ReAdd(*p);
    }
    bool newDt = dt != dampingDt;
    dampingDt = dt;
    for (BodyProxy* b : bodies) {
        Rigidbody& rb = *b->rb;
        int layer = rb.gameObject()->layer();
        bool readd = false;
        if (layer != b->layer) {
            b->layer = layer;
            // Children share the body's broadphase entry, so their recorded layer follows it.
            for (ColliderProxy* c : b->children)
                c->layer = layer;
            readd = true;
        }
        // Bullet decides how to list a body when it is added, so switching the kinematic state
        // needs a re-add. A change of mass alone does not.
        if (rb.isKinematic != b->kinematic) {
            UpdateMass(*b);
            readd = true;
        } else if (rb.mass != b->mass) {
            UpdateMass(*b);
        }
        if (readd) ReAdd(*b);
        if (rb.constraints != b->constraints) TakeConstraints(*b);
        if (rb.useGravity != b->gravity) TakeGravity(*b);
        if (newDt || rb.drag != b->drag || rb.angularDrag != b->angularDrag) TakeDamping(*b, dt);
        // The plain active state would let Bullet put the body to sleep, so the no-sleep state is
        // restored.
        if (b->bt->getActivationState() == ACTIVE_TAG) b->bt->forceActivationState(DISABLE_DEACTIVATION);
    }
    // SyncCollider may unplace and place a proxy, but neither changes this list, so the loop stays
    // valid.
    for (ColliderProxy* p : colliders)
        SyncCollider(*p);
    fresh.clear();
}

void PhysicsWorld::Impl::SyncCollider(ColliderProxy& p) {
    // Switching between trigger and solid changes the form the collider takes in the world. Place
    // reads every setting again, so nothing is left to compare.
    if (p.collider->isTrigger != p.trigger) {
        Unplace(p);
        Place(p);
        return;
    }
    if (p.box && (p.box->center != p.center || p.box->size != p.size)) {
        p.center = p.box->center;
        p.size = p.box->size;
        Reshape(p);
    }
    // Solid children are left out, since their layer comes from the body.
    if (p.object) {
        int layer = p.collider->gameObject()->layer();
        if (layer != p.layer) {
            p.layer = layer;
            ReAdd(p);
        }
    }
}

void PhysicsWorld::Impl::SyncFresh() {
    for (ColliderProxy* p : fresh)
        SyncCollider(*p);
    fresh.clear();
}

void PhysicsWorld::Impl::Reshape(ColliderProxy& p) {
    if (p.object && !p.body)
        MoveFixed(p);
    else {
        // Part of a body (or riding on one): placing it again redoes the box and the mass.
        Unplace(p);
        Place(p);
    }
}

// Shortens the spin to the limit and keeps its axis. A spin of (6, 8, 0) has length 10; with a
// limit of 7 it becomes (4.2, 5.6, 0). A zero spin never passes the test, so there is no division
// by zero.
void PhysicsWorld::Impl::ClampAngular(BodyProxy& b) {
    btScalar maxW = std::max(b.rb->maxAngularVelocity, 0.0f);
    btVector3 w = b.bt->getAngularVelocity();
    btScalar len2 = w.length2();
    if (len2 > maxW * maxW) b.bt->setAngularVelocity(w * (maxW / std::sqrt(len2)));
}

// Prepares each body for the step: last step's pose becomes the start of the interpolation,
// requested moves are carried out, and the spin is limited.
void PhysicsWorld::Impl::PreStep() {
    for (BodyProxy* b : bodies) {
        b->preStepVelocity = ToPf(b->bt->getLinearVelocity());
        b->preStepOrigin = b->bt->getWorldTransform().getOrigin();
        b->prevPos = b->currPos;
        b->prevRot = b->currRot;
        b->moved = false;
        if (b->movePos || b->moveRot) {
            // A request may name only a position or only a rotation; the other half keeps its
            // current value.
            Vector3 p = b->movePos ? b->movePosTarget : b->ObjectPosition();
            Quaternion q = b->moveRot ? b->moveRotTarget.Normalized() : b->ObjectRotation();
            btTransform t(ToBt(q), ToBt(p + q * b->com));
            if (b->kinematic) {
                // Bullet derives the kinematic velocity from this move, so pushes are right.
                b->bt->setWorldTransform(t);
            } else {
                // A dynamic body is put at the target with its velocity kept, so the move itself
                // adds no speed.
                btVector3 v = b->bt->getLinearVelocity(), w = b->bt->getAngularVelocity();
                b->bt->setCenterOfMassTransform(t);
                b->bt->setLinearVelocity(v);
                b->bt->setAngularVelocity(w);
            }
            // Each request is used once; a new one is needed for the next step.
            b->movePos = b->moveRot = false;
            b->moved = true;
        }
        if (!b->kinematic) ClampAngular(*b);
    }
}

// Finds the best hit along a ray and writes out only when there is one. Settings and transforms
// must already be synced, which Raycast does before calling.
bool PhysicsWorld::Impl::Ray(const Vector3& origin, const Vector3& direction, float maxDistance,
                             uint32_t mask, bool triggers, const BodyProxy* exclude, RayResult& out) {
    float len = direction.Magnitude();
    // Written as negated comparisons so that NaN is refused too, along with a zero direction or
    // distance.
    if (!(len > 1e-9f) || !(maxDistance > 0.0f)) return false;
    RayQuery q;
    q.from = ToBt(origin);
    q.dir = ToBt(direction / len);
    // A finite end for the broadphase walk; the box test keeps the true limit.
    q.maxDist = std::min(maxDistance, 1.0e6f);
    q.mask = mask;
    q.triggers = triggers;
    q.exclude = exclude;
    btVector3 to = q.from + q.dir * q.maxDist;
    for (int i = 0; i < 3; ++i) {
        // A zero component would divide by zero, so it gets a very large inverse instead.
        // Direction (0, 0.6, 0.8) gives about (huge, 1.67, 1.25).
        q.m_rayDirectionInverse[i] =
            q.dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / q.dir[i];
    }
    // The signs tell the slab test which side of a box the ray enters on each axis.
    q.m_signs[0] = q.m_rayDirectionInverse[0] < 0;
    q.m_signs[1] = q.m_rayDirectionInverse[1] < 0;
    q.m_signs[2] = q.m_rayDirectionInverse[2] < 0;
    // With a direction of unit length this equals maxDist, so the walk measures in world units.
    q.m_lambda_max = q.dir.dot(to - q.from);
    // Both trees as Bullet's own ray test walks them (the moving set, then the fixed one), with a
    // stack kept between rays.
    struct Leaves final : btDbvt::ICollide {
        RayQuery& query;
        explicit Leaves(RayQuery& q) : query(q) {}
        void Process(const btDbvtNode* leaf) override {
            query.process(static_cast<const btBroadphaseProxy*>(leaf->data));
        }
    } leaves(q);
    // Zero extents leave the tree boxes as they are: this is a thin ray, not a swept box.
    const btVector3 none(0, 0, 0);
    for (const btDbvt& set : broadphase.m_sets)
        set.rayTestInternal(set.m_root, q.from, to, q.m_rayDirectionInverse, q.m_signs, q.m_lambda_max, none,
                            none, rayStack, leaves);
    if (!q.hit) return false;
    out = q.best;
    return true;
}

// The order matters: outside changes go in before the requested moves, and wheels act on bodies
// that are up to date. Reports are collected and sent only after the results have been taken.
void PhysicsWorld::Impl::Step(double dt) {
    float fdt = float(dt);
    SyncTransforms();
    SyncSettings(fdt);
    PreStep();
    StepWheels(fdt);
    // Zero substeps makes Bullet advance by exactly dt in one go, without its own fixed-step
    // clock.
    world.stepSimulation(btScalar(dt), 0);
    PostStep(dt);
    CollectReports();
    DispatchReports();
}

void PhysicsWorld::Impl::Clear() {
    // Leaves every component unregistered (the world is going away under them).
    unloading = true;
    // The wheels outlive this list, so their slots are cleared; a later Remove then does nothing.
    for (auto& e : wheels)
        e.wheel->_slot = -1;
    wheels.clear();
    // Colliders go before bodies, so no body has children left to hand on. Taking from the back
    // keeps the swap in the removal trivial, and each call shortens the list, which ends the loop.
    while (!colliders.empty())
        RemoveCollider(*colliders.back()->collider, false);
    while (!bodies.empty())
        RemoveBody(*bodies.back()->rb, false);
    while (!parkedColliders.empty())
        FreeParked(parkedColliders.back());
    while (!parkedBodies.empty())
        FreeParked(parkedBodies.back());
}

// ---------------------------------------------------------------------------------------------

namespace {
// Blocks carry a header, so every Bullet block must come from this allocator: hook it at start-up,
// before anything can ask Bullet for memory.
const bool gAllocatorHooked = [] {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    return true;
}();
} // namespace

PhysicsWorld::PhysicsWorld() {
    (void)gAllocatorHooked;
    // Done before Impl exists, because building the Bullet world already takes memory.
    ReserveBulletBlocks();
    _impl = std::make_unique<Impl>(this);
    if (gCurrent) Log::Warn("Physics", "a second physics world replaces the current one");
    gCurrent = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Has to run while Impl is still whole: it clears the pointers that components hold into this
    // world.
    _impl->Clear();
    _impl.reset();
    // Destroying a world that has been replaced leaves the newer one current.
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return gCurrent;
}

void PhysicsWorld::BeginFrame() {
    _impl->Interpolate();
}

void PhysicsWorld::PhysicsStep(double dt) {
    if (dt <= 0.0) return;
    _impl->Step(dt);
}

// From here until SceneBuilt, removed components are freed instead of parked, and colliders of a
// removed body are not placed again.
void PhysicsWorld::SceneUnloading(Scene&) {
    _impl->unloading = true;
}

void PhysicsWorld::SceneBuilt(Scene&) {
    _impl->unloading = false;
    // Contact state from the old scene must not carry over and be compared with the new one.
    _impl->touching.clear();
    _impl->previous.clear();
    _impl->reports.clear();
}

// Brings new colliders and moved transforms up to date, so a ray sees changes made since the last
// step. Edited settings of older colliders wait for the next step. hit is written only when the
// result is true.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    _impl->SyncFresh();
    _impl->SyncTransforms();
    bool withTriggers = triggers == QueryTriggerInteraction::Collide ||
                        (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
    RayResult r;
    if (!_impl->Ray(origin, direction, maxDistance, uint32_t(layerMask), withTriggers, nullptr, r))
        return false;
    hit.point = ToPf(r.point);
    hit.normal = ToPf(r.normal);
    hit.distance = float(r.distance);
    // For a body, the child index picks the exact collider that was struck, while rigidbody below
    // names the body as a whole. A fixed collider leaves rigidbody null.
    hit.collider = Impl::ColliderOf(r.entry, r.child);
    hit.gameObject = hit.collider ? hit.collider->gameObject() : nullptr;
    hit.rigidbody = r.entry->body ? r.entry->body->rb : nullptr;
    hit.isTrigger = r.entry->type == Entry::Type::Trigger;
    return true;
}

size_t PhysicsWorld::bodyCount() const {
    return _impl->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return _impl->colliders.size();
}
uint64_t PhysicsWorld::BulletAllocationCount() {
    return physics_detail::BulletAllocationCount();
}
void PhysicsWorld::SetAllocationHook(AllocationHook hook) {
    SetBulletAllocationHook(hook);
}

// Adding twice is harmless, since a component with a proxy is already registered.
void PhysicsWorld::Add(Collider& c) {
    if (!c._proxy) _impl->AddCollider(c);
}
void PhysicsWorld::Remove(Collider& c) {
    // Kept for re-enabling unless the scene is going away (its objects are destroyed next).
    if (c._proxy) _impl->RemoveCollider(c, !_impl->unloading);
}
void PhysicsWorld::Add(Rigidbody& rb) {
    if (!rb._proxy) _impl->AddBody(rb);
}
void PhysicsWorld::Remove(Rigidbody& rb) {
    if (rb._proxy) _impl->RemoveBody(rb, !_impl->unloading);
}
void PhysicsWorld::Release(Collider& c) {
    // Goes through the proxy's home, because it may be parked in a different world from the
    // current one.
    if (c._parked) c._parked->home->_impl->FreeParked(c._parked.p);
}
void PhysicsWorld::Release(Rigidbody& rb) {
    if (rb._parked) rb._parked->home->_impl->FreeParked(rb._parked.p);
}
// The wheel remembers its slot, and a slot of 0 or more means it is already registered.
void PhysicsWorld::Add(WheelCollider& w) {
    if (w._slot >= 0) return;
    w._slot = int(_impl->wheels.size());
    _impl->wheels.push_back({&w, nullptr});
}
void PhysicsWorld::Remove(WheelCollider& w) {
    auto& v = _impl->wheels;
    // The last check makes sure the slot really holds this wheel in this world's list before
    // anything is moved.
    if (w._slot < 0 || w._slot >= int(v.size()) || v[size_t(w._slot)].wheel != &w) return;
    size_t i = size_t(w._slot);
    // The last wheel fills the gap and takes over the slot number. The removed wheel's own slot is
    // cleared last, which also covers the case where it was the last one.
    v[i] = v.back();
    v[i].wheel->_slot = int(i);
    v.pop_back();
    w._slot = -1;
}

} // namespace pf
