/*
 * Lays a text out as glyph quads in its layout cache. LayoutText returns at once when its inputs
 * match the last run; otherwise it decodes the text into styled characters, measures and wraps
 * them, repeats that at smaller sizes for best fit, and then places the quads by alignment. The
 * character and line lists are static scratch that each new layout refills, so one layout must
 * finish before another starts.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/ui/RichText.h"

namespace pf {

namespace {

// One decoded character. The advance and glyph depend on the pixel size, so each sizing attempt
// sets them again.
struct Char {
    uint32_t cp;
    Color color;
    bool bold;
    float advance;
    const GlyphInfo* glyph;
};

struct Line {
    size_t begin, end; // [begin, end) into the characters
    float width;
};

bool IsBreakingSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

// Chinese, Japanese and Korean text may break between any two characters.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Scratch shared by every layout: the interface lays out on one thread.
std::vector<Char>& Chars() {
    static std::vector<Char> v;
    return v;
}
std::vector<Line>& Lines() {
    static std::vector<Line> v;
    return v;
}

void Decode(const Text& t, std::vector<Char>& out) {
    out.clear();
    bool baseBold = t.fontStyle == FontStyle::Bold;
    auto add = [&](std::string_view span, const RichStyle& st) {
        Color c = st.hasColor ? st.color : Color::White();
        for (size_t i = 0; i < span.size();)
            out.push_back({DecodeUtf8(span, i), c, baseBold || st.bold, 0, nullptr});
    };
    if (t.richText)
        ForEachRichSpan(t.text, add);
    else
        add(t.text, RichStyle{});
}

// Greedy wrapping: break at the last space that fits, else between CJK characters, else
// mid-word (a word wider than the box is cut rather than overflowing it).
void Wrap(std::vector<Char>& chars, float boxWidth, bool wrap, std::vector<Line>& lines) {
    lines.clear();
    size_t lineStart = 0;
    float x = 0;
    // Index of the character that would start the next line; SIZE_MAX means no break so far.
    size_t lastBreak = SIZE_MAX;
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t cp = chars[i].cp;
        if (cp == '\n') {
            lines.push_back({lineStart, i, x});
            lineStart = i + 1;
            x = 0;
            lastBreak = SIZE_MAX;
            continue;
        }
        float adv = chars[i].advance;
        if (IsCjk(cp)) lastBreak = i; // a CJK character may start the next line
        // A line keeps at least one character, so a box narrower than a glyph still makes
        // progress. Spaces may run past the edge without wrapping.
        if (wrap && boxWidth > 0 && x + adv > boxWidth + 0.5f && i > lineStart && !IsBreakingSpace(cp)) {
            // With advances of 10 and a box of 35, "ab cd" overflows at c: cut is 3, end steps
            // back to 2, and the lines become "ab" and "cd".
            size_t cut = lastBreak != SIZE_MAX && lastBreak > lineStart ? lastBreak : i;
            size_t end = cut;
            // Spaces at the break are dropped from both lines.
            while (end > lineStart && IsBreakingSpace(chars[end - 1].cp))
                --end;
            float w = 0;
            for (size_t j = lineStart; j < end; ++j)
                w += chars[j].advance;
            lines.push_back({lineStart, end, w});
            lineStart = cut;
            while (lineStart < i && IsBreakingSpace(chars[lineStart].cp))
                ++lineStart;
            // Characters carried over from the cut are measured again before this one is added.
            x = 0;
            for (size_t j = lineStart; j < i; ++j)
                x += chars[j].advance;
            lastBreak = SIZE_MAX;
        }
        x += adv;
        if (IsBreakingSpace(cp) || IsCjk(cp)) lastBreak = i + 1;
    }
    float w = 0;
    size_t end = chars.size();
    for (size_t j = lineStart; j < end; ++j)
        w += chars[j].advance;
    // Pushed even when empty, so there is at least one line, and a trailing newline adds an empty
    // one.
    lines.push_back({lineStart, end, w});
}

// How far a text's outline reaches beyond its glyphs, in quarter pixels (0 without an outline).
int OutlineQuarterPixels(const Text& t, float k) {
    if (!t.outline) return 0;
    // At least one pixel: a width of 1.5 at scale 1 gives 6 quarters, but at scale 0.5 the 0.75
    // pixels are raised to 1, giving 4. kMaxHalo caps the result.
    return std::clamp(int(std::lround(std::max(1.0f, t.outlineWidth * k) * 4.0f)), 1, FontLibrary::kMaxHalo);
}

} // namespace

uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The number of continuation bytes, or -1 for a byte that cannot lead a sequence.
    int n = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (n < 0 || i + size_t(n) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    uint32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        unsigned char cc = byte(i + size_t(k));
        if ((cc & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it, so an ASCII letter after a broken
            // sequence survives.
            i += size_t(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(n) + 1;
    // Overlong forms and surrogates are not characters.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}

void LayoutText(const Text& t, float boxW, float boxH, float k) {
    Text::Layout& L = t.layoutCache();
    FontLibrary& fonts = FontLibrary::Get();
    const int halo = OutlineQuarterPixels(t, k);
    // Each setting has its own bits: MiddleCenter (4), bold (16), rich text (64) and wrapping
    // (128) make 212. The key is never negative, so the cache's initial -1 forces the first
    // layout.
    int styleKey = int(t.alignment) | int(t.fontStyle) << 4 | int(t.richText) << 6 | int(t.wordWrap) << 7 |
                   int(t.bestFit) << 8;
    if (L.sourceText == t.text && L.fontSize == t.fontSize && L.pixelScale == k && L.boxWidth == boxW &&
        L.boxHeight == boxH && L.styleKey == styleKey && L.atlasGeneration == fonts.epoch() &&
        L.lineSpacing == t.lineSpacing && L.minFontSize == t.minFontSize && L.haloQuarterPixels == halo)
        return;
    L.haloQuarterPixels = halo;
    L.sourceText = t.text;
    L.fontSize = t.fontSize;
    L.pixelScale = k;
    L.boxWidth = boxW;
    L.boxHeight = boxH;
    L.styleKey = styleKey;
    // Taken before glyphs are fetched, so if the epoch moves during this layout, the next call
    // lays out again.
    L.atlasGeneration = fonts.epoch();
    L.lineSpacing = t.lineSpacing;
    L.minFontSize = t.minFontSize;
    L.quads.clear();
    L.haloQuads.clear();
    L.width = L.height = 0;

    auto& chars = Chars();
    auto& lines = Lines();
    Decode(t, chars);

    float size = t.fontSize;
    int px = 0;
    FontMetrics m;
    float lineAdvance = 0, total = 0, widest = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        px = std::max(1, int(std::lround(size * k)));
        m = fonts.Metrics(px, t.fontStyle == FontStyle::Bold);
        for (auto& c : chars) {
            c.glyph = c.cp == '\n' ? nullptr : &fonts.Glyph(c.cp, px, c.bold);
            c.advance = c.glyph ? c.glyph->advance : 0;
        }
        Wrap(chars, boxW, t.wordWrap, lines);
        // A whole-pixel advance keeps later baselines on whole pixels once the first is.
        lineAdvance = std::round(m.lineHeight * t.lineSpacing);
        // Three lines with advance 30, ascender 20 and descender 6 take 2 × 30 + 26 = 86 pixels.
        total = lineAdvance * float(lines.size() - 1) + m.ascender + m.descender;
        widest = 0;
        for (auto& l : lines)
            widest = std::max(widest, l.width);
        // Width is tested only without wrapping, since wrapping deals with it by cutting lines.
        bool fits = total <= boxH + 0.5f && (t.wordWrap || widest <= boxW + 0.5f);
        if (!t.bestFit || fits || size <= t.minFontSize) break;
        // Shrinks by 6 percent but at least one unit: 28 goes to 26.32, and 12 to 11. The minimum
        // size still gets its own pass, and is kept whether or not the text fits.
        size = std::max(t.minFontSize, size - std::max(1.0f, size * 0.06f));
    }
    L.usedFontSize = size;
    L.width = widest;
    L.height = total;

    // The anchors run in rows of three, so MiddleRight (5) gives row 1, column 2.
    int vert = int(t.alignment) / 3, horz = int(t.alignment) % 3;
    float top = vert == 0 ? 0 : (vert == 1 ? (boxH - total) * 0.5f : boxH - total);
    // Whole-pixel baselines and pen positions keep hinted glyphs sharp.
    float baseline = std::round(top + m.ascender);
    for (auto& l : lines) {
        float x = horz == 0 ? 0 : (horz == 1 ? (boxW - l.width) * 0.5f : boxW - l.width);
        x = std::round(x);
        for (size_t i = l.begin; i < l.end; ++i) {
            const Char& c = chars[i];
            if (c.glyph && c.glyph->page >= 0) {
                const GlyphInfo& g = *c.glyph;
                float gx = std::round(x) + float(g.left);
                float gy = baseline - float(g.top);
                L.quads.push_back({gx, gy, gx + float(g.width), gy + float(g.height), g.u0, g.v0, g.u1, g.v1,
                                   g.page, c.color});
                if (halo > 0) {
                    const GlyphInfo& o = fonts.Halo(c.cp, px, c.bold, halo);
                    float ox = std::round(x) + float(o.left), oy = baseline - float(o.top);
                    if (o.page >= 0)
                        L.haloQuads.push_back({ox, oy, ox + float(o.width), oy + float(o.height), o.u0, o.v0,
                                               o.u1, o.v1, o.page, c.color});
                }
            }
            // Glyphs without a page still move the pen. The pen keeps any fraction, as only drawn
            // positions are rounded, so rounding errors do not add up along the line.
            x += c.advance;
        }
        baseline += lineAdvance;
    }
}

} // namespace pf
