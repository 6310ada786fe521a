/*
 * Turns a per-frame count into a label text about once a second; the count and the time of the
 * last write carry over between LateUpdate calls.
 */
#include "localisation/ViewTotalFPS.h"

#include <string>

#include "platform/core/Time.h"
#include "platform/ui/Text.h"

void ViewTotalFPS::Start() {
    if (pf::Text* label = TheLable.Get()) label->SetText("");
}

void ViewTotalFPS::LateUpdate() {
    ++TheFPS;
    float now = float(pf::Time::time());
    // Strictly greater: with LastTime at 5.0, a frame at 6.0 is only counted, while one at 6.02
    // writes.
    if (now > LastTime + 1.0f) {
        LastTime = now;
        if (pf::Text* label = TheLable.Get()) label->SetText("FPS:" + std::to_string(TheFPS));
        TheFPS = 0;
    }
}

void ViewTotalFPS::Reflect(pf::Reflector& r) {
    r.Field("TheLable", TheLable);
    r.Field("LastTime", LastTime);
    r.Field("TheFPS", TheFPS);
}
