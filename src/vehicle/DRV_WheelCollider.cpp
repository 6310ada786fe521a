/*
 * Copies the physics wheel's world pose to a separate visual wheel in the late frame step and adds
 * the camber lean on top. The power, steering and brake settings are plain data here, exposed
 * through Reflect.
 */
#include "vehicle/DRV_WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"

namespace {
constexpr float kMinSuspensionDistance = 0.05f;
}

pf::WheelCollider* DRV_WheelCollider::wheelCollider() const {
    return GetComponent<pf::WheelCollider>();
}

void DRV_WheelCollider::SetSuspensionDistance(float distance) {
    // The floor replaces values of 0 or below, while a small positive one such as 0.02 passes
    // unchanged.
    if (auto* wc = wheelCollider())
        wc->suspensionDistance = distance <= 0.0f ? kMinSuspensionDistance : distance;
}

void DRV_WheelCollider::LateUpdate() {
    pf::GameObject* model = wheelModel.Get();
    pf::WheelCollider* wc = wheelCollider();
    if (!model || !wc) return;
    pf::Vector3 pos;
    pf::Quaternion rot;
    wc->GetWorldPose(pos, rot);
    // Camber leans the top of the wheel in towards the car on both sides.
    pf::GameObject* car = gameObject()->root();
    // The side is read in the root object's space, so it does not depend on which way the car is
    // heading. An x of exactly 0 counts as left.
    bool rightSide = car->InverseTransformPoint(gameObject()->position()).x > 0.0f;
    // A camber of 5 becomes -5 on the right and 5 on the left, which mirrors the lean.
    float lean = rightSide ? -camber : camber;
    model->SetPositionAndRotation(pos, rot * pf::Quaternion::AngleAxis(lean, pf::Vector3::Forward()));
}

void DRV_WheelCollider::Reflect(pf::Reflector& r) {
    r.Field("wheelModel", wheelModel);
    r.Field("camber", camber);
    r.Field("canPower", canPower);
    r.Field("powerMultiplier", powerMultiplier);
    r.Field("canSteer", canSteer);
    r.Field("steeringMultiplier", steeringMultiplier);
    r.Field("canBrake", canBrake);
    r.Field("brakingMultiplier", brakingMultiplier);
    r.Field("canHandbrake", canHandbrake);
    r.Field("handbrakeMultiplier", handbrakeMultiplier);
}
