/*
 * Moves a widget in a straight line from an off-screen spot to its recorded position. Awake
 * records the target and displaces the widget, Animate only arms the slide, and Update does the
 * moving frame by frame. The endedAnimation flag links widgets: a follower polls it through
 * playWhenThisEnds before moving. A widget with a count-up among its children leaves that flag to
 * the counter.
 */
#include "frontend/VX_UIButtonSlideAnimation.h"

#include <cmath>

#include "frontend/VX_UICountAnimation.h"
#include "frontend/VX_UISharedSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "session/VX_VelodashProperties.h"

namespace {
constexpr float kArrivedDistance = 0.05f;
constexpr float kOffsetX = 2000.0f;
constexpr float kOffsetY = 1000.0f;
} // namespace

void VX_UIButtonSlideAnimation::Awake() {
    getRect = GetComponent<pf::RectTransform>();
    // The target must be recorded before SetOffset moves the rectangle, or the slide would end off
    // screen.
    if (pf::RectTransform* rt = getRect.Get()) originalPosition = rt->anchoredPosition;
    SetOffset();
}

void VX_UIButtonSlideAnimation::OnEnable() {
    if (!actWhenEnabled) return;
    // Clearing the flag lets Update move the widget again and holds followers back until this
    // slide ends.
    endedAnimation = false;
    SetOffset();
    Animate();
}

void VX_UIButtonSlideAnimation::SetOffset() {
    pf::RectTransform* rt = getRect.Get();
    if (!rt) return;
    switch (slideFrom) {
    case SlideFrom::Left:
        // The offset replaces the coordinate and is not added to it: with Left, a target of (300,
        // -40) starts at (-2000, -40), so the slide is purely horizontal.
        rt->anchoredPosition = {-kOffsetX, originalPosition.y};
        break;
    case SlideFrom::Right:
        rt->anchoredPosition = {kOffsetX, originalPosition.y};
        break;
    case SlideFrom::Top:
        rt->anchoredPosition = {originalPosition.x, kOffsetY};
        break;
    case SlideFrom::Buttom:
        rt->anchoredPosition = {originalPosition.x, -kOffsetY};
        break;
    }
}

void VX_UIButtonSlideAnimation::Animate() {
    const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
    pf::AudioSource* source = props ? VX_UISharedSound::FindOrCreate(*gameObject()->scene(),
                                                                     props->labelSlideAudioClip, false, false)
                                    : nullptr;
    // Results slide in over a paused game.
    if (source) source->ignoreListenerPause = true;
    slidingAudioSource = source;
    actNow = true;
}

void VX_UIButtonSlideAnimation::Update() {
    if (!actNow || endedAnimation) return;
    if (VX_UIButtonSlideAnimation* first = playWhenThisEnds.Get(); first && !first->endedAnimation) return;
    pf::AudioSource* sound = slidingAudioSource.Get();
    if (sound && !sound->isPlaying() && playSound) sound->Play();

    pf::RectTransform* rt = getRect.Get();
    if (!rt) return;
    pf::Vector2 pos = rt->anchoredPosition;
    pf::Vector2 gap = originalPosition - pos;
    float dist = std::sqrt(gap.x * gap.x + gap.y * gap.y);
    float step = kSlideSpeed * pf::Time::unscaledDeltaTime();
    // Snapping once the rest fits in one step prevents overshoot and keeps a zero distance out of
    // the division below. A 0.02 s frame gives a step of 100 units, so a gap of 2300 closes in 23
    // frames.
    if (dist <= step) {
        pos = originalPosition;
    } else {
        pos = {pos.x + gap.x / dist * step, pos.y + gap.y / dist * step};
    }
    rt->anchoredPosition = pos;
    gap = originalPosition - pos;
    if (std::sqrt(gap.x * gap.x + gap.y * gap.y) >= kArrivedDistance) return;

    if (sound && sound->isPlaying() && playSound) sound->Stop();
    rt->anchoredPosition = originalPosition;
    // Update returns here each frame until the flag is set, so a count already running must not be
    // started again.
    if (VX_UICountAnimation* count = GetComponentInChildren<VX_UICountAnimation>()) {
        // The count-up ends this widget when it finishes.
        if (!count->actNow) count->Count();
    } else {
        endedAnimation = true;
        if (!actWhenEnabled) SetEnabled(false);
    }
}

bool VX_UIButtonSlideAnimation::Call(std::string_view operation) {
    if (operation == "Animate")
        Animate();
    else if (operation == "SetOffset")
        SetOffset();
    else
        return false;
    return true;
}

void VX_UIButtonSlideAnimation::Reflect(pf::Reflector& r) {
    r.Field("slideFrom", slideFrom);
    r.Field("actWhenEnabled", actWhenEnabled);
    r.Field("playSound", playSound);
    r.Field("getRect", getRect);
    pf::Vector3 original{originalPosition.x, originalPosition.y, 0.0f};
    r.Field("originalPosition", original);
    // Copied back so that a reflector which writes the field takes effect; z is dropped.
    originalPosition = {original.x, original.y};
    r.Field("actNow", actNow);
    r.Field("endedAnimation", endedAnimation);
    r.Field("playWhenThisEnds", playWhenThisEnds);
    r.Field("slidingAudioSource", slidingAudioSource);
}
