#pragma once
#include "platform/ui/Text.h"

namespace pf {

/// Lays out a text for a box of `boxWidth` × `boxHeight` pixels at `pixelsPerUnit` pixels per
/// canvas unit into the text's layout cache. Does nothing when nothing that matters changed.
void LayoutText(const Text& text, float boxWidth, float boxHeight, float pixelsPerUnit);

/// Decodes one UTF-8 character at `i` (advancing it); malformed bytes read as U+FFFD.
uint32_t DecodeUtf8(std::string_view s, size_t& i);

} // namespace pf
