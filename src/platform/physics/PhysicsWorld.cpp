#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace pf {

namespace {

PhysicsWorld* gCurrent = nullptr;
std::atomic<uint64_t> gBulletAllocations{0};
std::atomic<PhysicsWorld::AllocationHook> gAllocationHook{nullptr};

// Bullet's allocator. A body or trigger entering the broadphase gets a new proxy and tree nodes,
// freed again when it leaves, so pooled objects switched on and off would reach the heap on every
// switch. Blocks Bullet frees are kept on per-size free lists instead and handed back out; only
// blocks taken from the heap are counted. Small blocks go by 32 bytes up to 512; above that, up
// to 16 KB, by powers of two, for the arrays Bullet keeps out of reach (its island lists) and
// regrows when a crash makes a bigger island than any before.
constexpr size_t kBlockHeader = 16; // keeps the 16-byte alignment of malloc; holds the size class
constexpr size_t kClassBytes = 32;
constexpr size_t kSmallClasses = 16;
constexpr size_t kArrayClasses = 5; // 1, 2, 4, 8, 16 KB
constexpr size_t kClasses = kSmallClasses + kArrayClasses;
constexpr size_t kMaxKeptSmall = 4096; // bounds what a burst of frees can hold on to
constexpr size_t kMaxKeptArray = 16;

/// 1-based size class of a request, 0 when it is too large to keep.
size_t ClassOf(size_t size) {
    if (size <= kSmallClasses * kClassBytes) return std::max<size_t>(1, (size + kClassBytes - 1) / kClassBytes);
    for (size_t i = 0; i < kArrayClasses; ++i)
        if (size <= size_t(1024) << i) return kSmallClasses + 1 + i;
    return 0;
}
size_t ClassBytes(size_t cls) {
    return cls <= kSmallClasses ? cls * kClassBytes : size_t(1024) << (cls - kSmallClasses - 1);
}

struct FreeBlock {
    FreeBlock* next;
};
struct BlockPool {
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    FreeBlock* free[kClasses] = {};
    size_t kept[kClasses] = {};
};
BlockPool gBlocks;

struct BlockLock {
    BlockLock() {
        while (gBlocks.lock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~BlockLock() { gBlocks.lock.clear(std::memory_order_release); }
};

void* CountingAlloc(size_t size) {
    size_t cls = ClassOf(size);
    if (cls) {
        BlockLock lock;
        if (FreeBlock* b = gBlocks.free[cls - 1]) {
            gBlocks.free[cls - 1] = b->next;
            --gBlocks.kept[cls - 1];
            return b;
        }
    }
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    if (PhysicsWorld::AllocationHook hook = gAllocationHook.load(std::memory_order_relaxed)) hook(size);
    auto* raw = static_cast<unsigned char*>(std::malloc(kBlockHeader + (cls ? ClassBytes(cls) : size)));
    if (!raw) return nullptr;
    *reinterpret_cast<size_t*>(raw) = cls;
    return raw + kBlockHeader;
}

// Blocks kept ready before a race, per size class (32, 64, ... 512 bytes, then 1 to 16 KB). A car
// switched on takes a broadphase proxy (128-byte class), tree nodes (96), its objects (416 for a
// fixed collider or trigger) and, per pair it meets, collision algorithms with small arrays
// (32-224); the first time traffic filled the road these came fresh from the heap, mid-race. The
// counts cover the player, 40 traffic cars and the road's colliders about twice over; with the
// array blocks, about 780 KB.
constexpr size_t kReservedBlocks[kClasses] = {1024, 256, 512, 512, 128, 16, 128, 16, 16, 16, 16,
                                              16,   256, 16,  16,  16,  32, 32,  16, 8,  8};

/// Tops the free lists up to the reserved counts; blocks in use elsewhere (another world) do not
/// count, so a second world gets its own reserve.
void ReserveBlocks() {
    BlockLock lock;
    for (size_t i = 0; i < kClasses; ++i)
        while (gBlocks.kept[i] < kReservedBlocks[i]) {
            auto* raw = static_cast<unsigned char*>(std::malloc(kBlockHeader + ClassBytes(i + 1)));
            if (!raw) return;
            gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
            *reinterpret_cast<size_t*>(raw) = i + 1;
            auto* b = reinterpret_cast<FreeBlock*>(raw + kBlockHeader);
            b->next = gBlocks.free[i];
            gBlocks.free[i] = b;
            ++gBlocks.kept[i];
        }
}

void CountingFree(void* p) {
    if (!p) return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kBlockHeader;
    size_t cls = *reinterpret_cast<size_t*>(raw);
    if (cls > 0) {
        BlockLock lock;
        if (gBlocks.kept[cls - 1] < (cls <= kSmallClasses ? kMaxKeptSmall : kMaxKeptArray)) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = gBlocks.free[cls - 1];
            gBlocks.free[cls - 1] = b;
            ++gBlocks.kept[cls - 1];
            return;
        }
    }
    std::free(raw);
}

constexpr float kDefaultFriction = 0.6f;
constexpr float kMinHalfExtent = 0.005f;
constexpr double kStepEpsilon = 1e-9;
/// Below this rolling speed (m/s) tyres get their full sideways grip at once, so a parked car holds.
constexpr float kParkingSpeed = 3.0f;

uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
int Group(int layer) { return int(LayerBit(layer)); }
int Mask(int layer) { return int(Physics::LayerCollisionMask(layer)); }

/// Which pairs Bullet should look at: the layer matrix, never a body with itself, never two fixed
/// things, and contacts only where something is simulated (triggers also see kinematic bodies).
bool MayTouch(const Entry& a, const Entry& b) {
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
constexpr int kReservedObjects = 512;       // collision objects in the world
constexpr int kReservedBodies = 128;        // rigid bodies
constexpr int kReservedPairs = 1024;        // overlapping pairs; a power of two, see PairCache
constexpr int kReservedManifolds = 512;     // contact manifolds (their memory is the dispatcher's pool)
constexpr int kReservedSolverBodies = 256;  // bodies in one solver batch, fixed ones included
constexpr int kReservedContacts = 512;      // contact points in one solver batch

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
        for (int i = 0; i < kReservedPairs; ++i) m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
    }
};

class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
        m_manifoldsPtr.reserve(kReservedManifolds);
    }
};

