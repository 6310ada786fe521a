/*
 * Strips rich-text tags and reads a text's size back from its layout cache.
 */
#include "platform/ui/Text.h"

#include "platform/ui/RichText.h"

namespace pf {

std::string Text::PlainText() const {
    if (!richText) return text;
    std::string out;
    out.reserve(text.size());
    ForEachRichSpan(text, [&](std::string_view span, const RichStyle&) { out.append(span); });
    return out;
}

Vector2 Text::preferredSize() const {
    // The pixel scale is -1 before the first layout, when the size is zero.
    float k = _layout.pixelScale > 0 ? _layout.pixelScale : 1.0f;
    return {_layout.width / k, _layout.height / k};
}

} // namespace pf
