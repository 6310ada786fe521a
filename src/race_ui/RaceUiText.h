#pragma once
#include "platform/text/XNumberFormat.h"
#include "platform/ui/Text.h"

/// Writes numbers into interface texts in place: the text's buffer is reused, so per-frame
/// figures allocate nothing once their longest form has been shown.
namespace RaceUiText {

inline void SetFixed(pf::Text* t, float value, int decimals) {
    if (!t) return;
    t->text.clear();
    XNumberFormat::AppendFixed(t->text, value, decimals);
}

inline void SetInteger(pf::Text* t, long long value) {
    if (!t) return;
    t->text.clear();
    XNumberFormat::AppendInteger(t->text, value);
}

} // namespace RaceUiText
