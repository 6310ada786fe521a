#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4.h"

namespace pf {

/// A view into the scene. Cameras draw in order of `depth` (lowest first) into their viewport rect.
class Camera : public Component {
    PF_COMPONENT(Camera)
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    /// Clip distances in metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    /// sRGB clear colour for SolidColor.
    Color backgroundColor = Color::Hex(0x314D79);
    float depth = 0.0f;
    /// Layers drawn: bit n set draws objects on layer n.
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Marks the camera `main()` prefers over cameras that are merely enabled.
    bool taggedMain = false;
    /// Viewport in normalised window coordinates (0..1, origin bottom left).
    float rectX = 0.0f, rectY = 0.0f, rectW = 1.0f, rectH = 1.0f;

    /// The first enabled camera tagged main, else the first enabled camera; nullptr when none.
    static Camera* main();
    /// Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    /// Width over height of the viewport on the current screen.
    float aspect() const;
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;
    /// Pixel coordinates (origin bottom left) and the depth in metres in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;
};

} // namespace pf
