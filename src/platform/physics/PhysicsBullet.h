#pragma once
// Bullet's side of the physics world: which pairs may touch, the containers sized for a race, the
// box ray test. Private to platform/physics.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"

namespace pf::physics_detail {

inline constexpr float kDefaultFriction = 0.6f;
inline constexpr float kMinHalfExtent = 0.005f;
inline constexpr double kStepEpsilon = 1e-9;
/// Below this rolling speed (m/s) tyres get their full sideways grip at once, so a parked car holds.
inline constexpr float kParkingSpeed = 3.0f;

inline uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
inline int Group(int layer) {
    return int(LayerBit(layer));
}
inline int Mask(int layer) {
    return int(Physics::LayerCollisionMask(layer));
}

/// Which pairs Bullet should look at: the layer matrix, never a body with itself, never two fixed
/// things, and contacts only where something is simulated (triggers also see kinematic bodies).
inline bool MayTouch(const Entry& a, const Entry& b) {
    if (!(Physics::LayerCollisionMask(a.layer) & LayerBit(b.layer))) return false;
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    if (a.type == Entry::Type::Trigger || b.type == Entry::Type::Trigger) return true;
    return a.Dynamic() || b.Dynamic();
}

struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<Entry*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<Entry*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return a && b && MayTouch(*a, *b);
    }
};

// Capacities that cover a race (the player, 40 traffic cars, the road's fixed colliders and the
// triggers they carry) with room to spare, so Bullet's arrays never grow while one is under way.
// They only grow past these; nothing is lost if a scene needs more.
inline constexpr int kReservedObjects = 512;      // collision objects in the world
inline constexpr int kReservedBodies = 128;       // rigid bodies
inline constexpr int kReservedPairs = 1024;       // overlapping pairs; a power of two, see PairCache
inline constexpr int kReservedManifolds = 512;    // contact manifolds (their memory is the dispatcher's pool)
inline constexpr int kReservedSolverBodies = 256; // bodies in one solver batch, fixed ones included
inline constexpr int kReservedContacts = 512;     // contact points in one solver batch

/// The pair cache, its pair list and hash table made for kReservedPairs at once. Bullet grows the
/// table with the list's capacity (the hash is masked by it), so both are sized together here,
/// while the cache is still empty. Pairs are visited in list order, so the larger table changes
/// nothing but lookups.
class PairCache final : public btHashedOverlappingPairCache {
public:
    PairCache() {
        getOverlappingPairArray().reserve(kReservedPairs);
        if (getOverlappingPairArray().capacity() != kReservedPairs || getNumOverlappingPairs() != 0) return;
        m_hashTable.resize(kReservedPairs);
        m_next.resize(kReservedPairs);
        for (int i = 0; i < kReservedPairs; ++i)
            m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
    }
};

/// Bullet refreshes the broadphase box of every moving object each step. Mostly the box is still
/// inside its leaf's fattened bounds, and all that changes is the box kept on the proxy and the
/// list of the stage it was last moved in: done here as Bullet does it, without the rest of the
/// general update. A box that left its leaf goes through Bullet's own.
class Broadphase final : public btDbvtBroadphase {
public:
    using btDbvtBroadphase::btDbvtBroadphase;
    void setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        auto* proxy = static_cast<btDbvtProxy*>(handle);
        if (proxy->stage != STAGECOUNT &&
            proxy->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) {
            ++m_updates_call;
            Unlink(proxy, m_stageRoots[proxy->stage]);
            proxy->m_aabbMin = aabbMin;
            proxy->m_aabbMax = aabbMax;
            proxy->stage = m_stageCurrent;
            Link(proxy, m_stageRoots[m_stageCurrent]);
            return;
        }
        // Out of its leaf: Bullet puts it back fattened by a share of its size along its motion. A
        // car is short for how fast it goes and would be put back every other step; its share is
        // made to cover some steps of its motion instead (never less than the world's own).
        const btScalar base = m_prediction;
        if (proxy->stage != STAGECOUNT) {
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            const btVector3 half = (proxy->m_aabbMax - proxy->m_aabbMin) * btScalar(0.5);
            btScalar share = base;
            for (int axis = 0; axis < 3; ++axis)
                if (half[axis] > btScalar(0))
                    share = std::max(share, kLeadSteps * std::fabs(delta[axis]) / half[axis]);
            m_prediction = std::min(share, kMaxShare);
        }
        btDbvtBroadphase::setAabb(handle, aabbMin, aabbMax, dispatcher);
        m_prediction = base;
    }

