#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace pf {
class AudioSource;
class RectTransform;
} // namespace pf

/// Slides a widget in from off screen to where the layout put it, in real time (it moves while the
/// game is paused), with a whoosh shared by every sliding widget. A chain of widgets linked by
/// `playWhenThisEnds` slides in one after another; a widget whose label counts up ends only when
/// the count ends.
class VX_UIButtonSlideAnimation final : public pf::Component {
    PF_COMPONENT(VX_UIButtonSlideAnimation)
public:
    enum class SlideFrom { Left = 0, Right = 1, Top = 2, Buttom = 3 };

    /// Canvas units per second of real time.
    static constexpr float kSlideSpeed = 5000.0f;

    SlideFrom slideFrom = SlideFrom::Left;
    /// Slide in every time the widget is enabled.
    bool actWhenEnabled = false;
    /// Play the sliding sound.
    bool playSound = true;
    /// The widget's own rectangle (taken when it wakes).
    pf::Ref<pf::RectTransform> getRect;
    /// The designed anchored position (recorded when it wakes), canvas units.
    pf::Vector2 originalPosition;
    /// A slide has been started.
    bool actNow = false;
    /// The slide (and its count-up, if any) has finished.
    bool endedAnimation = false;
    /// Start moving only once this other widget has ended (optional).
    pf::Ref<VX_UIButtonSlideAnimation> playWhenThisEnds;
    /// The shared sliding sound.
    pf::Ref<pf::AudioSource> slidingAudioSource;

    /// Starts the slide (also bound to scene events and reached by the "Animate" broadcast).
    void Animate();
    /// Puts the widget off screen on its `slideFrom` side.
    void SetOffset();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;
};
