/*
 * Turns a yaw and a pitch into a camera pose around the target. Drags and the self-turn only
 * change the two angles; the late step limits the pitch, builds the pose and eases or jumps to it.
 */
#include "world/VX_ShowroomCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/PointerEvent.h"

void VX_ShowroomCamera::Awake() {
    pf::GameObject* go = gameObject();
    go->SetRotation(pf::Quaternion::Slerp(go->rotation(), pf::Quaternion::Euler(180.0f, 180.0f, 0.0f),
                                          pf::Mathf::Clamp01(10.0f * pf::Time::unscaledDeltaTime())));
}

void VX_ShowroomCamera::LateUpdate() {
    pf::GameObject* t = target.Get();
    if (!t) {
        pf::Log::Warn("VX_ShowroomCamera", "Camera target not found!");
        // Switching itself off keeps the warning from repeating each frame.
        SetEnabled(false);
        return;
    }
    // The self-turn runs on game time, so it stops during a pause while the easing below carries
    // on.
    if (orbitingNow) orbitX += orbitSpeed * pf::Time::deltaTime();
    orbitY = ClampAngle(orbitY, minY, maxY);

    const pf::Quaternion rot = pf::Quaternion::Euler(orbitY, orbitX, 0.0f);
    // Stepping back along the view direction keeps the target in the centre at any angle.
    const pf::Vector3 pos = rot * pf::Vector3(0.0f, 0.0f, -distance) + t->position();
    pf::GameObject* go = gameObject();
    if (smooth) {
        const float w = 10.0f * pf::Time::unscaledDeltaTime();
        go->SetPositionAndRotation(pf::Vector3::Lerp(go->position(), pos, w),
                                   pf::Quaternion::Slerp(go->rotation(), rot, pf::Mathf::Clamp01(w)));
    } else {
        go->SetPositionAndRotation(pos, rot);
    }
}

void VX_ShowroomCamera::OnDrag(const pf::PointerEvent& pointerData) {
    orbitX += pointerData.delta.x * dragSpeed * 0.02f;
    // Dragging up by 5 pixels gives delta.y = -5; at the default sensitivity the pitch falls by 5
    // * 10 * 0.02 = 1 degree.
    orbitY -= -pointerData.delta.y * dragSpeed * 0.02f; // screen y grows downwards here
}

float VX_ShowroomCamera::ClampAngle(float angle, float min, float max) {
    // Only one turn is removed, so 370 becomes 10 but 800 becomes 440 and ends at max.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return pf::Mathf::Clamp(angle, min, max);
}

void VX_ShowroomCamera::Reflect(pf::Reflector& r) {
    r.Field("target", target);
    r.Field("distance", distance);
    r.Field("orbitingNow", orbitingNow);
    r.Field("orbitSpeed", orbitSpeed);
    r.Field("smooth", smooth);
    r.Field("minY", minY);
    r.Field("maxY", maxY);
    r.Field("dragSpeed", dragSpeed);
    r.Field("orbitX", orbitX);
    r.Field("orbitY", orbitY);
}