private:
    // Steps of motion a moving leaf is put back to cover, and the most of its size it may grow by:
    // fatter leaves meet more pairs, which cost more than the fewer reinsertions save.
    static constexpr btScalar kLeadSteps = 6;
    static constexpr btScalar kMaxShare = 4;
    // A stage's proxies, in Bullet's order: the last moved first.
    static void Link(btDbvtProxy* item, btDbvtProxy*& list) {
        item->links[0] = nullptr;
        item->links[1] = list;
        if (list) list->links[0] = item;
        list = item;
    }
    static void Unlink(btDbvtProxy* item, btDbvtProxy*& list) {
        if (item->links[0])
            item->links[0]->links[1] = item->links[1];
        else
            list = item->links[1];
        if (item->links[1]) item->links[1]->links[0] = item->links[0];
    }
};

/// Every pair the broadphase keeps is handed to its collision algorithm each step, touching or not
/// (a fattened leaf keeps a pair some steps before and after). A pair of boxes, or of a body's
/// boxes and a box, whose current bounds are apart and whose algorithm holds no contact has
/// nothing for that algorithm to find or let go of: it is passed over. Bounds that meet, a pair
/// met for the first time and pairs of two bodies go through Bullet's own.
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(kReservedManifolds);
        _held.reserve(16);
        setNearCallback(&Near);
    }

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
        if (pair.m_algorithm && Apart(*pair.m_pProxy0, *pair.m_pProxy1) &&
            static_cast<Dispatcher&>(dispatcher).Idle(pair))
            return;
        defaultNearCallback(pair, dispatcher, info);
    }
    static bool Apart(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
        return !TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
    }
    /// The pair's algorithm would neither find a contact (the shapes lie within the bounds) nor
    /// change what it holds: a box pair's own manifold is empty; a body's algorithm holds no
    /// manifold for any of its boxes (it would let go of those it holds).
    bool Idle(const btBroadphasePair& pair) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const int ta = a->getCollisionShape()->getShapeType(), tb = b->getCollisionShape()->getShapeType();
        const bool boxes = ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE;
        const bool bodyAndBox = (ta == COMPOUND_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) ||
                                (ta == BOX_SHAPE_PROXYTYPE && tb == COMPOUND_SHAPE_PROXYTYPE);
        if (!boxes && !bodyAndBox) return false;
        _held.resize(0);
        pair.m_algorithm->getAllContactManifolds(_held);
        if (bodyAndBox) return _held.size() == 0;
        for (int i = 0; i < _held.size(); ++i)
            if (_held[i]->getNumContacts() > 0) return false;
        return true;
    }
    btManifoldArray _held;
};

/// Bullet sizes its solver pools to the largest batch seen so far, one body at a time.
///
/// Bullet hands the solver every body of the world each step, and the solver copies each one in and
/// writes its velocity back. A body that no contact or joint of the batch touches, pushed by no
/// force or torque and with no gyroscopic solve, comes back from that as it went in (its velocity
/// plus zero): most of the traffic, gliding on its lane. Those are left out of the batch.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    Solver() {
        m_tmpSolverBodyPool.reserve(kReservedSolverBodies);
        m_tmpSolverContactConstraintPool.reserve(kReservedContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(kReservedContacts);
        m_orderTmpConstraintPool.reserve(kReservedContacts);
        m_orderFrictionConstraintPool.reserve(kReservedContacts);
        _moved.reserve(kReservedSolverBodies);
    }

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override {
        // Marks the bodies the batch's contacts and joints name; the solver itself starts every
        // body's mark afresh.
        for (int i = 0; i < numBodies; ++i)
            bodies[i]->setCompanionId(-1);
        for (int i = 0; i < numManifolds; ++i) {
            const_cast<btCollisionObject*>(manifolds[i]->getBody0())->setCompanionId(kTouched);
            const_cast<btCollisionObject*>(manifolds[i]->getBody1())->setCompanionId(kTouched);
        }
        for (int i = 0; i < numConstraints; ++i) {
            constraints[i]->getRigidBodyA().setCompanionId(kTouched);
            constraints[i]->getRigidBodyB().setCompanionId(kTouched);
        }
        _moved.clear();
        for (int i = 0; i < numBodies; ++i) {
            btCollisionObject* o = bodies[i];
            if (o->getCompanionId() == kTouched || Moves(o)) _moved.push_back(o);
            o->setCompanionId(-1);
        }
        return btSequentialImpulseConstraintSolver::solveGroup(_moved.data(), int(_moved.size()), manifolds,
                                                               numManifolds, constraints, numConstraints,
                                                               info, debugDrawer, dispatcher);
    }

