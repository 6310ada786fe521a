#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace pf {
class AudioSource;
class Text;
} // namespace pf
class VX_PlayerHandler;

/// The near-miss pop-up: "+points" beside the car at each near miss, with a sound. Ten pooled
/// texts take turns; the latest stays fully visible for `lifeTime` and then fades, while older
/// ones keep fading. Everything runs on game time, so pop-ups freeze while paused.
class VX_UIDynamicScoreDisplayer final : public pf::Component {
    PF_COMPONENT(VX_UIDynamicScoreDisplayer)
public:
    enum class Side { Left = 0, Right = 1, Center = 2 };
    static constexpr int kSlots = 10;
    /// Horizontal offset of a pop-up per side, canvas units.
    static constexpr float kSideOffset = 75.0f;

    /// The template text (the first text below the displayer).
    pf::Ref<pf::Text> scoreText;
    /// The pooled pop-up texts.
    pf::Ref<pf::Text> scoreTexts[kSlots];
    /// The slot used last.
    int index = 0;
    /// Seconds the latest pop-up stays fully visible.
    float lifeTime = 1.0f;
    float timer = 0.0f;
    /// The pop-up anchor (anchored position of the first copy).
    pf::Vector3 defPos;
    /// The sound of the last pop-up.
    pf::Ref<pf::AudioSource> nearMissSound;

    /// The scene's displayer, found on first request and kept; nullptr when there is none.
    static VX_UIDynamicScoreDisplayer* Instance();

    void VX_PlayerHandler_OnNearMiss(VX_PlayerHandler* player, int score, int side);
    /// Shows "+score" in the next slot, `offset` units along x from the anchor.
    void DisplayScore(int score, float offset);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    static inline pf::Ref<VX_UIDynamicScoreDisplayer> _instance;
    /// The near-miss clip, made when the scene starts rather than at the first near miss.
    pf::AudioClipPtr _chime;
};
