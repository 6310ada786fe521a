#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace pf {

/// One key of an interface animation. Which of the values a clip drives is set on the clip.
struct UiKeyframe {
    float time = 0.0f; ///< seconds from the clip's start
    Vector2 anchoredPosition;
    Vector2 scale{1.0f, 1.0f};
    float alpha = 1.0f;
};

/// A named, keyframed animation of the object's rectangle position, scale and group alpha
/// (smoothly interpolated between keys). The last key's values stay after a clip that does not loop.
struct UiAnimationClip {
    std::string name;
    std::vector<UiKeyframe> keys; ///< in time order
    bool loop = false;
    bool animatePosition = false;
    bool animateScale = false;
    bool animateAlpha = false; ///< through a CanvasGroup on the object (added when missing)
    float length() const { return keys.empty() ? 0.0f : keys.back().time; }
};

/// Plays small named animations (sliding badges, pop-ups) on command. A trigger or a bool
/// parameter starts the clip its transition names; a trigger with no transition plays the clip of
/// the same name. Driven on game time, or on real time with `useUnscaledTime` (menus over a paused game).
class Animator final : public Component {
    PF_COMPONENT(Animator)
public:
    struct Transition {
        std::string parameter;
        bool whenBool = true; ///< for bool parameters: the value that starts the clip
        std::string clip;
    };

    std::vector<UiAnimationClip> clips;
    std::vector<Transition> transitions;
    bool useUnscaledTime = false;
    /// Played when the animator is enabled (empty: none).
    std::string defaultClip;
    float speed = 1.0f;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// Starts a clip by name from its beginning; false (and a warning) when there is none.
    bool Play(const std::string& clip);
    /// The clip playing (or held at its end), empty when none.
    const std::string& currentClip() const { return _current; }
    /// A clip is playing and has not reached its end.
    bool isPlaying() const;
    /// Seconds into the current clip.
    float currentTime() const { return _time; }

    UiAnimationClip& AddClip(std::string name);
    void AddTransition(std::string parameter, std::string clip, bool whenBool = true);

    void OnEnable() override;
    void Update() override;
    void Reflect(Reflector& r) override;

    /// Applies the current clip at its current time (tests and the editor call it; Update does).
    void Sample();

private:
    const UiAnimationClip* Find(const std::string& name) const;
    std::string _current;
    float _time = 0.0f;
    std::vector<std::string> _boolsOn;
};

} // namespace pf
