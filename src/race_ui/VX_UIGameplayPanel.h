#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace pf {
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
} // namespace pf
class VX_PlayerHandler;

/// The race HUD: score, speed, distance, the overspeed and opposite-direction stretches, the
/// near-miss chain, the time-attack clock and the bomb gauge. Badges slide in from the side they
/// hide on while their figure is worth showing. Shown when the player's car spawns, hidden when
/// the run ends; it only reads the scoring component.
class VX_UIGameplayPanel final : public pf::Component {
    PF_COMPONENT(VX_UIGameplayPanel)
public:
    /// How far a hidden badge sits beside its rest position, canvas units.
    static constexpr float kBadgeOffset = 500.0f;
    /// Badges close this share of their gap per second (exponential approach).
    static constexpr float kBadgeRate = 5.0f;

    /// The player car, set by the spawned event.
    pf::Ref<VX_PlayerHandler> player;
    /// The whole HUD.
    pf::Ref<pf::GameObject> content;
    pf::Ref<pf::Text> score;
    pf::Ref<pf::Text> timeLeft;
    pf::Ref<pf::Text> combo;
    pf::Ref<pf::Text> speed;
    pf::Ref<pf::Text> distance;
    pf::Ref<pf::Text> highSpeed;
    pf::Ref<pf::Text> oppositeDirection;
    /// Bomb gauge, 0..1.
    pf::Ref<pf::Slider> bombSlider;
    // Badges and their rest positions (anchored), filled at scene start by the pause layer.
    pf::Ref<pf::Image> comboMImage;
    pf::Vector2 comboDefPos;
    pf::Ref<pf::Image> highSpeedImage;
    pf::Vector2 highSpeedDefPos;
    pf::Ref<pf::Image> oppositeDirectionImage;
    pf::Vector2 oppositeDirectionDefPos;
    pf::Ref<pf::Image> timeAttackImage;
    pf::Ref<pf::RectTransform> bombRect;
    pf::Vector2 bombDefPos;

    void VX_PlayerHandler_OnPlayerSpawned(VX_PlayerHandler* p);
    void VX_PlayerHandler_OnPlayerDied(VX_PlayerHandler* p, const std::array<int, 4>& scores);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
