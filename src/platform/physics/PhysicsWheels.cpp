#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace pf {

void PhysicsWorld::Impl::StepWheels(float dt) {
    if (wheels.empty()) return;
    for (BodyProxy* b : bodies)
        b->wheelCount = 0;
    for (auto& e : wheels) {
        if (!e.body) e.body = FindBody(e.wheel->gameObject());
        if (e.body) ++e.body->wheelCount;
    }
    Vector3 g = Physics::gravity();
    for (auto& e : wheels)
        StepWheel(*e.wheel, e.body, dt, g);
}

Vector3 PhysicsWorld::Impl::PointVelocity(const btRigidBody* bt, const Vector3& p) {
    btVector3 rel = ToBt(p) - bt->getCenterOfMassPosition();
    return ToPf(bt->getLinearVelocity() + bt->getAngularVelocity().cross(rel));
}

void PhysicsWorld::Impl::StepWheel(WheelCollider& w, BodyProxy* b, float dt, const Vector3& g) {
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

} // namespace pf
