#pragma once
#include <cstdint>
#include <string_view>

#include "platform/math/Color.h"

namespace pf {

/// The style a rich-text span is drawn in.
struct RichStyle {
    bool hasColor = false;
    Color color;
    bool bold = false;
};

/// Parses "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHexColor(std::string_view s, Color& out);

/// Splits rich text into spans of plain text with their style. Understands nested
/// `<color=#RRGGBB>…</color>` (and #RRGGBBAA) and `<b>…</b>`; anything else that looks like a tag,
/// including a malformed colour and a closing tag with nothing open, is plain text.
template <class Fn> void ForEachRichSpan(std::string_view text, Fn&& fn);

namespace detail {
constexpr int kMaxRichDepth = 8;
}

template <class Fn> void ForEachRichSpan(std::string_view text, Fn&& fn) {
    RichStyle stack[detail::kMaxRichDepth + 1];
    char kinds[detail::kMaxRichDepth + 1] = {};
    int depth = 0;
    size_t start = 0, i = 0;
    auto flush = [&](size_t end) {
        if (end > start) fn(text.substr(start, end - start), stack[depth]);
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string_view::npos) break;
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool handled = false;
        if (tag.size() > 6 && tag.substr(0, 6) == "color=" && depth < detail::kMaxRichDepth) {
            Color c;
            std::string_view v = tag.substr(6);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            if (ParseHexColor(v, c)) {
                flush(i);
                stack[depth + 1] = stack[depth];
                stack[depth + 1].hasColor = true;
                stack[depth + 1].color = c;
                kinds[++depth] = 'c';
                handled = true;
            }
        } else if (tag == "b" && depth < detail::kMaxRichDepth) {
            flush(i);
            stack[depth + 1] = stack[depth];
            stack[depth + 1].bold = true;
            kinds[++depth] = 'b';
            handled = true;
        } else if ((tag == "/color" || tag == "/b") && depth > 0 &&
                   kinds[depth] == (tag == "/b" ? 'b' : 'c')) {
            flush(i);
            --depth;
            handled = true;
        }
        if (handled) {
            i = close + 1;
            start = i;
        } else {
            ++i;
        }
    }
    flush(text.size());
}

} // namespace pf
