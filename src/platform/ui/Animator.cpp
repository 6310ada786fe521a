/*
 * Plays keyframed clips on a game object's position, scale and alpha. Triggers and bool changes
 * pick a clip through the transitions and start it with Play; Update then advances the time and
 * Sample writes the pose. The current clip is held by name and looked up again on each use, so a
 * name that no longer matches simply stops the animation.
 */
#include "platform/ui/Animator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace pf {

const UiAnimationClip* Animator::Find(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

UiAnimationClip& Animator::AddClip(std::string name) {
    clips.push_back({});
    clips.back().name = std::move(name);
    return clips.back();
}

void Animator::AddTransition(std::string parameter, std::string clip, bool whenBool) {
    transitions.push_back({std::move(parameter), whenBool, std::move(clip)});
}

bool Animator::Play(const std::string& clip) {
    // An unknown name leaves the current clip running.
    if (!Find(clip)) {
        Log::Warn("UI", "Animator on " + (gameObject() ? gameObject()->Path() : std::string("?")) +
                            " has no clip named " + clip);
        return false;
    }
    _current = clip;
    _time = 0.0f;
    // Applies the first pose now instead of waiting for the next Update.
    Sample();
    return true;
}

void Animator::SetTrigger(const std::string& name) {
    // The first transition with this parameter wins, whatever its whenBool; without one, the
    // trigger name is tried as a clip name.
    for (auto& t : transitions)
        if (t.parameter == name) {
            Play(t.clip);
            return;
        }
    if (Find(name))
        Play(name);
    else
        Log::Warn("UI", "Animator on " + (gameObject() ? gameObject()->Path() : std::string("?")) +
                            " has no transition or clip for trigger " + name);
}

// Triggers fire at once, so there is nothing pending to reset; kept for callers that pair the two.
void Animator::ResetTrigger(const std::string&) {}

void Animator::SetBool(const std::string& name, bool value) {
    bool was = GetBool(name);
    if (value && !was) _boolsOn.push_back(name);
    if (!value) std::erase(_boolsOn, name);
    // Setting the same value again must not restart the clip.
    if (was == value) return;
    for (auto& t : transitions)
        if (t.parameter == name && t.whenBool == value) {
            Play(t.clip);
            return;
        }
}

bool Animator::GetBool(const std::string& name) const {
    return std::find(_boolsOn.begin(), _boolsOn.end(), name) != _boolsOn.end();
}

bool Animator::isPlaying() const {
    const UiAnimationClip* c = Find(_current);
    return c && (c->loop || _time < c->length());
}

void Animator::OnEnable() {
    // Enabling again keeps the clip already chosen and its time.
    if (!defaultClip.empty() && _current.empty()) Play(defaultClip);
}

void Animator::Update() {
    const UiAnimationClip* c = Find(_current);
    if (!c) return;
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    _time += dt * speed;
    float len = c->length();
    if (c->loop && len > 0)
        _time = Mathf::Repeat(_time, len);
    else
        _time = std::min(_time, len);
    Sample();
}

void Animator::Sample() {
    const UiAnimationClip* c = Find(_current);
    if (!c || c->keys.empty() || !gameObject()) return;
    const auto& keys = c->keys;
    size_t i = 0;
    // Finds the last key at or before the current time, so keys must be in ascending time order.
    while (i + 1 < keys.size() && keys[i + 1].time <= _time)
        ++i;
    const UiKeyframe& a = keys[i];
    const UiKeyframe& b = keys[std::min(i + 1, keys.size() - 1)];
    float span = b.time - a.time;
    // Past the last key both ends are the same key and the span is 0, so its pose is held; before
    // the first key the clamp holds the first pose.
    float t = span > 0 ? Mathf::Clamp01((_time - a.time) / span) : 1.0f;
    // A quarter of the way becomes 0.0625 * 2.5 = 0.156.
    t = t * t * (3.0f - 2.0f * t); // ease in and out: pop-ups settle instead of stopping dead

    GameObject& go = *gameObject();
    if (c->animatePosition)
        if (auto* rt = go.GetComponent<RectTransform>())
            rt->anchoredPosition = Lerp2(a.anchoredPosition, b.anchoredPosition, t);
    if (c->animateScale) {
        Vector2 s = Lerp2(a.scale, b.scale, t);
        go.SetLocalScale({s.x, s.y, go.localScale().z});
    }
    if (c->animateAlpha) {
        auto* g = go.GetComponent<CanvasGroup>();
        if (!g) g = go.AddComponent<CanvasGroup>();
        g->alpha = Mathf::Clamp01(Mathf::LerpUnclamped(a.alpha, b.alpha, t));
    }
}

void Animator::Reflect(Reflector& r) {
    r.Field("useUnscaledTime", useUnscaledTime);
    r.Field("defaultClip", defaultClip);
    r.Field("speed", speed);
    r.Field("currentClip", _current);
    r.Field("currentTime", _time);
}

} // namespace pf