/// Bullet sizes its solver pools to the largest batch seen so far, one body at a time.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    Solver() {
        m_tmpSolverBodyPool.reserve(kReservedSolverBodies);
        m_tmpSolverContactConstraintPool.reserve(kReservedContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(kReservedContacts);
        m_orderTmpConstraintPool.reserve(kReservedContacts);
        m_orderFrictionConstraintPool.reserve(kReservedContacts);
    }
};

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
    }
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const { return m_predictiveManifolds; }
};

/// Ray against an oriented box; false when the ray starts inside it (a ray leaving a collider does
/// not hit it) or misses within `maxDist`.
bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& dir,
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
                if (RayBox(ct, b->children[size_t(i)]->shape->getHalfExtentsWithMargin(), from, dir, limit, t, n)) {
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

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

void SetDisableWorldGravity(btRigidBody* bt, bool disable) {
    int f = bt->getFlags();
    bt->setFlags(disable ? (f | BT_DISABLE_WORLD_GRAVITY) : (f & ~BT_DISABLE_WORLD_GRAVITY));
}

/// Bullet's damping keeps (1 - d)^dt of the velocity per step; this d gives the engine's
/// v *= 1 / (1 + drag · dt).
btScalar DampingFor(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0;
    double keep = 1.0 / (1.0 + double(drag) * dt);
    return btScalar(1.0 - std::pow(keep, 1.0 / dt));
}

} // namespace

Vector3 BodyProxy::ObjectPosition() const {
    const btTransform& t = bt->getWorldTransform();
    return ToPf(t.getOrigin()) - ToPf(t.getRotation()) * com;
}

Quaternion BodyProxy::ObjectRotation() const { return ToPf(bt->getWorldTransform().getRotation()); }

