#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class AudioSource;
class Text;
} // namespace pf

/// Counts a number label up from 0 to the number it showed, at 1000 per second of real time (so
/// it counts while the game is paused), with a ticking sound shared by every counting label. It
/// always ends on a whole number. Started by the slide that brings its label in.
class VX_UICountAnimation final : public pf::Component {
    PF_COMPONENT(VX_UICountAnimation)
public:
    /// Units per second of real time.
    static constexpr float kCountSpeed = 1000.0f;

    /// The label on the same object (taken when created).
    pf::Ref<pf::Text> text;
    /// The label's text when created.
    std::string originalText;
    /// The number to count to.
    float originalValue = 0.0f;
    /// The number shown so far.
    float targetValue = 0.0f;
    /// Counting has started.
    bool actNow = false;
    /// Counting has finished.
    bool endedAnimation = false;
    /// The shared counting sound.
    pf::Ref<pf::AudioSource> countingAudioSource;

    /// Takes the label's number as the target and shows "0" (reached by the "GetNumber" broadcast).
    void GetNumber();
    /// Starts counting.
    void Count();

    void Awake() override;
    void Update() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;
};