private:
    static constexpr int kTouched = -2;
    static constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT |
                                       BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                       BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    /// A simulated body the solver would change with nothing touching it.
    static bool Moves(const btCollisionObject* o) {
        const btRigidBody* rb = btRigidBody::upcast(o);
        if (!rb || rb->getInvMass() == btScalar(0)) return false;
        const btVector3 zero(0, 0, 0);
        return (rb->getFlags() & kGyroscopic) || rb->getTotalForce() != zero || rb->getTotalTorque() != zero;
    }
    std::vector<btCollisionObject*> _moved;
};

/// Bullet works out where each body's motion takes it three times a step: its look-ahead pose
/// before the contacts are found (kept as the body's interpolation pose), again when it looks for
/// fast bodies to sweep, and again to move the body after the solver. Each time it is the same
/// function of the body's pose and velocities, and for a body the solver left alone (most of the
/// traffic) those have not changed: the pose kept from the first time is taken instead. Bodies
/// fast enough to be swept go through Bullet's own steps.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        m_collisionObjects.reserve(kReservedObjects);
        m_nonStaticRigidBodies.reserve(kReservedBodies);
        m_predictiveManifolds.reserve(kReservedManifolds);
        // Islands are found over every object; the set is only ever resized down from here.
        m_islandManager->getUnionFind().allocate(kReservedObjects);
        _lookAhead.reserve(kReservedBodies);
    }
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const {
        return m_predictiveManifolds;
    }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        // What the look-ahead poses were worked out from.
        _lookAhead.resize(size_t(m_nonStaticRigidBodies.size()));
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            const btRigidBody* body = m_nonStaticRigidBodies[i];
            _lookAhead[size_t(i)] = {body->getWorldTransform(), body->getLinearVelocity(),
                                     body->getAngularVelocity()};
        }
    }

    void createPredictiveContacts(btScalar timeStep) override {
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            btTransform predicted;
            if (Moving(i, timeStep, predicted) && Swept(*body, predicted))
                createPredictiveContactsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
            else
                body->setHitFraction(1.f);
        }
    }

    void integrateTransforms(btScalar timeStep) override {
        if (m_applySpeculativeContactRestitution)
            return btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            btTransform predicted;
            if (!Moving(i, timeStep, predicted)) {
                body->setHitFraction(1.f);
            } else if (Swept(*body, predicted)) {
                integrateTransformsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
            } else {
                body->setHitFraction(1.f);
                body->proceedToTransform(predicted);
            }
        }
    }

private:
    struct LookAhead {
        btTransform pose;
        btVector3 linear, angular;
    };
    // To the bit (a vector's unused fourth lane aside): the prediction is then the same too.
    static bool Same(const btVector3& a, const btVector3& b) {
        return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0;
    }
    static bool Same(const btTransform& a, const btTransform& b) {
        return Same(a.getBasis()[0], b.getBasis()[0]) && Same(a.getBasis()[1], b.getBasis()[1]) &&
               Same(a.getBasis()[2], b.getBasis()[2]) && Same(a.getOrigin(), b.getOrigin());
    }
    /// Bullet moves this body in the step: where to, as Bullet's own prediction gives it now.
    bool Moving(int i, btScalar timeStep, btTransform& predicted) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive() || body->isStaticOrKinematicObject()) return false;
        const LookAhead* kept = size_t(i) < _lookAhead.size() ? &_lookAhead[size_t(i)] : nullptr;
        if (kept && Same(kept->pose, body->getWorldTransform()) &&
            Same(kept->linear, body->getLinearVelocity()) && Same(kept->angular, body->getAngularVelocity()))
            predicted = body->getInterpolationWorldTransform();
        else
            body->predictIntegratedTransform(timeStep, predicted);
        return true;
    }
    /// Bullet sweeps this body's motion for what it would pass through (its own test).
    bool Swept(const btRigidBody& body, const btTransform& predicted) const {
        const btScalar squareMotion =
            (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2();
        return getDispatchInfo().m_useContinuous && body.getCcdSquareMotionThreshold() &&
               body.getCcdSquareMotionThreshold() < squareMotion;
    }
    std::vector<LookAhead> _lookAhead;
};

