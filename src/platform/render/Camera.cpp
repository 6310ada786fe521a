/*
 * Tracks enabled cameras in a shared list and derives view and projection matrices from a camera's
 * settings and its game object's pose. Nothing is cached, so a change to a field or the pose shows
 * in the next call.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/render/Registry.h"

namespace pf {

using render_detail::Join;
using render_detail::Leave;
using render_detail::Live;

// The first tagged camera in list order wins, then the first of all; null when the list is empty,
// so callers must check.
Camera* Camera::main() {
    auto& l = Live<Camera>();
    for (Camera* c : l)
        if (c->taggedMain) return c;
    return l.empty() ? nullptr : l.front();
}
const std::vector<Camera*>& Camera::allCameras() {
    return Live<Camera>();
}

float Camera::aspect() const {
    float w = float(Screen::width()) * rectW, h = float(Screen::height()) * rectH;
    // An empty window or rectangle yields 16:9 instead of dividing by zero. Half the width of
    // 1920x1080 gives 960/1080, about 0.89.
    return h > 0.0f && w > 0.0f ? w / h : 16.0f / 9.0f;
}

Matrix4 Camera::viewMatrix() const {
    GameObject* go = gameObject();
    if (!go) return Matrix4::Identity();
    return Matrix4::View(go->position(), go->rotation());
}

Matrix4 Camera::projectionMatrix() const {
    // Keeps the depth range positive: near 0 and far 0 become 0.001 and 0.011.
    float n = std::max(nearClipPlane, 0.001f);
    float f = std::max(farClipPlane, n + 0.01f);
    return Matrix4::Perspective(Mathf::Clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Matrix4 view = viewMatrix();
    Vector3 v = view.MultiplyPoint3x4(world);
    Vector3 ndc = (projectionMatrix() * view).MultiplyPoint(world);
    float w = float(Screen::width()), h = float(Screen::height());
    // Maps -1..1 to 0..1, then into the camera's rectangle, then to pixels: ndc.x 0 with rectX and
    // rectW 0.5 at width 1920 gives 1440. The z returned is view-space depth with its sign
    // flipped, not the projected depth.
    return {(rectX + (ndc.x * 0.5f + 0.5f) * rectW) * w, (rectY + (ndc.y * 0.5f + 0.5f) * rectH) * h, -v.z};
}

void Camera::OnEnable() {
    Join(this);
}
void Camera::OnDisable() {
    Leave(this);
}
void Camera::Reflect(Reflector& r) {
    r.Field("fieldOfView", fieldOfView);
    r.Field("nearClipPlane", nearClipPlane);
    r.Field("farClipPlane", farClipPlane);
    r.Field("clearFlags", clearFlags);
    r.Field("backgroundColor", backgroundColor);
    r.Field("depth", depth);
    r.Field("cullingMask", cullingMask);
    r.Field("taggedMain", taggedMain);
}

} // namespace pf
