#pragma once
// The physics world's state and steps, shared by the files that implement them: PhysicsWorld.cpp
// (bodies, colliders, the step), PhysicsWheels.cpp, PhysicsContacts.cpp, PhysicsInterpolation.cpp.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBullet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace pf {

using namespace physics_detail;

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    Dispatcher dispatcher{&config};
    PairCache pairs;
    Broadphase broadphase{&pairs};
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
    btAlignedObjectArray<const btDbvtNode*> rayStack; ///< the ray test's walk through the broadphase
    PhysicsWorld* self = nullptr;

    explicit Impl(PhysicsWorld* owner);

    // PhysicsWorld.cpp: lookup, collider shapes, bodies, parking, the per-step bookkeeping.
    static BodyProxy* FindBody(const GameObject* go);
    static Collider* ColliderOf(Entry* e, int child);
    static void WorldBox(const ColliderProxy& p, Vector3& pos, Quaternion& rot, Vector3& half);
    static void Resize(btBoxShape* shape, const Vector3& half);
    void TakeSettings(ColliderProxy& p);
    static btTransform ChildTransform(const BodyProxy& b, const ColliderProxy& p);

    /// Puts a collider into the world as its object tree now says: part of a body, a trigger
    /// (riding on a body or fixed), or a fixed collider.
    void Place(ColliderProxy& p);

    /// A fresh collision object, built in the memory of the proxy's former one when it has one.
    static btCollisionObject* NewObject(ColliderProxy& p);
    void Unplace(ColliderProxy& p);
    static btTransform RiderTransform(const BodyProxy& b, const ColliderProxy& p);
    /// The same with the body's object pose already at hand.
    static btTransform RiderTransform(const Vector3& bp, const Quaternion& bq, const ColliderProxy& p);
    void UpdateRiders(BodyProxy& b);
    /// The same with the body's object pose (`BodyProxy::ObjectPose`) already at hand.
    void UpdateRiders(BodyProxy& b, const Vector3& bp, const Quaternion& bq);
    void ReAdd(BodyProxy& b);
    void ReAdd(ColliderProxy& p);
    void ApplyCom(BodyProxy& b, const Vector3& com);

    /// After the colliders or the centre of mass changed: shape bounds, mass, inertia, CCD.
    void RefreshBody(BodyProxy& b);
    void UpdateMass(BodyProxy& b);
    void TakeGravity(BodyProxy& b);
    void TakeConstraints(BodyProxy& b);
    void TakeDamping(BodyProxy& b, float dt);

    // ---- disabled bodies and colliders kept for re-enabling ----
    // A disabled component keeps its proxy and Bullet objects (out of the world) until it is
    // destroyed, so pooled objects switched on and off during a race allocate nothing. Taking one
    // back rebuilds every field as a fresh add would; only the memory (and list capacities) stay.

    template <class P> static void Park(std::vector<P*>& list, P* p) {
        p->parkedSlot = int(list.size());
        list.push_back(p);
    }
    template <class P> static void Unpark(std::vector<P*>& list, P* p) {
        size_t i = size_t(p->parkedSlot);
        list[i] = list.back();
        list[i]->parkedSlot = int(i);
        list.pop_back();
        p->parkedSlot = -1;
    }

    BodyProxy* TakeParked(Rigidbody& rb);
    void FreeParked(BodyProxy* b);
    ColliderProxy* TakeParked(Collider& c);
    void FreeParked(ColliderProxy* p);
    static constexpr size_t kTriggerRoom = 4;
    void AddBody(Rigidbody& rb);

    /// Takes the body out of the world; `keep` parks its proxy on the component for re-enabling.
    void RemoveBody(Rigidbody& rb, bool keep);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool keep);

    // ---- per-step bookkeeping ----

    /// Takes over transforms moved by hand since the last look (teleports).
    void SyncTransforms();
    void MoveFixed(ColliderProxy& p);

    /// Takes over changed settings: the layer matrix, gravity, layers, body and collider fields.
    void SyncSettings(float dt);
    void SyncCollider(ColliderProxy& p);
    void SyncFresh();
    void Reshape(ColliderProxy& p);
    void ClampAngular(BodyProxy& b);
    void PreStep();
    bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask, bool triggers,
             const BodyProxy* exclude, RayResult& out);
    void Step(double dt);
    void Clear();

    // PhysicsWheels.cpp: the ray-cast wheels, once per step before the simulation.
    void StepWheels(float dt);
    static Vector3 PointVelocity(const btRigidBody* bt, const Vector3& p);
    void StepWheel(WheelCollider& w, BodyProxy* b, float dt, const Vector3& g);

    // PhysicsInterpolation.cpp: the poses drawn between steps.
    static bool LastStepOfFrame(double dt, float& alpha);
    static void DrawnPose(const BodyProxy& b, float alpha, double dt, Vector3& p, Quaternion& q);
    void PostStep(double dt);
    void Interpolate();

    // PhysicsContacts.cpp: trigger and collision reports, collected after a step, delivered after it.
    void CollectManifold(btPersistentManifold* m, bool predictive);
    void CollectReports();

    template <class F> static void Deliver(Collider& self, F&& call) {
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

    void DispatchReports();
};

} // namespace pf
