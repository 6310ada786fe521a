#pragma once
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace pf {

class Collider;
class Rigidbody;

/// The suspension spring of a wheel.
struct JointSpring {
    /// N/m: force per metre of compression away from the target position.
    float spring = 35000.0f;
    /// N·s/m: force per m/s of compression speed.
    float damper = 4500.0f;
    /// 0..1 along the suspension travel where the loaded car rests (0 fully extended, 1 fully
    /// compressed). The spring carries the body's weight at this point whatever its stiffness.
    float targetPosition = 0.5f;
};

/// Grip as a function of slip: rises from 0 to (extremumSlip, extremumValue), then falls to
/// (asymptoteSlip, asymptoteValue) and stays there. Values are friction coefficients times
/// `stiffness`.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    /// The curve's value at a slip (sign ignored), stiffness included.
    float Evaluate(float slip) const;
};

/// The wheel's contact with the ground during the last physics step.
struct WheelHit {
    Vector3 point;       ///< contact point on the ground
    Vector3 normal;      ///< ground normal
    Vector3 forwardDir;  ///< rolling direction along the ground
    Vector3 sidewaysDir; ///< the wheel's right along the ground
    /// Longitudinal slip ratio: > 0 while the wheel spins faster than the road passes (driving,
    /// wheelspin), < 0 while it turns slower (braking, locking). Grip peaks at the forward curve's
    /// extremum slip.
    float forwardSlip = 0.0f;
    /// Lateral slip: sideways speed over rolling speed (the tangent of the slip angle), > 0 when the
    /// contact slides to the wheel's right.
    float sidewaysSlip = 0.0f;
    /// N: the suspension force pressing the wheel on the ground.
    float force = 0.0f;
    Collider* collider = nullptr; ///< what the wheel stands on
};

/// A ray-cast wheel on the `Rigidbody` above it. Every physics step it casts from its object's
/// position down the body's up axis, against non-trigger colliders of the layers the body collides
/// with (never the body's own colliders), then applies suspension and tyre forces to the body.
/// All fields may be changed at any time; they are read at every physics step.
class WheelCollider final : public Component {
    PF_COMPONENT(WheelCollider)
public:
    /// m.
    float radius = 0.35f;
    /// m of suspension travel below the object's position.
    float suspensionDistance = 0.2f;
    JointSpring suspensionSpring;
    /// kg: the wheel's own mass (sets how fast torque spins it up).
    float mass = 20.0f;
    /// m above the contact point where tyre forces act (higher: more body roll).
    float forceAppPointDistance = 0.1f;
    /// N·m at the axle; positive drives forward.
    float motorTorque = 0.0f;
    /// N·m, ≥ 0: holds the wheel against turning.
    float brakeTorque = 0.0f;
    /// Degrees about the body's up axis; positive steers right.
    float steerAngle = 0.0f;
    /// Rolling resistance torque (N·m per rad/s) that slows a free wheel.
    float wheelDampingRate = 0.25f;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    /// Touching the ground in the last step.
    bool isGrounded() const { return _grounded; }
    /// Rotation speed in revolutions per minute (positive rolling forward).
    float rpm() const { return _rpm; }
    /// The last step's contact; false (hit untouched) when not grounded.
    bool GetGroundHit(WheelHit& hit) const;
    /// Where the visual wheel goes: its centre on the suspension, turned by steering and rolling.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// The body the wheel acts on, or nullptr.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    friend class PhysicsWorld;
    bool _grounded = false;
    float _rpm = 0.0f;
    float _angularVelocity = 0.0f; ///< rad/s
    float _spinAngle = 0.0f;       ///< degrees, for the visual
    float _travel = 0.0f;          ///< m from the object's position down to the wheel centre
    float _compression = 0.0f;     ///< m, last step, for the damper
    WheelHit _hit;
    int _slot = -1;
};

} // namespace pf
