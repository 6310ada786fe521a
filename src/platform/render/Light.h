#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace pf {

/// A light source. Directional lights shine along their object's forward axis; point and spot
/// lights from the object's position (spots along forward) out to `range`.
class Light : public Component {
    PF_COMPONENT(Light)
public:
    enum class Type { Directional, Point, Spot };
    /// Pixel lights are lit per fragment; the renderer picks the most important ones up to the
    /// quality level's count and lights the rest per vertex.
    enum class RenderMode { Auto, ForcePixel, ForceVertex };
    enum class Shadows { None, Hard, Soft };

    Type type = Type::Directional;
    /// sRGB colour.
    Color color = Color::White();
    float intensity = 1.0f;
    /// Reach of point and spot lights in metres.
    float range = 10.0f;
    /// Full cone angle of a spot light in degrees.
    float spotAngle = 30.0f;
    RenderMode renderMode = RenderMode::Auto;
    /// Layers lit: bit n set lights objects on layer n.
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Only the strongest directional light casts shadows, and only at quality levels with them.
    Shadows shadows = Shadows::None;

    /// Enabled lights in the order they were enabled.
    static const std::vector<Light*>& all();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;
};

/// The pyramid around a spot light's cone: four planes through the apex, each touching the cone
/// along one side. What lies wholly outside one of them gets none of the light, so a renderer
/// need not light it per pixel.
struct SpotCone {
    Vector3 apex;
    Vector3 side[4]; ///< the planes' outward normals

    /// From the light's position, axes and full cone angle in degrees (below 179).
    static SpotCone Of(const Vector3& apex, const Vector3& forward, const Vector3& right, const Vector3& up,
                       float spotAngle);
    /// Whether the box lies wholly outside the pyramid (and so outside the cone).
    bool Excludes(const Bounds& box) const;
};

/// The box that holds `box` and the shadow it casts along `lightDir` (the way the light travels)
/// down to the height `floorY`, or at most `longest` metres from it: what must be in view for the
/// shadow to matter. A light that does not shine down casts as far as `longest`.
Bounds ShadowSweep(const Bounds& box, const Vector3& lightDir, float floorY, float longest);

} // namespace pf