/// Ray against an oriented box; false when the ray starts inside it (a ray leaving a collider does
/// not hit it) or misses within `maxDist`.
inline bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& dir,
                   btScalar maxDist, btScalar& tHit, btVector3& normal) {
    btVector3 o = t.invXform(from);
    btVector3 d = t.getBasis().transpose() * dir;
    btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - o[i]) / d[i];
        btScalar t2 = (half[i] - o[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxDist) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = t.getBasis() * n;
    tHit = tmin;
    return true;
}

struct RayResult {
    btScalar distance = 0;
    btVector3 point, normal;
    Entry* entry = nullptr;
    int child = -1;
};

struct RayQuery final : btBroadphaseRayCallback {
    btVector3 from, dir;
    btScalar maxDist = 0;
    uint32_t mask = ~0u;
    bool triggers = true;
    const BodyProxy* exclude = nullptr;
    RayResult best;
    bool hit = false;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* e = static_cast<Entry*>(obj->getUserPointer());
        if (!e || !(mask & LayerBit(e->layer))) return true;
        if (e->type == Entry::Type::Trigger && !triggers) return true;
        if (exclude && e->body == exclude) return true;
        btScalar limit = hit ? best.distance : maxDist;
        btScalar t;
        btVector3 n;
        if (e->type == Entry::Type::Body) {
            auto* b = static_cast<BodyProxy*>(e);
            const btTransform& bt = obj->getWorldTransform();
            for (int i = 0; i < int(b->children.size()); ++i) {
                btTransform ct = bt * b->shape->getChildTransform(i);
                if (RayBox(ct, b->children[size_t(i)]->shape->getHalfExtentsWithMargin(), from, dir, limit, t,
                           n)) {
                    Take(e, i, t, n);
                    limit = t;
                }
            }
        } else {
            auto* box = static_cast<const btBoxShape*>(obj->getCollisionShape());
            if (RayBox(obj->getWorldTransform(), box->getHalfExtentsWithMargin(), from, dir, limit, t, n))
                Take(e, -1, t, n);
        }
        return true;
    }
    void Take(Entry* e, int child, btScalar t, const btVector3& n) {
        hit = true;
        best.distance = t;
        best.point = from + dir * t;
        best.normal = n;
        best.entry = e;
        best.child = child;
    }
};

inline Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

inline void SetDisableWorldGravity(btRigidBody* bt, bool disable) {
    int f = bt->getFlags();
    bt->setFlags(disable ? (f | BT_DISABLE_WORLD_GRAVITY) : (f & ~BT_DISABLE_WORLD_GRAVITY));
}

/// Bullet's damping keeps (1 - d)^dt of the velocity per step; this d gives the engine's
/// v *= 1 / (1 + drag · dt).
inline btScalar DampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0;
    double keep = 1.0 / (1.0 + double(drag) * dt);
    return btScalar(1.0 - std::pow(keep, 1.0 / dt));
}

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, some 4 MB
// before the first car moves, and writes to every element of them at once. The bot's races (every
// mode, by day and by night) never had more than 10 manifolds, 36 algorithms and 29 pairs at once:
// 41 cars, each touching a handful of the road's colliders and the cars beside it. These pools
// leave ten times that (about 160 KB); a full pool falls back to the heap, which the allocation
// counters would show.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 384;
    return info;
}

} // namespace pf::physics_detail
