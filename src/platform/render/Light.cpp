/*
 * Tracks enabled lights in a shared list and supplies the geometry that bounds what they touch.
 * SpotCone::Of turns a spot's axes and angle into four planes, which Excludes then tests boxes
 * against. ShadowSweep instead stretches a caster's box along the light's travel.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Registry.h"
#include "platform/render/RenderSettings.h"

namespace pf {

using render_detail::Join;
using render_detail::Leave;
using render_detail::Live;

const std::vector<Light*>& Light::all() {
    return Live<Light>();
}
void Light::OnEnable() {
    Join(this);
}
void Light::OnDisable() {
    Leave(this);
    // Without this the settings would keep pointing at a light that has left the list. OnEnable
    // does not set it back.
    if (RenderSettings::Get().sun == this) RenderSettings::Get().sun = nullptr;
}
SpotCone SpotCone::Of(const Vector3& apex, const Vector3& forward, const Vector3& right, const Vector3& up,
                      float spotAngle) {
    // With unit axes, a 60 degree spot gives c = 0.866 and s = 0.5: the first normal, 0.866 right
    // - 0.5 forward, is perpendicular to the cone's edge 0.5 right + 0.866 forward.
    const float half = Mathf::Clamp(spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::kDeg2Rad;
    const float c = std::cos(half), s = std::sin(half);
    return {apex,
            {right * c - forward * s, right * -c - forward * s, up * c - forward * s, up * -c - forward * s}};
}

bool SpotCone::Excludes(const Bounds& box) const {
    const Vector3 toBox = box.center - apex;
    for (const Vector3& n : side) {
        // How far the box reaches towards the plane from its centre.
        const float reach =
            std::fabs(n.x) * box.extents.x + std::fabs(n.y) * box.extents.y + std::fabs(n.z) * box.extents.z;
        // One plane with the whole box beyond it is enough. A box off a corner of the pyramid can
        // pass all four, so false means only that it may be lit.
        if (Vector3::Dot(n, toBox) > reach) return true;
    }
    return false;
}

void Light::Reflect(Reflector& r) {
    r.Field("type", type);
    r.Field("color", color);
    r.Field("intensity", intensity);
    r.Field("range", range);
    r.Field("spotAngle", spotAngle);
    r.Field("renderMode", renderMode);
    r.Field("cullingMask", cullingMask);
    r.Field("shadows", shadows);
}

Bounds ShadowSweep(const Bounds& box, const Vector3& lightDir, float floorY, float longest) {
    const float len = lightDir.Magnitude();
    // The negated comparisons also catch NaN, which then returns the box unswept.
    if (!(len > 1e-6f) || !(longest > 0.0f)) return box;
    const Vector3 d = lightDir / len;
    // From the box's top corner down to the floor, the longest way any of its points' shadows run.
    float reach = longest;
    // Dividing by -d.y turns a height into a distance along the light: a top 3 m above the floor
    // with d.y = -0.6 reaches 5 m. A top below the floor gives 0.
    if (d.y < 0.0f) reach = std::min(reach, std::max(box.Max().y - floorY, 0.0f) / -d.y);
    Bounds swept = box;
    swept.Encapsulate(Bounds(box.center + d * reach, box.extents * 2.0f));
    return swept;
}

} // namespace pf
