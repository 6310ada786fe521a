#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace pf {
class Camera;
class GameObject;
class Rigidbody;
} // namespace pf
class DRV_HoodCamera;
class VX_PlayerHandler;

/// The race camera: glides in when the scene opens, then follows the player's car in a high top
/// view, a low chase view or the hood view, eases its field of view per view, carries the audio
/// listener level with the player, and keeps drifting forward after the crash. Runs in the late
/// frame step so it sees the frame's final poses.
class VX_CarCamera final : public pf::Component {
    PF_COMPONENT(VX_CarCamera)
public:
    enum class CameraMode { Top = 0, TPS = 1, FPS = 2 };

    /// View used this frame.
    CameraMode cameraMode = CameraMode::Top;
    /// Child "Audio Listener" carrying the scene's listener; made at start.
    pf::Ref<pf::GameObject> audioListener;
    /// Requested view, 0..2.
    int cameraSwitchCount = 0;
    /// The hood anchor of the player's car (may be none).
    pf::Ref<DRV_HoodCamera> hoodCam;
    /// Field of view the camera eases towards, degrees.
    float targetFieldOfView = 50.0f;
    float topFOV = 48.0f, tpsFOV = 55.0f, fpsFOV = 65.0f;
    pf::Ref<pf::GameObject> playerCar;
    pf::Ref<pf::Rigidbody> playerRigid;
    /// The player has died (never cleared; a new race reloads the scene).
    bool gameover = false;
    pf::Ref<pf::Camera> cam;
    /// Where the current view wants the camera.
    pf::Vector3 targetPosition{0.0f, 0.0f, 50.0f};
    pf::Vector3 pastFollowerPosition;
    pf::Vector3 pastTargetPosition;
    /// View distance behind the player (m), view height (m), top-view pitch (degrees down).
    float distance = 12.0f;
    float height = 8.5f;
    float rotation = 30.0f;
    /// The camera's z advance during the previous frame, and its z at the end of it.
    float currentT = 0.0f;
    float oldT = 0.0f;
    /// Smoothed player speed, km/h.
    float speed = 0.0f;
    /// The scene object "Mirrors", shown only in the hood view.
    pf::Ref<pf::GameObject> mirrors;

    /// Requests the next view (Top, TPS, FPS, Top...).
    void ChangeCamera();
    void OnPlayerSpawned(VX_PlayerHandler* player);
    void OnPlayerCrashed(VX_PlayerHandler* player, std::array<int, 4> scores);
    /// Follows a moving target without lag in steady motion, closing any offset at rate `delta`;
    /// the camera's own position when time stands still or an input is degenerate.
    pf::Vector3 SmoothApproach(const pf::Vector3& pastPosition, const pf::Vector3& pastTargetPosition,
                               const pf::Vector3& targetPosition, float delta) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    bool _tiltCamera = false; // the settings asset's choice, read at start
    void TopView(float dt);
    void ChaseView(float dt);
    void HoodView(float dt);
    void SetMirrors(bool on);
};