// ---------------------------------------------------------------------------------------------

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, some 4 MB
// before the first car moves. A race meets a few hundred pairs at most (41 cars, each touching a
// handful of the road's colliders, and the cars beside it); a full pool falls back to the heap,
// which the allocation counters would show.
namespace {
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}
} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    Dispatcher dispatcher{&config};
    PairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    Solver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    std::vector<BodyProxy*> bodies;
    std::vector<ColliderProxy*> colliders;
    struct WheelEntry {
        WheelCollider* wheel;
        BodyProxy* body;
    };
    std::vector<WheelEntry> wheels;

    uint32_t nextSerial = 1;
    uint32_t settingsVersion = 0;
    uint64_t syncedEpoch = ~0ull;
    float dampingDt = -1.0f;
    bool unloading = false;

    struct Touch {
        uint64_t key;
        Entry* a;
        Entry* b;
        int childA, childB;
        btVector3 impulse; ///< on a
        btVector3 point;
        btVector3 normal; ///< towards a
        int count;
    };
    std::vector<Touch> touching, previous;
    struct Report {
        bool trigger;
        Ref<Collider> a, b;
        Vector3 impulse, point, normal, relativeVelocity; // seen from a
        int count;
    };
    std::vector<Report> reports;
    /// Colliders added since the last step: their fields are often set right after AddComponent,
    /// so queries look at them again before trusting the world.
    std::vector<ColliderProxy*> fresh;
    std::vector<Collider*> scratchColliders;
    std::vector<ColliderProxy*> scratchProxies;
    std::vector<BodyProxy*> parkedBodies;
    std::vector<ColliderProxy*> parkedColliders;
    PhysicsWorld* self = nullptr;

    explicit Impl(PhysicsWorld* owner) : self(owner) {
        world.setGravity(ToBt(Physics::gravity()));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Only moving things need their boxes refreshed every step; fixed ones are refreshed when
        // their transform is moved.
        world.setForceUpdateAllAabbs(false);
        // A moving box's broadphase leaf reaches half its size ahead along its motion. Without
        // it, every car that moved more than Bullet's 5 cm margin was taken out of the tree, put
        // back and tested against it again each step. Contacts and triggers come from the
        // narrowphase, so a fatter leaf only finds a pair a little earlier.
        broadphase.setVelocityPrediction(0.5f);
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
    }

    // ---- lookup ----
    static BodyProxy* FindBody(const GameObject* go) {
        for (const GameObject* g = go; g; g = g->parent())
            if (auto* rb = g->GetComponent<Rigidbody>(); rb && rb->proxy_) return rb->proxy_.p;
        return nullptr;
    }
    static Collider* ColliderOf(Entry* e, int child) {
        if (e->type != Entry::Type::Body) return static_cast<ColliderProxy*>(e)->collider;
        auto* b = static_cast<BodyProxy*>(e);
        if (b->children.empty()) return nullptr;
        if (child < 0 || child >= int(b->children.size())) child = 0;
        return b->children[size_t(child)]->collider;
    }

    // ---- collider shapes ----
    static void WorldBox(const ColliderProxy& p, Vector3& pos, Quaternion& rot, Vector3& half) {
        const GameObject* go = p.collider->gameObject();
        Vector3 s = go->lossyScale();
        rot = go->rotation();
        pos = go->position() + rot * Vector3::Scale(p.center, s);
        half = Abs(Vector3::Scale(p.size, s)) * 0.5f;
        half = Vector3::Max(half, {kMinHalfExtent, kMinHalfExtent, kMinHalfExtent});
    }
    static void Resize(btBoxShape* shape, const Vector3& half) {
        btVector3 h = ToBt(half);
        shape->setSafeMargin(h);
        btScalar m = shape->getMargin();
        shape->setImplicitShapeDimensions(h - btVector3(m, m, m));
    }
    void TakeSettings(ColliderProxy& p) {
        const GameObject* go = p.collider->gameObject();
        p.trigger = p.collider->isTrigger;
        p.layer = go->layer();
        if (p.box) {
            p.center = p.box->center;
            p.size = p.box->size;
        }
        p.scale = go->lossyScale();
    }
    static btTransform ChildTransform(const BodyProxy& b, const ColliderProxy& p) {
        return btTransform(ToBt(p.localRot), ToBt(p.localPos - b.com));
    }

    /// Puts a collider into the world as its object tree now says: part of a body, a trigger
    /// (riding on a body or fixed), or a fixed collider.
    void Place(ColliderProxy& p) {
        TakeSettings(p);
        Vector3 pos, half;
        Quaternion rot;
        WorldBox(p, pos, rot, half);
        if (!p.shape) p.shape = new btBoxShape(ToBt(half));
        else Resize(p.shape, half);
        GameObject* go = p.collider->gameObject();
        BodyProxy* b = FindBody(go);
        p.body = b;
        if (b) {
            const GameObject* bgo = b->rb->gameObject();
            Quaternion inv = Quaternion::Inverse(bgo->rotation());
            p.localRot = inv * rot;
            p.localPos = inv * (pos - bgo->position());
        }
        if (p.trigger || !b) {
            p.type = p.trigger ? Entry::Type::Trigger : Entry::Type::Static;
            p.object = NewObject(p);
            p.object->setCollisionShape(p.shape);
            p.object->setUserPointer(static_cast<Entry*>(&p));
            p.object->setFriction(kDefaultFriction);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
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
            p.signature = PoseSignature(go);
        } else {
            p.type = Entry::Type::Body;
            p.layer = b->layer;
            p.childIndex = b->shape->getNumChildShapes();
            b->children.push_back(&p);
            b->shape->addChildShape(ChildTransform(*b, p), p.shape);
            RefreshBody(*b);
        }
    }

    /// A fresh collision object, built in the memory of the proxy's former one when it has one.
    static btCollisionObject* NewObject(ColliderProxy& p) {
        btCollisionObject* o = p.spare;
        p.spare = nullptr;
        if (!o) return new btCollisionObject();
        o->~btCollisionObject();
        return new (o) btCollisionObject();
    }

    void Unplace(ColliderProxy& p) {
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
            ch[i] = ch.back();
            ch[i]->childIndex = int(i);
            ch.pop_back();
            if (!b->dying) RefreshBody(*b);
        }
        p.childIndex = -1;
        p.body = nullptr;
    }

    static btTransform RiderTransform(const BodyProxy& b, const ColliderProxy& p) {
        Vector3 bp = b.ObjectPosition();
        Quaternion bq = b.ObjectRotation();
        return btTransform(ToBt(bq * p.localRot), ToBt(bp + bq * p.localPos));
    }
    void UpdateRiders(BodyProxy& b) {
        for (ColliderProxy* t : b.triggers) t->object->setWorldTransform(RiderTransform(b, *t));
    }

    // ---- bodies ----
    void ReAdd(BodyProxy& b) {
        world.removeRigidBody(b.bt);
        world.addRigidBody(b.bt, Group(b.layer), Mask(b.layer));
    }
    void ReAdd(ColliderProxy& p) {
        world.removeCollisionObject(p.object);
        world.addCollisionObject(p.object, Group(p.layer), Mask(p.layer));
    }

    void ApplyCom(BodyProxy& b, const Vector3& com) {
        Vector3 pos = b.ObjectPosition();
        Quaternion rot = b.ObjectRotation();
        b.com = com;
        for (size_t i = 0; i < b.children.size(); ++i)
            b.shape->updateChildTransform(int(i), ChildTransform(b, *b.children[i]), false);
        b.shape->recalculateLocalAabb();
        btTransform t(ToBt(rot), ToBt(pos + rot * com));
        btVector3 v = b.bt->getLinearVelocity(), w = b.bt->getAngularVelocity();
        b.bt->setCenterOfMassTransform(t);
        b.bt->setLinearVelocity(v);
        b.bt->setAngularVelocity(w);
    }

    /// After the colliders or the centre of mass changed: shape bounds, mass, inertia, CCD.
    void RefreshBody(BodyProxy& b) {
        Rigidbody& rb = *b.rb;
        Vector3 com = rb._centerOfMass;
        if (!rb._centerOfMassSet) {
            // Volume-weighted centre of the boxes, like a body of even density.
            Vector3 sum;
            float vol = 0.0f;
            for (ColliderProxy* c : b.children) {
                btVector3 h = c->shape->getHalfExtentsWithMargin();
                float v = float(h.x() * h.y() * h.z());
                sum += c->localPos * v;
                vol += v;
            }
            com = vol > 0.0f ? sum / vol : Vector3::Zero();
            rb._centerOfMass = com;
        }
        ApplyCom(b, com);
        UpdateMass(b);
        if (b.bt->getBroadphaseHandle()) world.updateSingleAabb(b.bt);
    }

    void UpdateMass(BodyProxy& b) {
        Rigidbody& rb = *b.rb;
        b.mass = rb.mass;
        b.kinematic = rb.isKinematic;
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
                btScalar smallest = std::min(ext.x(), std::min(ext.y(), ext.z()));
                // Sweep fast bodies so a step of motion never jumps through something thin.
                b.bt->setCcdMotionThreshold(smallest * 0.5f);
                b.bt->setCcdSweptSphereRadius(smallest * 0.4f);
            } else {
                btScalar i = 0.4f * m * 0.25f;
                inertia.setValue(i, i, i);
                b.bt->setCcdMotionThreshold(0);
            }
            b.bt->setMassProps(m, inertia);
            b.gravity = !rb.useGravity; // forces the gravity refresh below
        }
        b.bt->updateInertiaTensor();
        TakeGravity(b);
    }

    void TakeGravity(BodyProxy& b) {
        b.gravity = b.rb->useGravity;
        SetDisableWorldGravity(b.bt, !b.gravity);
        b.bt->setGravity(b.gravity && !b.kinematic ? ToBt(Physics::gravity()) : btVector3(0, 0, 0));
    }

    void TakeConstraints(BodyProxy& b) {
        uint32_t c = b.rb->constraints;
        b.constraints = c;
        b.bt->setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                        c & kFreezePositionZ ? 0 : 1));
        b.bt->setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                         c & kFreezeRotationZ ? 0 : 1));
        b.bt->setLinearVelocity(b.bt->getLinearVelocity() * b.bt->getLinearFactor());
        b.bt->setAngularVelocity(b.bt->getAngularVelocity() * b.bt->getAngularFactor());
    }

    void TakeDamping(BodyProxy& b, float dt) {
        b.drag = b.rb->drag;
        b.angularDrag = b.rb->angularDrag;
        b.bt->setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
    }

    // ---- disabled bodies and colliders kept for re-enabling ----
    // A disabled component keeps its proxy and Bullet objects (out of the world) until it is
    // destroyed, so pooled objects switched on and off during a race allocate nothing. Taking one
    // back rebuilds every field as a fresh add would; only the memory (and list capacities) stay.

    template <class P>
    static void Park(std::vector<P*>& list, P* p) {
        p->parkedSlot = int(list.size());
        list.push_back(p);
    }
    template <class P>
    static void Unpark(std::vector<P*>& list, P* p) {
        size_t i = size_t(p->parkedSlot);
        list[i] = list.back();
        list[i]->parkedSlot = int(i);
        list.pop_back();
        p->parkedSlot = -1;
    }

    BodyProxy* TakeParked(Rigidbody& rb) {
        BodyProxy* b = rb.parked_.p;
        if (!b) return nullptr;
        rb.parked_.p = nullptr;
        if (b->home != self) {
            // Kept by a world that has since been replaced: let that one free it.
            b->home->impl_->FreeParked(b);
            return nullptr;
        }
        Unpark(parkedBodies, b);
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

    void FreeParked(BodyProxy* b) {
        Unpark(parkedBodies, b);
        b->rb->parked_.p = nullptr;
        delete b->bt;
        delete b->shape;
        delete b;
    }

    ColliderProxy* TakeParked(Collider& c) {
        ColliderProxy* p = c.parked_.p;
        if (!p) return nullptr;
        c.parked_.p = nullptr;
        if (p->home != self) {
            p->home->impl_->FreeParked(p);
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

    void FreeParked(ColliderProxy* p) {
        Unpark(parkedColliders, p);
        p->collider->parked_.p = nullptr;
        delete p->spare;
        delete p->shape;
        delete p;
    }

    static constexpr size_t kTriggerRoom = 4;

    void AddBody(Rigidbody& rb) {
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
        b->body = b;
        b->home = self;
        b->serial = nextSerial++;
        b->layer = go->layer();
        b->world = &world;
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->shape, btVector3(1, 1, 1));
        info.m_friction = kDefaultFriction;
        if (b->bt) {
            b->bt->~btRigidBody();
            new (b->bt) btRigidBody(info);
        } else {
            b->bt = new btRigidBody(info);
        }
        b->bt->setUserPointer(static_cast<Entry*>(b));
        b->bt->forceActivationState(DISABLE_DEACTIVATION);
        b->com = rb._centerOfMassSet ? rb._centerOfMass : Vector3::Zero();
        Vector3 p = go->position();
        Quaternion q = go->rotation();
        b->bt->setCenterOfMassTransform(btTransform(ToBt(q), ToBt(p + q * b->com)));
        b->prevPos = b->currPos = p;
        b->prevRot = b->currRot = q;
        b->index = int(bodies.size());
        bodies.push_back(b);
        rb.proxy_.p = b;
        UpdateMass(*b);
        TakeConstraints(*b);
        TakeDamping(*b, float(Time::kFixedStepSeconds));
        if (!b->kinematic) {
            b->bt->setLinearVelocity(ToBt(rb._velocity) * b->bt->getLinearFactor());
            b->bt->setAngularVelocity(ToBt(rb._angularVelocity) * b->bt->getAngularFactor());
        }
        world.addRigidBody(b->bt, Group(b->layer), Mask(b->layer));

        // Colliders already in the world below this body now belong to it.
        scratchColliders.clear();
        go->GetComponentsInChildren(scratchColliders);
        for (Collider* c : scratchColliders) {
            ColliderProxy* cp = c->proxy_.p;
            if (!cp || cp->body == b || FindBody(c->gameObject()) != b) continue;
            Unplace(*cp);
            Place(*cp);
        }
        RefreshBody(*b);
        b->signature = PoseSignature(go);
    }

    /// Takes the body out of the world; `keep` parks its proxy on the component for re-enabling.
    void RemoveBody(Rigidbody& rb, bool keep) {
        BodyProxy* b = rb.proxy_.p;
        rb._velocity = ToPf(b->bt->getLinearVelocity());
        rb._angularVelocity = ToPf(b->bt->getAngularVelocity());
        rb.proxy_.p = nullptr;
        b->dying = true;
        world.removeRigidBody(b->bt);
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
        bodies[size_t(b->index)] = bodies.back();
        bodies[size_t(b->index)]->index = b->index;
        bodies.pop_back();
        b->index = -1;
        if (keep) {
            rb.parked_.p = b;
            Park(parkedBodies, b);
            return;
        }
        delete b->bt;
        delete b->shape;
        delete b;
    }

    void AddCollider(Collider& c) {
        ColliderProxy* p = TakeParked(c);
        if (!p) p = new ColliderProxy();
        p->home = self;
        p->collider = &c;
        p->box = dynamic_cast<BoxCollider*>(&c);
        p->serial = nextSerial++;
        p->index = int(colliders.size());
        colliders.push_back(p);
        c.proxy_.p = p;
        Place(*p);
        fresh.push_back(p);
    }

    void RemoveCollider(Collider& c, bool keep) {
        ColliderProxy* p = c.proxy_.p;
        c.proxy_.p = nullptr;
        if (!p) return;
        fresh.erase(std::remove(fresh.begin(), fresh.end(), p), fresh.end());
        Unplace(*p);
        colliders[size_t(p->index)] = colliders.back();
        colliders[size_t(p->index)]->index = p->index;
        colliders.pop_back();
        p->index = -1;
        if (keep) {
            c.parked_.p = p;
            Park(parkedColliders, p);
            return;
        }
        delete p->spare;
        delete p->shape;
        delete p;
    }

    // ---- per-step bookkeeping ----

    /// Takes over transforms moved by hand since the last look (teleports).
    void SyncTransforms() {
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
            b->prevPos = b->currPos = p;
            b->prevRot = b->currRot = q;
            world.updateSingleAabb(b->bt);
            UpdateRiders(*b);
            for (ColliderProxy* t : b->triggers) world.updateSingleAabb(t->object);
        }
        for (ColliderProxy* p : colliders) {
            if (!p->object || p->body) continue;
            const GameObject* go = p->collider->gameObject();
            uint32_t sig = PoseSignature(go);
            if (sig == p->signature) continue;
            p->signature = sig;
            MoveFixed(*p);
        }
        syncedEpoch = GameObject::poseEpoch();
    }

    void MoveFixed(ColliderProxy& p) {
        p.scale = p.collider->gameObject()->lossyScale();
        Vector3 pos, half;
        Quaternion rot;
        WorldBox(p, pos, rot, half);
        Resize(p.shape, half);
        p.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos)));
        world.updateSingleAabb(p.object);
    }

    /// Takes over changed settings: the layer matrix, gravity, layers, body and collider fields.
    void SyncSettings(float dt) {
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
                for (ColliderProxy* c : b->children) c->layer = layer;
                readd = true;
            }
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
            if (b->bt->getActivationState() == ACTIVE_TAG) b->bt->forceActivationState(DISABLE_DEACTIVATION);
        }
        for (ColliderProxy* p : colliders) SyncCollider(*p);
        fresh.clear();
    }

    void SyncCollider(ColliderProxy& p) {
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
        if (p.object) {
            int layer = p.collider->gameObject()->layer();
            if (layer != p.layer) {
                p.layer = layer;
                ReAdd(p);
            }
        }
    }

    void SyncFresh() {
        for (ColliderProxy* p : fresh) SyncCollider(*p);
        fresh.clear();
    }

    void Reshape(ColliderProxy& p) {
        if (p.object && !p.body) MoveFixed(p);
        else {
            // Part of a body (or riding on one): placing it again redoes the box and the mass.
            Unplace(p);
            Place(p);
        }
    }

    void ClampAngular(BodyProxy& b) {
        btScalar maxW = std::max(b.rb->maxAngularVelocity, 0.0f);
        btVector3 w = b.bt->getAngularVelocity();
        btScalar len2 = w.length2();
        if (len2 > maxW * maxW) b.bt->setAngularVelocity(w * (maxW / std::sqrt(len2)));
    }

    void PreStep() {
        for (BodyProxy* b : bodies) {
            b->preStepVelocity = ToPf(b->bt->getLinearVelocity());
            b->preStepOrigin = b->bt->getWorldTransform().getOrigin();
            b->prevPos = b->currPos;
            b->prevRot = b->currRot;
            b->moved = false;
            if (b->movePos || b->moveRot) {
                Vector3 p = b->movePos ? b->movePosTarget : b->ObjectPosition();
                Quaternion q = b->moveRot ? b->moveRotTarget.Normalized() : b->ObjectRotation();
                btTransform t(ToBt(q), ToBt(p + q * b->com));
                if (b->kinematic) {
                    // Bullet derives the kinematic velocity from this move, so pushes are right.
                    b->bt->setWorldTransform(t);
                } else {
                    btVector3 v = b->bt->getLinearVelocity(), w = b->bt->getAngularVelocity();
                    b->bt->setCenterOfMassTransform(t);
                    b->bt->setLinearVelocity(v);
                    b->bt->setAngularVelocity(w);
                }
                b->movePos = b->moveRot = false;
                b->moved = true;
            }
            if (!b->kinematic) ClampAngular(*b);
        }
    }

    bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask, bool triggers,
             const BodyProxy* exclude, RayResult& out) {
        float len = direction.Magnitude();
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
            q.m_rayDirectionInverse[i] = q.dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / q.dir[i];
        }
        q.m_signs[0] = q.m_rayDirectionInverse[0] < 0;
        q.m_signs[1] = q.m_rayDirectionInverse[1] < 0;
        q.m_signs[2] = q.m_rayDirectionInverse[2] < 0;
        q.m_lambda_max = q.dir.dot(to - q.from);
        broadphase.rayTest(q.from, to, q);
        if (!q.hit) return false;
        out = q.best;
        return true;
    }

    // ---- wheels ----
    void StepWheels(float dt) {
        if (wheels.empty()) return;
        for (BodyProxy* b : bodies) b->wheelCount = 0;
        for (auto& e : wheels) {
            if (!e.body) e.body = FindBody(e.wheel->gameObject());
            if (e.body) ++e.body->wheelCount;
        }
        Vector3 g = Physics::gravity();
        for (auto& e : wheels) StepWheel(*e.wheel, e.body, dt, g);
    }

    static Vector3 PointVelocity(const btRigidBody* bt, const Vector3& p) {
        btVector3 rel = ToBt(p) - bt->getCenterOfMassPosition();
        return ToPf(bt->getLinearVelocity() + bt->getAngularVelocity().cross(rel));
    }

    void StepWheel(WheelCollider& w, BodyProxy* b, float dt, const Vector3& g) {
        GameObject* go = w.gameObject();
        Vector3 top = go->position();
        Quaternion rot = go->rotation();
        Vector3 up = rot * Vector3::Up();
        float susp = std::max(w.suspensionDistance, 0.0f);
        float r = std::max(w.radius, 0.01f);
        float inertia = std::max(0.5f * w.mass * r * r, 0.01f);
        uint32_t mask = b ? Physics::LayerCollisionMask(b->layer) : uint32_t(Physics::kDefaultRaycastLayers);
        RayResult hit;
        bool grounded = Ray(top, -up, susp + r, mask, false, b, hit);
        w._grounded = grounded;
        if (!grounded) {
            // In the air the wheel spins up under torque and slows under brakes and rolling drag.
            w._travel = susp;
            w._compression = 0.0f;
            w._hit = WheelHit{};
            float om = w._angularVelocity;
            om += (w.motorTorque - w.wheelDampingRate * om) / inertia * dt;
            float brake = std::max(w.brakeTorque, 0.0f) / inertia * dt;
            om = std::fabs(om) <= brake ? 0.0f : om - std::copysign(brake, om);
            w._angularVelocity = om;
            w._rpm = om * 60.0f / (2.0f * Mathf::kPi);
            w._spinAngle = std::fmod(w._spinAngle + om * dt * Mathf::kRad2Deg, 360.0f);
            return;
        }
        float d = float(hit.distance);
        float travel = Mathf::Clamp(d - r, 0.0f, susp);
        float compression = susp - travel;
        w._travel = travel;
        Vector3 p = ToPf(hit.point);
        Vector3 n = ToPf(hit.normal);
        WheelHit& wh = w._hit;
        wh = WheelHit{};
        wh.point = p;
        wh.normal = n;
        wh.collider = ColliderOf(hit.entry, hit.child);
        if (!b || b->kinematic) {
            w._compression = compression;
            w._angularVelocity = 0.0f;
            w._rpm = 0.0f;
            return;
        }

        float share = std::max(b->rb->mass, 1e-4f) / float(std::max(b->wheelCount, 1));
        float weight = share * g.Magnitude();
        BodyProxy* ground = hit.entry->body;
        Vector3 v = PointVelocity(b->bt, p);
        if (ground && ground != b) v -= PointVelocity(ground->bt, p);

        // Suspension: carries the wheel's share of the weight at the target position, springs
        // around it, damped; the damper never more than stops the compression in one step.
        const JointSpring& s = w.suspensionSpring;
        float compSpeed = -Vector3::Dot(v, up);
        float fs = weight + s.spring * (compression - Mathf::Clamp01(s.targetPosition) * susp);
        float fd = s.damper * compSpeed;
        float fdMax = share * std::fabs(compSpeed) / dt;
        fd = Mathf::Clamp(fd, -fdMax, fdMax);
        float load = std::max(0.0f, fs + fd);
        if (d < r) load += (r - d) * std::max(s.spring, weight / std::max(r, 0.01f)) * 4.0f; // bump stop
        w._compression = compression;

        // Tyre frame on the ground.
        Vector3 fwd0 = rot * (Quaternion::AngleAxis(w.steerAngle, Vector3::Up()) * Vector3::Forward());
        Vector3 fwd = Vector3::ProjectOnPlane(fwd0, n).Normalized();
        if (fwd.SqrMagnitude() < 0.5f) fwd = Vector3::Cross(rot * Vector3::Right(), n).Normalized();
        Vector3 side = Vector3::Cross(n, fwd);
        float vLong = Vector3::Dot(v, fwd);
        float vLat = Vector3::Dot(v, side);
        float gLong = Vector3::Dot(g, fwd), gLat = Vector3::Dot(g, side);

        const WheelFrictionCurve& fc = w.forwardFriction;
        const WheelFrictionCurve& sc = w.sidewaysFriction;
        float fxPeak = load * fc.extremumValue * fc.stiffness;
        float fyPeak = load * sc.extremumValue * sc.stiffness;

        // Longitudinal: what drive and brakes ask of the contact. Brakes (and rolling drag) act
        // like static friction: never more than what stops the wheel's share within this step,
        // gravity included, so a braked car rests on a slope without creeping or jittering.
        float fDrive = w.motorTorque / r;
        float vAfter = vLong + (fDrive / share + gLong) * dt;
        float brakeCap = std::max(w.brakeTorque, 0.0f) / r + w.wheelDampingRate * std::fabs(vLong) / (r * r);
        float fBrake = 0.0f;
        if (brakeCap > 0.0f) {
            float stop = vAfter * share / dt;
            fBrake = -std::copysign(std::min(brakeCap, std::fabs(stop)), stop);
        }
        float fReq = fDrive + fBrake;
        float ratio = fxPeak > 0.0f ? std::fabs(fReq) / fxPeak : (fReq != 0.0f ? 1e6f : 0.0f);
        float slipX, fx;
        if (ratio <= 1.0f) {
            slipX = ratio * fc.extremumSlip;
            fx = fReq;
        } else {
            // Past the grip peak the wheel spins or locks and grip falls towards the asymptote.
            slipX = fc.extremumSlip + (ratio - 1.0f) * std::max(fc.asymptoteSlip - fc.extremumSlip, 0.0f);
            fx = std::copysign(load * fc.Evaluate(slipX), fReq);
        }
        float forwardSlip = fReq >= 0.0f ? slipX : -slipX;

        // Lateral: force from the slip angle, never more than what cancels the sideways motion.
        float slipY = vLat / std::max(std::fabs(vLong), 1.0f);
        float fyCurve = load * sc.Evaluate(slipY);
        fyCurve = std::max(fyCurve, fyPeak * Mathf::Clamp01(1.0f - std::fabs(vLong) / kParkingSpeed));
        float latAfter = vLat + gLat * dt;
        float fyNeed = std::fabs(latAfter) * share / dt;
        float fy = -std::copysign(std::min(fyCurve, fyNeed), latAfter);

        // Friction circle: driving or braking hard leaves less grip for cornering.
        float ux = fxPeak > 0.0f ? fx / fxPeak : 0.0f;
        float uy = fyPeak > 0.0f ? fy / fyPeak : 0.0f;
        float k = std::sqrt(ux * ux + uy * uy);
        if (k > 1.0f) {
            fx /= k;
            fy /= k;
        }

        Vector3 force = up * load + fwd * fx + side * fy;
        Vector3 at = p + up * w.forceAppPointDistance;
        b->bt->applyForce(ToBt(force), ToBt(at) - b->bt->getCenterOfMassPosition());
        if (ground && ground != b && !ground->kinematic)
            ground->bt->applyForce(ToBt(-force), ToBt(p) - ground->bt->getCenterOfMassPosition());

        // Wheel spin follows the road, plus the slip.
        float wr = vLong + forwardSlip * std::max(std::fabs(vLong), 1.0f);
        if (fReq * vLong < 0.0f && wr * vLong < 0.0f) wr = 0.0f; // a locked wheel does not turn back
        w._angularVelocity = wr / r;
        w._rpm = w._angularVelocity * 60.0f / (2.0f * Mathf::kPi);
        w._spinAngle = std::fmod(w._spinAngle + w._angularVelocity * dt * Mathf::kRad2Deg, 360.0f);

        wh.forwardDir = fwd;
        wh.sidewaysDir = side;
        wh.forwardSlip = forwardSlip;
        wh.sidewaysSlip = slipY;
        wh.force = load;
    }

    // ---- after the step ----
    static bool LastStepOfFrame(double dt, float& alpha) {
        alpha = 0.0f;
        if (!Engine::Exists()) return true;
        const TimeState& t = Engine::Get().time();
        if (!t.inFixed) return true;
        alpha = float(Mathf::Clamp01(float(t.physicsAccumulator / dt)));
        return t.physicsAccumulator + kStepEpsilon < dt;
    }

    static void DrawnPose(const BodyProxy& b, float alpha, double dt, Vector3& p, Quaternion& q) {
        if (b.rb->interpolation == RigidbodyInterpolation::Extrapolate) {
            float ahead = float(alpha * dt);
            p = b.currPos + ToPf(b.bt->getLinearVelocity()) * ahead;
            Vector3 w = ToPf(b.bt->getAngularVelocity());
            float wl = w.Magnitude();
            q = wl > 1e-6f ? (Quaternion::AngleAxis(wl * ahead * Mathf::kRad2Deg, w) * b.currRot).Normalized()
                           : b.currRot;
        } else {
            p = Vector3::Lerp(b.prevPos, b.currPos, alpha);
            q = Quaternion::Slerp(b.prevRot, b.currRot, alpha);
        }
    }

    void PostStep(double dt) {
        float alpha;
        bool last = LastStepOfFrame(dt, alpha);
        bool wasSynced = syncedEpoch == GameObject::poseEpoch();
        for (BodyProxy* b : bodies) {
            if (b->kinematic && !b->moved) continue;
            if (!b->kinematic) {
                ClampAngular(*b);
                uint32_t c = b->constraints;
                if (c & kFreezePosition) {
                    btTransform t = b->bt->getWorldTransform();
                    btVector3 o = t.getOrigin();
                    if (c & kFreezePositionX) o.setX(b->preStepOrigin.x());
                    if (c & kFreezePositionY) o.setY(b->preStepOrigin.y());
                    if (c & kFreezePositionZ) o.setZ(b->preStepOrigin.z());
                    t.setOrigin(o);
                    b->bt->setWorldTransform(t);
                }
            }
            b->currPos = b->ObjectPosition();
            b->currRot = b->ObjectRotation();
            Vector3 p = b->currPos;
            Quaternion q = b->currRot;
            if (last && b->rb->interpolation != RigidbodyInterpolation::None) DrawnPose(*b, alpha, dt, p, q);
            GameObject* go = b->rb->gameObject();
            go->SetPositionAndRotation(p, q);
            b->signature = PoseSignature(go);
            UpdateRiders(*b);
        }
        if (wasSynced) syncedEpoch = GameObject::poseEpoch();
    }

    void CollectManifold(btPersistentManifold* m, bool predictive) {
        int np = m->getNumContacts();
        if (np == 0) return;
        auto* ea = static_cast<Entry*>(m->getBody0()->getUserPointer());
        auto* eb = static_cast<Entry*>(m->getBody1()->getUserPointer());
        if (!ea || !eb) return;
        const btManifoldPoint& first = m->getContactPoint(0);
        if (ea->type == Entry::Type::Trigger || eb->type == Entry::Type::Trigger) {
            if (predictive) return;
            btScalar minD = BT_LARGE_FLOAT;
            for (int i = 0; i < np; ++i) minD = std::min(minD, m->getContactPoint(i).getDistance());
            if (minD >= 0) return;
            Collider* a = ColliderOf(ea, first.m_index0);
            Collider* b = ColliderOf(eb, first.m_index1);
            if (!a || !b) return;
            Report r{};
            r.trigger = true;
            r.a = a;
            r.b = b;
            reports.push_back(r);
            return;
        }
        btVector3 impulse(0, 0, 0), point(0, 0, 0), normal(0, 0, 0);
        btScalar total = 0;
        for (int i = 0; i < np; ++i) {
            const btManifoldPoint& pt = m->getContactPoint(i);
            impulse += pt.m_normalWorldOnB * pt.m_appliedImpulse;
            total += pt.m_appliedImpulse;
            point += pt.getPositionWorldOnB();
            normal += pt.m_normalWorldOnB;
        }
        // A predicted contact counts only once it has pushed.
        if (predictive && total <= 0) return;
        Touch t{};
        t.a = ea;
        t.b = eb;
        t.childA = first.m_index0;
        t.childB = first.m_index1;
        t.impulse = impulse;
        t.point = point / btScalar(np);
        t.normal = normal.fuzzyZero() ? btVector3(0, 1, 0) : normal.normalized();
        t.count = np;
        if (ea->serial > eb->serial) {
            std::swap(t.a, t.b);
            std::swap(t.childA, t.childB);
            t.impulse = -t.impulse;
            t.normal = -t.normal;
        }
        t.key = (uint64_t(t.a->serial) << 32) | t.b->serial;
        touching.push_back(t);
    }

    void CollectReports() {
        reports.clear();
        touching.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) CollectManifold(dispatcher.getManifoldByIndexInternal(i), false);
        const auto& pm = world.predictiveManifolds();
        for (int i = 0; i < pm.size(); ++i) CollectManifold(pm[i], true);

        std::sort(touching.begin(), touching.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
        // One entry per pair: a pair of compound bodies has a manifold per pair of boxes.
        size_t out = 0;
        for (size_t i = 0; i < touching.size(); ++i) {
            if (out > 0 && touching[out - 1].key == touching[i].key) {
                touching[out - 1].impulse += touching[i].impulse;
                touching[out - 1].count += touching[i].count;
                continue;
            }
            touching[out++] = touching[i];
        }
        touching.resize(out);
        for (const Touch& t : touching) {
            bool known = std::binary_search(previous.begin(), previous.end(), t,
                                            [](const Touch& x, const Touch& y) { return x.key < y.key; });
            if (known) continue;
            Collider* a = ColliderOf(t.a, t.childA);
            Collider* b = ColliderOf(t.b, t.childB);
            if (!a || !b) continue;
            Report r{};
            r.trigger = false;
            r.a = a;
            r.b = b;
            r.impulse = ToPf(t.impulse);
            r.point = ToPf(t.point);
            r.normal = ToPf(t.normal);
            Vector3 va = t.a->body ? t.a->body->preStepVelocity : Vector3::Zero();
            Vector3 vb = t.b->body ? t.b->body->preStepVelocity : Vector3::Zero();
            r.relativeVelocity = vb - va;
            r.count = t.count;
            reports.push_back(r);
        }
        std::swap(touching, previous);
    }

    template <class F>
    static void Deliver(Collider& self, F&& call) {
        GameObject* go = self.gameObject();
        Rigidbody* rb = self.attachedRigidbody();
        GameObject* rgo = rb ? rb->gameObject() : nullptr;
        for (size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (c->isActiveAndEnabled()) call(*c);
        }
        if (rgo && rgo != go)
            for (size_t i = 0; i < rgo->componentCount(); ++i) {
                Component* c = rgo->GetComponentAt(i);
                if (c->isActiveAndEnabled()) call(*c);
            }
    }

    void DispatchReports() {
        // Reports name their colliders by weak reference: one that a report disabled or
        // destroyed drops out of the reports after it.
        for (size_t i = 0; i < reports.size(); ++i) {
            Report r = reports[i];
            Collider* a = r.a.Get();
            Collider* b = r.b.Get();
            if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
            if (r.trigger) {
                Deliver(*a, [b](Component& c) { c.OnTriggerStay(*b); });
                a = r.a.Get();
                b = r.b.Get();
                if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
                Deliver(*b, [a](Component& c) { c.OnTriggerStay(*a); });
                continue;
            }
            Collision ca;
            ca.impulse = r.impulse;
            ca.relativeVelocity = r.relativeVelocity;
            ca.collider = b;
            ca.gameObject = b->gameObject();
            ca.rigidbody = b->attachedRigidbody();
            ca.contactPoint = r.point;
            ca.contactNormal = r.normal;
            ca.contactCount = r.count;
            Collision cb;
            cb.impulse = -r.impulse;
            cb.relativeVelocity = -r.relativeVelocity;
            cb.collider = a;
            cb.gameObject = a->gameObject();
            cb.rigidbody = a->attachedRigidbody();
            cb.contactPoint = r.point;
            cb.contactNormal = -r.normal;
            cb.contactCount = r.count;
            Deliver(*a, [&ca](Component& c) { c.OnCollisionEnter(ca); });
            a = r.a.Get();
            b = r.b.Get();
            if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
            Deliver(*b, [&cb](Component& c) { c.OnCollisionEnter(cb); });
        }
    }

    void Step(double dt) {
        float fdt = float(dt);
        SyncTransforms();
        SyncSettings(fdt);
        PreStep();
        StepWheels(fdt);
        world.stepSimulation(btScalar(dt), 0);
        PostStep(dt);
        CollectReports();
        DispatchReports();
    }

    void Interpolate() {
        if (!Engine::Exists() || bodies.empty()) return;
        const TimeState& t = Engine::Get().time();
        double dt = Time::kFixedStepSeconds;
        double acc = t.physicsAccumulator + t.scaledDelta;
        bool stepsComing = acc + kStepEpsilon >= dt;
        bool wasSynced = syncedEpoch == GameObject::poseEpoch();
        float alpha = float(Mathf::Clamp01(float(acc / dt)));
        for (BodyProxy* b : bodies) {
            if (b->kinematic || b->rb->interpolation == RigidbodyInterpolation::None) continue;
            GameObject* go = b->rb->gameObject();
            if (PoseSignature(go) != b->signature) continue; // moved by hand: the next step takes it over
            Vector3 p = b->currPos;
            Quaternion q = b->currRot;
            // Before a step the transform shows the true pose, so step hooks read what physics has.
            if (!stepsComing) DrawnPose(*b, alpha, dt, p, q);
            go->SetPositionAndRotation(p, q);
            b->signature = PoseSignature(go);
        }
        if (wasSynced) syncedEpoch = GameObject::poseEpoch();
    }

    void Clear() {
        // Leaves every component unregistered (the world is going away under them).
        unloading = true;
        for (auto& e : wheels) e.wheel->_slot = -1;
        wheels.clear();
        while (!colliders.empty()) RemoveCollider(*colliders.back()->collider, false);
        while (!bodies.empty()) RemoveBody(*bodies.back()->rb, false);
        while (!parkedColliders.empty()) FreeParked(parkedColliders.back());
        while (!parkedBodies.empty()) FreeParked(parkedBodies.back());
    }
};

