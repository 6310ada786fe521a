/*
 * Each frame copies every present physics wheel's pose to the mesh of the same index and sets its
 * motor torque, so a changed TorqueSpeed applies from the next update.
 */
#include "world/AICarController.h"

#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"

void AICarController::Update() {
    for (int i = 0; i < 4; ++i) {
        pf::WheelCollider* wheel = wheelColliders[i].Get();
        if (!wheel) continue; // all four are expected; a missing slot just stays still
        pf::Vector3 p;
        pf::Quaternion q;
        wheel->GetWorldPose(p, q);
        // A missing mesh does not stop the wheel from being driven.
        if (pf::GameObject* mesh = m_WheelMeshes[i].Get()) mesh->SetPositionAndRotation(p, q);
        wheel->motorTorque = TorqueSpeed;
    }
}

void AICarController::Reflect(pf::Reflector& r) {
    r.Field("wheelColliders", wheelColliders);
    r.Field("m_WheelMeshes", m_WheelMeshes);
    r.Field("TorqueSpeed", TorqueSpeed);
}
