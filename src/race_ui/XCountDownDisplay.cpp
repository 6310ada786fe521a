/*
 * Turns its own running clock into the figure on the label, but switches to the start word only
 * when the session sets gameStarted. Enabling the object resets both times, so it can be shown
 * again.
 */
#include "race_ui/XCountDownDisplay.h"

#include <cmath>

#include "localisation/XLanguage.h"
#include "localisation/XTextCatalogue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "race_ui/RaceUiText.h"
#include "session/VX_GamePlayHandler.h"

void XCountDownDisplay::OnEnable() {
    elapsed = 0.0f;
    _goAt = -1.0f;
}

void XCountDownDisplay::Update() {
    elapsed += pf::Time::deltaTime();
    pf::Text* t = label.Get();
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    if (session && session->gameStarted) {
        // A negative _goAt means the start has not been seen yet.
        if (_goAt < 0.0f) {
            _goAt = elapsed;
            if (t) {
                // Looked up once per race, in the language of the moment, like the captions.
                const std::string* go = XTextCatalogue::Game().Text(kGoId, XLanguage::Stored());
                t->SetText(go ? *go : std::string(kGoFallback));
            }
        }
        if (elapsed - _goAt >= kGoSeconds) gameObject()->SetActive(false);
        return;
    }
    // Whole seconds left, never below 1 while the hold lasts.
    float left = std::ceil(kCountdownSeconds - elapsed);
    // At 0.3 s, ceil(3.7) shows 4; at 4.2 s the result is below 1, so 1 stays until the session
    // starts.
    RaceUiText::SetFixed(t, left < 1.0f ? 1.0f : left, 0);
}

void XCountDownDisplay::Reflect(pf::Reflector& r) {
    r.Field("label", label);
    r.Field("elapsed", elapsed);
}