// ---------------------------------------------------------------------------------------------

namespace {
// Blocks carry a header, so every Bullet block must come from this allocator: hook it at start-up,
// before anything can ask Bullet for memory.
const bool gAllocatorHooked = [] {
    btAlignedAllocSetCustom(CountingAlloc, CountingFree);
    return true;
}();
} // namespace

PhysicsWorld::PhysicsWorld() {
    (void)gAllocatorHooked;
    ReserveBlocks();
    impl_ = std::make_unique<Impl>(this);
    if (gCurrent) Log::Warn("Physics", "a second physics world replaces the current one");
    gCurrent = this;
}

PhysicsWorld::~PhysicsWorld() {
    impl_->Clear();
    impl_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

void PhysicsWorld::BeginFrame() { impl_->Interpolate(); }

void PhysicsWorld::PhysicsStep(double dt) {
    if (dt <= 0.0) return;
    impl_->Step(dt);
}

void PhysicsWorld::SceneUnloading(Scene&) { impl_->unloading = true; }

void PhysicsWorld::SceneBuilt(Scene&) {
    impl_->unloading = false;
    impl_->touching.clear();
    impl_->previous.clear();
    impl_->reports.clear();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    impl_->SyncFresh();
    impl_->SyncTransforms();
    bool withTriggers = triggers == QueryTriggerInteraction::Collide ||
                        (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
    RayResult r;
    if (!impl_->Ray(origin, direction, maxDistance, uint32_t(layerMask), withTriggers, nullptr, r)) return false;
    hit.point = ToPf(r.point);
    hit.normal = ToPf(r.normal);
    hit.distance = float(r.distance);
    hit.collider = Impl::ColliderOf(r.entry, r.child);
    hit.gameObject = hit.collider ? hit.collider->gameObject() : nullptr;
    hit.rigidbody = r.entry->body ? r.entry->body->rb : nullptr;
    hit.isTrigger = r.entry->type == Entry::Type::Trigger;
    return true;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
uint64_t PhysicsWorld::BulletAllocationCount() { return gBulletAllocations.load(std::memory_order_relaxed); }
void PhysicsWorld::SetAllocationHook(AllocationHook hook) { gAllocationHook.store(hook, std::memory_order_relaxed); }

void PhysicsWorld::Add(Collider& c) {
    if (!c.proxy_) impl_->AddCollider(c);
}
void PhysicsWorld::Remove(Collider& c) {
    // Kept for re-enabling unless the scene is going away (its objects are destroyed next).
    if (c.proxy_) impl_->RemoveCollider(c, !impl_->unloading);
}
void PhysicsWorld::Add(Rigidbody& rb) {
    if (!rb.proxy_) impl_->AddBody(rb);
}
void PhysicsWorld::Remove(Rigidbody& rb) {
    if (rb.proxy_) impl_->RemoveBody(rb, !impl_->unloading);
}
void PhysicsWorld::Release(Collider& c) {
    if (c.parked_) c.parked_->home->impl_->FreeParked(c.parked_.p);
}
void PhysicsWorld::Release(Rigidbody& rb) {
    if (rb.parked_) rb.parked_->home->impl_->FreeParked(rb.parked_.p);
}
void PhysicsWorld::Add(WheelCollider& w) {
    if (w._slot >= 0) return;
    w._slot = int(impl_->wheels.size());
    impl_->wheels.push_back({&w, nullptr});
}
void PhysicsWorld::Remove(WheelCollider& w) {
    auto& v = impl_->wheels;
    if (w._slot < 0 || w._slot >= int(v.size()) || v[size_t(w._slot)].wheel != &w) return;
    size_t i = size_t(w._slot);
    v[i] = v.back();
    v[i].wheel->_slot = int(i);
    v.pop_back();
    w._slot = -1;
}

} // namespace pf
