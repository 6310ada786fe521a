#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsSlot.h"

namespace pf {

struct BodyProxy;

/// How `AddForce` and `AddTorque` treat their vector.
enum class ForceMode {
    Force,          ///< N (N·m): continuous, applied over the next step, scaled by mass
    Acceleration,   ///< m/s² (rad/s²): continuous, independent of mass
    Impulse,        ///< N·s: instant change of momentum
    VelocityChange, ///< m/s (rad/s): instant change of velocity, independent of mass
};

/// Axes a body may not move along or turn about (world axes). Combine with `|`.
enum RigidbodyConstraints : uint32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// What the object's transform shows between physics steps.
enum class RigidbodyInterpolation {
    None,        ///< the pose of the last step
    Interpolate, ///< blended between the last two steps (smooth, one step behind)
    Extrapolate, ///< the last step's pose moved on by the velocity
};

/// A simulated body made of the colliders on its object and below it. Its pose is written to the
/// object's transform after every physics step; moving the transform by hand teleports the body.
/// The plain fields below are read at every physics step, so they may be changed at any time.
class Rigidbody final : public Component {
    PF_COMPONENT(Rigidbody)
public:
    /// kg, > 0.
    float mass = 1.0f;
    /// Linear drag: every step velocity *= 1 / (1 + drag · dt).
    float drag = 0.0f;
    /// Angular drag: every step angular velocity *= 1 / (1 + angularDrag · dt).
    float angularDrag = 0.05f;
    /// rad/s; the angular speed is clamped to this.
    float maxAngularVelocity = 7.0f;
    /// `RigidbodyConstraints` flags.
    uint32_t constraints = kConstraintsNone;
    /// Moved only by its transform, `MovePosition` and `MoveRotation`; pushes others, never pushed.
    bool isKinematic = false;
    bool useGravity = true;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    // ---- state ----
    /// World velocity of the centre of mass, m/s.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// World angular velocity, rad/s.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    /// Centre of mass in the object's local frame (metres, unscaled). Computed from the colliders
    /// until set; setting the same value again costs nothing.
    Vector3 centerOfMass() const { return _centerOfMass; }
    void SetCenterOfMass(const Vector3& local);
    /// Goes back to the centre of mass computed from the colliders.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    /// The body's true pose (the last step's, not the interpolated one the transform may show).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body and its transform.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    /// Moves the body to this pose during the next step; a kinematic body pushes what it meets.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // ---- forces (ignored on kinematic bodies and on bodies not in the physics world) ----
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// A force in the body's local frame.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point: pushes and turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// World velocity of a world point moving with the body, m/s.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// Stops the body until something touches it or a force or velocity is given.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    friend class PhysicsWorld;
    Vector3 _velocity;
    Vector3 _angularVelocity;
    Vector3 _centerOfMass;
    bool _centerOfMassSet = false;
    PhysicsSlot<BodyProxy> _proxy;
    PhysicsSlot<BodyProxy> _parked; ///< kept while disabled, so enabling again allocates nothing
};

} // namespace pf
