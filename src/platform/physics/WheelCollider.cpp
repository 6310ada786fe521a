/*
 * Holds a wheel's grip curve, visual pose and link to the physics world, whose step does the
 * simulation. Enabling registers the wheel there and disabling removes it; the getters return the
 * contact, travel and spin kept in the component.
 */
#include "platform/physics/WheelCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pf {

// With extremum (0.4, 1), asymptote (0.8, 0.5) and stiffness 1, slip 0.2 gives 0.5, slip 0.6 gives
// 0.75 and anything from 0.8 up gives 0.5. An extremum slip of 0 or less skips the rise, which
// would divide by it.
float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    float v;
    if (extremumSlip <= 0.0f)
        v = extremumValue;
    else if (s <= extremumSlip)
        v = extremumValue * s / extremumSlip;
    else if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip)
        v = asymptoteValue;
    else {
        // A smooth fall from the extremum to the asymptote.
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // Flattens the slope at both ends, so grip does not kink there.
        t = t * t * (3.0f - 2.0f * t);
        v = extremumValue + (asymptoteValue - extremumValue) * t;
    }
    return v * stiffness;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!_grounded) return false;
    hit = _hit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const GameObject* go = gameObject();
    if (!go) {
        position = Vector3::Zero();
        rotation = Quaternion::Identity();
        return;
    }
    Quaternion q = go->rotation();
    position = go->position() - (q * Vector3::Up()) * _travel;
    // Applied right to left: the wheel spins about its axle first, then steers, then follows the
    // object.
    rotation = q * Quaternion::AngleAxis(steerAngle, Vector3::Up()) *
               Quaternion::AngleAxis(_spinAngle, Vector3::Right());
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

void WheelCollider::OnEnable() {
    // Starts fully extended.
    _travel = suspensionDistance;
    if (auto* w = PhysicsWorld::Current())
        w->Add(*this);
    else
        WarnNoPhysicsWorld();
}

void WheelCollider::OnDisable() {
    _grounded = false;
    if (auto* w = PhysicsWorld::Current()) w->Remove(*this);
}

void WheelCollider::Reflect(Reflector& r) {
    r.Field("radius", radius);
    r.Field("suspensionDistance", suspensionDistance);
    r.Field("spring", suspensionSpring.spring);
    r.Field("damper", suspensionSpring.damper);
    r.Field("targetPosition", suspensionSpring.targetPosition);
    r.Field("mass", mass);
    r.Field("forceAppPointDistance", forceAppPointDistance);
    r.Field("motorTorque", motorTorque);
    r.Field("brakeTorque", brakeTorque);
    r.Field("steerAngle", steerAngle);
    // Copies, so edits to these two are discarded.
    bool grounded = _grounded;
    float rpmValue = _rpm;
    r.Field("isGrounded", grounded);
    r.Field("rpm", rpmValue);
}

} // namespace pf
