#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/ui/Graphic.h"

namespace pf {

/// Where the lines of a text sit in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold };

/// A UTF-8 text drawn with the interface fonts (DejaVu Sans, WenQuanYi Micro Hei for Chinese and
/// Hangul). "\n" breaks a line; long lines wrap at word boundaries (or between CJK characters) when
/// `wordWrap` is on. With `richText`, `<color=#RRGGBB>…</color>` (also #RRGGBBAA) colours a span and
/// `<b>…</b>` switches to the bold face; other tags are drawn as they stand.
/// Glyphs are rasterised at the final pixel size (font size × canvas scale).
class Text final : public Graphic {
    PF_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    /// What is shown. Assign freely; the layout is redone when it changes.
    std::string text;
    void SetText(std::string value) { text = std::move(value); }

    /// Em size in canvas units.
    float fontSize = 28.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wordWrap = true;
    /// Line advance as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    /// Shrinks the size (down to `minFontSize`) until the text fits its rectangle.
    bool bestFit = false;
    float minFontSize = 10.0f;
    /// A one-pixel-ish outline around every glyph for contrast over busy backgrounds.
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.85f};
    float outlineWidth = 1.5f; ///< canvas units
    /// A drop shadow offset by `shadowOffset` (canvas units, y up: {2, -2} is down and right).
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vector2 shadowOffset{2.0f, -2.0f};

    /// The text without rich-text tags: what a player reads.
    std::string PlainText() const;
    /// Size of the laid-out text in canvas units at the current layout (after best fit).
    Vector2 preferredSize() const;

    void Reflect(Reflector& r) override;

    // ---- layout cache, filled by the interface renderer (not saved) ----
    struct Quad {
        float x0, y0, x1, y1; ///< pixels relative to the rectangle's top left, y down
        float u0, v0, u1, v1;
        int page;    ///< glyph atlas page
        Color color; ///< span colour before the graphic's colour and tint
    };
    struct Layout {
        std::string sourceText;
        float fontSize = -1, pixelScale = -1, boxWidth = -1, boxHeight = -1;
        int styleKey = -1;
        float lineSpacing = -1, minFontSize = -1;
        std::vector<Quad> quads;
        std::vector<Quad> haloQuads; ///< the outline: each glyph grown by `haloQuarterPixels` / 4
        int haloQuarterPixels = -1;
        float width = 0, height = 0; ///< pixels
        float usedFontSize = 0;
        uint32_t atlasGeneration = 0;
    };
    Layout& layoutCache() const { return _layout; }

private:
    mutable Layout _layout;
};

} // namespace pf
