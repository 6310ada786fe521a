/*
 * Writes simulated body poses to their game objects, smoothed between fixed steps where a body
 * asks for it. PostStep records each body's new pose after a step and shows a drawn pose only on
 * the frame's last step; Interpolate redraws from the recorded poses as frame time advances. Both
 * refresh the body's signature after writing, so that their own write is not taken for a move by
 * hand.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/core/Time.h"

namespace pf {

bool PhysicsWorld::Impl::LastStepOfFrame(double dt, float& alpha) {
    alpha = 0.0f;
    if (!Engine::Exists()) return true;
    const TimeState& t = Engine::Get().time();
    if (!t.inFixed) return true;
    // With dt 0.02, an accumulator of 0.005 gives alpha 0.25 and ends the frame's steps; 0.03
    // clamps alpha to 1 and means another step follows.
    alpha = float(Mathf::Clamp01(float(t.physicsAccumulator / dt)));
    return t.physicsAccumulator + kStepEpsilon < dt;
}

void PhysicsWorld::Impl::DrawnPose(const BodyProxy& b, float alpha, double dt, Vector3& p, Quaternion& q) {
    if (b.rb->interpolation == RigidbodyInterpolation::Extrapolate) {
        // Extrapolation runs ahead of the latest pose by part of a step; interpolation below
        // trails it, from prevPos at alpha 0 to currPos at alpha 1.
        float ahead = float(alpha * dt);
        p = b.currPos + ToPf(b.bt->getLinearVelocity()) * ahead;
        Vector3 w = ToPf(b.bt->getAngularVelocity());
        float wl = w.Magnitude();
        // A rotation vector near zero has no usable axis, so the rotation is left alone.
        q = wl > 1e-6f ? (Quaternion::AngleAxis(wl * ahead * Mathf::kRad2Deg, w) * b.currRot).Normalized()
                       : b.currRot;
    } else {
        p = Vector3::Lerp(b.prevPos, b.currPos, alpha);
        q = Quaternion::Slerp(b.prevRot, b.currRot, alpha);
    }
}

void PhysicsWorld::Impl::PostStep(double dt) {
    float alpha;
    bool last = LastStepOfFrame(dt, alpha);
    // Must be read before the writes below. The epoch is taken over at the end only if nothing was
    // pending beforehand; otherwise outside changes would be lost.
    bool wasSynced = syncedEpoch == GameObject::poseEpoch();
    for (BodyProxy* b : bodies) {
        if (b->kinematic && !b->moved) continue;
        if (!b->kinematic) {
            ClampAngular(*b);
            uint32_t c = b->constraints;
            if (c & kFreezePosition) {
                btTransform t = b->bt->getWorldTransform();
                btVector3 o = t.getOrigin();
                // Frozen axes return to their origin from before the step; the others keep the
                // solver's result.
                if (c & kFreezePositionX) o.setX(b->preStepOrigin.x());
                if (c & kFreezePositionY) o.setY(b->preStepOrigin.y());
                if (c & kFreezePositionZ) o.setZ(b->preStepOrigin.z());
                t.setOrigin(o);
                b->bt->setWorldTransform(t);
            }
        }
        b->ObjectPose(b->currPos, b->currRot);
        Vector3 p = b->currPos;
        Quaternion q = b->currRot;
        if (last && b->rb->interpolation != RigidbodyInterpolation::None) DrawnPose(*b, alpha, dt, p, q);
        GameObject* go = b->rb->gameObject();
        go->SetPositionAndRotation(p, q);
        b->signature = PoseSignature(go);
        // Riders follow the simulated pose, not the smoothed one on display.
        UpdateRiders(*b, b->currPos, b->currRot);
    }
    if (wasSynced) syncedEpoch = GameObject::poseEpoch();
}

void PhysicsWorld::Impl::Interpolate() {
    if (!Engine::Exists() || bodies.empty()) return;
    const TimeState& t = Engine::Get().time();
    double dt = Time::kFixedStepSeconds;
    // Counts this frame's time in advance: 0.002 + 0.016 = 0.018 stays below a 0.02 step, so alpha
    // is 0.9.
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

} // namespace pf
