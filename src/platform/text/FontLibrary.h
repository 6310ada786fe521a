#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace pf {

/// Where one rasterised glyph sits in the atlas and how it is placed on the baseline (pixels).
struct GlyphInfo {
    int page = -1; ///< atlas page, -1 when the glyph has no pixels (space) or is missing
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
    int left = 0, top = 0; ///< bitmap offset from the pen: right of it, above the baseline
    float advance = 0;
    bool missing = false; ///< no face has this character
};

struct FontMetrics {
    float ascender = 0;   ///< above the baseline, pixels
    float descender = 0;  ///< below the baseline, pixels (positive)
    float lineHeight = 0; ///< baseline to baseline
};

/// The interface fonts and their glyph atlas: DejaVu Sans (regular and bold) first, WenQuanYi
/// Micro Hei for the characters DejaVu lacks (Chinese, Hangul). Font files are found in
/// $ZORVEX_FONT_DIR when set, else through fontconfig, else at the Debian paths. Glyphs are
/// rasterised on first use at the requested pixel size into one-byte coverage pages
/// (UiImageFormat::Coverage8) 1024 wide, which grow by 128 rows as their shelves need, up to 1024;
/// a full page opens the next. A page that grows moves its glyphs' `v` and changes `epoch`.
/// Without any font file it logs once and draws nothing.
class FontLibrary {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kPageRows = 128; ///< a page grows by this many rows at a time
    static constexpr int kMaxHalo = 63;   ///< quarter pixels

    static FontLibrary& Get();
    ~FontLibrary();

    /// Whether a regular face was loaded.
    bool available();
    const GlyphInfo& Glyph(uint32_t codepoint, int pixelSize, bool bold);
    /// The glyph's coverage grown by `quarterPixels` / 4 pixels all round (1..63; 0 is the glyph
    /// itself): one quad draws a text's outline, where stamping the glyph in eight directions
    /// would blend eight times the pixels.
    const GlyphInfo& Halo(uint32_t codepoint, int pixelSize, bool bold, int quarterPixels);
    FontMetrics Metrics(int pixelSize, bool bold);

    int pageCount() const { return int(_pages.size()); }
    const UiImage* Page(int i) const { return _pages[size_t(i)].get(); }
    /// Changes when the atlas is cleared or a page grows, so cached layouts know their coordinates
    /// are stale.
    uint32_t epoch() const { return _epoch; }
    /// Drops every glyph and page (the next use rasterises again).
    void Clear();
    /// Clear, and closes the fallback face until a character needs it again: a screen that showed
    /// a few Chinese or Korean glyphs leaves megabytes of the CJK font's file resident otherwise.
    /// For a scene switch, where the new screen's texts are rasterised anyway.
    void Trim();
    /// The files in use (empty when a face is missing).
    const std::string& regularPath() const { return _paths[0]; }
    const std::string& boldPath() const { return _paths[1]; }
    const std::string& fallbackPath() const { return _paths[2]; }

private:
    FontLibrary() = default;
    void Load();
    void* Fallback(); // FT_Face, opened on first need
    void Place(GlyphInfo& g, const unsigned char* bitmap, int w, int h, int pitch);
    void GrowPage(int rows);

    bool _loaded = false;
    void* _ft = nullptr;  // FT_Library
    void* _faces[3] = {}; // FT_Face: regular, bold, fallback (opened on first need)
    int _faceSize[3] = {0, 0, 0};
    std::string _paths[3];
    std::unordered_map<uint64_t, GlyphInfo> _glyphs;
    std::unordered_map<uint32_t, bool> _warnedMissing;
    std::vector<std::unique_ptr<UiImage>> _pages;
    int _cursorX = 0, _cursorY = 0, _shelfHeight = 0;
    uint32_t _epoch = 1;
    uint32_t _revision = 0;
};

} // namespace pf
