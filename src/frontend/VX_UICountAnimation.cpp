/*
 * Animates a number label in three stages. GetNumber() parses the label into the target and resets
 * it to "0", Count() fetches the shared looping sound and sets the start flag, and Update() then
 * advances the shown value until it arrives. GetNumber() has to run before Count(), or the count
 * heads for whatever target was already set. On arrival the component marks its parent slide as
 * ended and disables itself.
 */
#include "frontend/VX_UICountAnimation.h"

#include "frontend/VX_UIButtonSlideAnimation.h"
#include "frontend/VX_UISharedSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/text/XNumberFormat.h"
#include "platform/ui/Text.h"
#include "session/VX_VelodashProperties.h"

namespace {
// Remaining distance at which the count is taken as finished; the last write shows originalValue
// itself, so the leftover is not lost.
constexpr float kArrivedGap = 0.05f;

// Rewrites the label in place: its buffer is reused, so counting allocates nothing per frame.
void Show(pf::Text& t, float value) {
    t.text.clear();
    XNumberFormat::AppendFixed(t.text, value, 0);
}
} // namespace

void VX_UICountAnimation::Awake() {
    text = GetComponent<pf::Text>();
    if (pf::Text* t = text.Get()) originalText = t->text;
}

void VX_UICountAnimation::GetNumber() {
    pf::Text* t = text.Get();
    if (!t) return;
    if (auto v = XNumberFormat::Parse(t->text)) {
        originalValue = float(*v);
    } else {
        pf::Log::Warn("VX_UICountAnimation",
                      gameObject()->Path() + ": '" + t->text + "' is not a number; counts to 0");
        originalValue = 0.0f;
    }
    targetValue = 0.0f;
    t->SetText("0");
}

void VX_UICountAnimation::Count() {
    const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
    // Without the properties, or without a source to reuse or a camera to hold a new one, this is
    // null and the count runs silently.
    pf::AudioSource* source = props ? VX_UISharedSound::FindOrCreate(
                                          *gameObject()->scene(), props->countingPointsAudioClip, true, true)
                                    : nullptr;
    if (source) {
        // The results count over a paused, possibly silenced game.
        source->ignoreListenerPause = true;
        source->ignoreListenerVolume = true;
    }
    countingAudioSource = source;
    actNow = true;
}

void VX_UICountAnimation::Update() {
    if (!actNow || endedAnimation) return;
    pf::Text* t = text.Get();
    pf::AudioSource* sound = countingAudioSource.Get();
    // The source is shared, so a label that finishes first stops it for the others; this starts it
    // again while this one still counts.
    if (sound && !sound->isPlaying()) sound->Play();
    // A frame of 0.02 s adds 20, so a target of 500 takes 25 such frames. MoveTowards does not
    // overshoot the target.
    targetValue =
        pf::Mathf::MoveTowards(targetValue, originalValue, kCountSpeed * pf::Time::unscaledDeltaTime());
    if (t) Show(*t, targetValue);
    // A negative target passes this test on the first frame, so it is shown at once and not
    // counted down to.
    if (originalValue - targetValue > kArrivedGap) return;

    if (sound && sound->isPlaying()) sound->Stop();
    if (t) Show(*t, originalValue);
    if (auto* slide = GetComponentInParent<VX_UIButtonSlideAnimation>()) slide->endedAnimation = true;
    endedAnimation = true;
    SetEnabled(false);
}

bool VX_UICountAnimation::Call(std::string_view operation) {
    if (operation == "GetNumber")
        GetNumber();
    else if (operation == "Count")
        Count();
    else
        return false;
    return true;
}

void VX_UICountAnimation::Reflect(pf::Reflector& r) {
    r.Field("text", text);
    r.Field("originalText", originalText);
    r.Field("originalValue", originalValue);
    r.Field("targetValue", targetValue);
    r.Field("actNow", actNow);
    r.Field("endedAnimation", endedAnimation);
    r.Field("countingAudioSource", countingAudioSource);
}
