#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace pf {

class Collider;
class Rigidbody;
class WheelCollider;

/// The physics backend (Bullet) as an engine module: one world for the loaded scene. Components
/// register themselves when enabled and leave when disabled, so game code never talks to it
/// directly; it is reached through `Current()` (or `Engine::GetModule<PhysicsWorld>()`).
///
/// Each `PhysicsStep(dt)`: hand-moved transforms and changed settings are taken over, wheels apply
/// their forces, Bullet advances one step of `dt`, poses are written back to transforms, then the
/// collision-enter and trigger-stay reports collected during the step are delivered. Objects
/// disabled by a report leave the world at once; reports aimed at them are dropped.
class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current engine, or nullptr when no physics module exists.
    static PhysicsWorld* Current();

    void BeginFrame() override;
    void PhysicsStep(double dt) override;
    void SceneUnloading(Scene& scene) override;
    void SceneBuilt(Scene& scene) override;

    /// Closest hit along a ray; see `Physics::Raycast`.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers);

    // ---- diagnostics ----
    size_t bodyCount() const;
    size_t colliderCount() const;
    /// Heap blocks Bullet's allocator has taken from the system since the process started. Small
    /// blocks Bullet frees are kept for reuse, so a warm world switching objects on and off takes none.
    static uint64_t BulletAllocationCount();
    /// Called with the size of every block Bullet's allocator takes from the heap (the ones
    /// counted above), on the allocating thread; nullptr switches it off. For finding where a
    /// stray allocation comes from: a benchmark can print a backtrace from here.
    using AllocationHook = void (*)(size_t bytes);
    static void SetAllocationHook(AllocationHook hook);

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    /// Frees what a disabled component kept for re-enabling (it is being destroyed).
    static void Release(Collider& c);
    static void Release(Rigidbody& rb);
    void Add(WheelCollider& w);
    void Remove(WheelCollider& w);

    std::unique_ptr<Impl> _impl;
};

} // namespace pf
