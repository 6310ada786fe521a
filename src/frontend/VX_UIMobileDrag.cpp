/*
 * Forwards drag events from its widget to the showroom camera, which it looks up once on waking;
 * if none was found, drags do nothing.
 */
#include "frontend/VX_UIMobileDrag.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "world/VX_ShowroomCamera.h"

void VX_UIMobileDrag::Awake() {
    if (pf::Scene* s = gameObject()->scene()) showroomCamera = s->FindObjectOfType<VX_ShowroomCamera>(true);
}

void VX_UIMobileDrag::OnDrag(const pf::PointerEvent& e) {
    if (VX_ShowroomCamera* cam = showroomCamera.Get()) cam->OnDrag(e);
}

void VX_UIMobileDrag::Reflect(pf::Reflector& r) {
    r.Field("showroomCamera", showroomCamera);
}
