#pragma once
// Private to src/platform/physics: the Bullet side of the world. Game code never includes this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace pf {

class BoxCollider;
class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
struct BodyProxy;

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 ToPf(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion ToPf(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

/// What a Bullet collision object stands for; its user pointer.
struct Entry {
    enum class Type { Body, Static, Trigger };
    Type type = Type::Static;
    int layer = 0;
    uint32_t serial = 0;       ///< stable id for pair bookkeeping
    BodyProxy* body = nullptr; ///< the body itself, a trigger's carrier body, or nullptr
    /// On a body that the solver moves (not kinematic, not fixed).
    bool Dynamic() const;
};

struct ColliderProxy : Entry {
    Collider* collider = nullptr;
    BoxCollider* box = nullptr;
    btBoxShape* shape = nullptr;
    btCollisionObject* object = nullptr; ///< own object (static or trigger); nullptr when in a compound
    btCollisionObject* spare = nullptr;  ///< a former own object out of the world, kept for the next placing
    int childIndex = -1;                 ///< in the body's compound
    int index = -1;                      ///< in the world's collider list
    int parkedSlot = -1;                 ///< in the world's list of disabled colliders kept for re-enabling
    PhysicsWorld* home = nullptr;        ///< the world that made it
    // Settings last taken over, to notice changes.
    Vector3 center, size, scale;
    bool trigger = false;
    uint32_t signature = 0;
    /// Box pose relative to the carrier body's object (unscaled frame): compound children and
    /// triggers riding on a body.
    Vector3 localPos;
    Quaternion localRot;
};

struct BodyProxy : Entry {
    Rigidbody* rb = nullptr;
    btRigidBody* bt = nullptr;
    btCompoundShape* shape = nullptr;
    std::vector<ColliderProxy*> children; ///< index = compound child index
    std::vector<ColliderProxy*> triggers;
    int wheelCount = 0;
    int index = -1;
    int parkedSlot = -1;          ///< in the world's list of disabled bodies kept for re-enabling
    PhysicsWorld* home = nullptr; ///< the world that made it
    Vector3 com;                  ///< centre of mass in use (object frame)
    // Settings last taken over.
    float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f;
    uint32_t constraints = ~0u;
    bool kinematic = false, gravity = true;
    uint32_t signature = 0;
    // Interpolation: the object poses of the last two steps.
    Vector3 prevPos, currPos;
    Quaternion prevRot, currRot;
    Vector3 preStepVelocity;
    bool movePos = false, moveRot = false;
    Vector3 movePosTarget;
    Quaternion moveRotTarget;
    bool moved = false; ///< moved by MovePosition/MoveRotation this step (kinematic write-back)
    bool dying = false; ///< being removed: skip mass and shape refreshes
    btDiscreteDynamicsWorld* world = nullptr;
    btVector3 preStepOrigin{0, 0, 0};

    Vector3 ObjectPosition() const;
    Quaternion ObjectRotation() const;
    /// Both at once: the rotation is taken out of Bullet's matrix once (the same values).
    void ObjectPose(Vector3& position, Quaternion& rotation) const;
};

inline bool Entry::Dynamic() const {
    return body && !body->kinematic;
}

/// Sum of pose versions up the parent chain: changes whenever the world pose may have.
uint32_t PoseSignature(const GameObject* go);
/// Logs once per process that components are enabled without a physics module.
void WarnNoPhysicsWorld();
/// Bumped when gravity or the layer matrix changes.
uint32_t PhysicsSettingsVersion();

} // namespace pf
