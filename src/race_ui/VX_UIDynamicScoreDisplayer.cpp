/*
 * Turns near-miss events into "+points" pop-ups with a sound. Start clones one template text into
 * the slots and records the anchor. Each event then picks an x offset and goes through
 * DisplayScore, which takes the next slot, fills it and restarts the shared timer. Update turns
 * that timer into opacity: the slot at index is held at full alpha while time remains, and the
 * rest fade.
 */
#include "race_ui/VX_UIDynamicScoreDisplayer.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneSingleton.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/text/XNumberFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "session/VX_CreateAudioSource.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_VelodashProperties.h"

VX_UIDynamicScoreDisplayer* VX_UIDynamicScoreDisplayer::Instance() {
    return pf::SceneSingleton(_instance);
}

void VX_UIDynamicScoreDisplayer::OnEnable() {
    VX_PlayerHandler::OnNearMiss.Add(this, [this](VX_PlayerHandler* p, int score, int side) {
        VX_PlayerHandler_OnNearMiss(p, score, side);
    });
}

void VX_UIDynamicScoreDisplayer::OnDisable() {
    // The handler captures this, so it has to be removed under the same key that OnEnable used.
    VX_PlayerHandler::OnNearMiss.Remove(this);
}

void VX_UIDynamicScoreDisplayer::Start() {
    // The clip is generated on first use, a sizeable buffer: not in the frame of a near miss.
    if (const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
        props && props->nearMissAudioClip)
        _chime = props->nearMissAudioClip.get();
    VX_CreateAudioSource::PrepareSourcesHolder(gameObject());
    pf::GameObject* self = gameObject();
    // A scoreText that is already set skips the search; otherwise the first child that yields a
    // text ends it.
    for (size_t i = 0; i < self->childCount() && !scoreText; ++i)
        scoreText = self->GetChild(i)->GetComponentInChildren<pf::Text>(true);
    pf::Text* tmpl = scoreText.Get();
    if (!tmpl) return;
    tmpl->gameObject()->SetActive(false);
    for (auto& slot : scoreTexts) {
        pf::GameObject* copy = pf::Instantiate(*tmpl->gameObject(), self);
        pf::Text* t = copy->GetComponent<pf::Text>();
        // Alpha drops to zero before the copy is activated, so the template's own wording does not
        // show.
        t->color.a = 0.0f;
        copy->SetActive(true);
        slot = t;
    }
    timer = 0.0f;
    // The anchor is read before any pop-up has been offset; DisplayScore builds each position from
    // it.
    if (auto* rt = scoreTexts[0]->GetComponent<pf::RectTransform>())
        defPos = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0.0f};
}

void VX_UIDynamicScoreDisplayer::VX_PlayerHandler_OnNearMiss(VX_PlayerHandler*, int score, int side) {
    switch (Side(side)) {
    case Side::Left:
        DisplayScore(score, -kSideOffset);
        break;
    case Side::Right:
        DisplayScore(score, kSideOffset);
        break;
    case Side::Center:
        DisplayScore(score, 0.0f);
        break;
    // Any other side value shows nothing and plays no sound.
    default:
        break;
    }
}

void VX_UIDynamicScoreDisplayer::DisplayScore(int score, float offset) {
    // Slot 8 leads to 9, and 9 wraps to 0. From the default index 0, the first pop-up lands in
    // slot 1.
    index = index >= kSlots - 1 ? 0 : index + 1;
    if (pf::Text* t = scoreTexts[index].Get()) {
        t->text.clear();
        t->text.push_back('+');
        XNumberFormat::AppendInteger(t->text, score);
        if (auto* rt = t->GetComponent<pf::RectTransform>())
            rt->anchoredPosition = {defPos.x + offset, defPos.y};
    }
    timer = lifeTime;
    const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
    // Without a clip kept by Start, the properties are asked again; with no properties either, the
    // clip is null.
    pf::AudioClipPtr clip = _chime ? _chime : props ? props->nearMissAudioClip.get() : nullptr;
    pf::AudioSource* s = VX_CreateAudioSource::NewAudioSource(
        gameObject(), props ? props->nearMissAudioClip.name : std::string("NearMiss"), 0.0f, 0.0f, 1.0f,
        std::move(clip), false, true, true);
    if (s) s->ignoreListenerPause = true;
    nearMissSound = s;
}

void VX_UIDynamicScoreDisplayer::Update() {
    const float dt = pf::Time::deltaTime();
    if (timer > 0.0f) timer -= dt;
    timer = pf::Mathf::Clamp(timer, 0.0f, lifeTime);
    // A frame of 0.02 s removes a fifth of the alpha: 1, 0.8, 0.64. The clamp makes frames of 0.1
    // s or longer end exactly at zero.
    const float fade = pf::Mathf::Clamp01(10.0f * dt);
    for (auto& slot : scoreTexts)
        if (pf::Text* t = slot.Get()) t->color.a = pf::Mathf::Lerp(t->color.a, 0.0f, fade);
    // This must follow the fade loop, which has just dimmed the latest slot too.
    if (timer > 0.0f)
        if (pf::Text* t = scoreTexts[index].Get()) t->color.a = 1.0f;
}

void VX_UIDynamicScoreDisplayer::Reflect(pf::Reflector& r) {
    r.Field("scoreText", scoreText);
    r.Field("scoreTexts", scoreTexts);
    r.Field("index", index);
    r.Field("lifeTime", lifeTime);
    r.Field("timer", timer);
    r.Field("defPos", defPos);
    r.Field("nearMissSound", nearMissSound);
}
