/*
 * Finds and opens the font files, rasterises characters on demand and packs the coverage into
 * atlas pages. Glyph and Halo look in one shared map first; on a miss they build a bitmap and hand
 * it to Place, which puts it on the current shelf, opening a page or calling GrowPage when room
 * runs out. Load runs lazily from the first query, and the fallback face is opened later still.
 * The shelf cursor always refers to the last page. Texture coordinates held elsewhere are valid
 * only while the epoch is unchanged.
 */
#include "platform/text/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define PF_HAVE_FONTCONFIG 1
#else
#define PF_HAVE_FONTCONFIG 0
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/core/Log.h"

namespace pf {

namespace {

constexpr const char* kTag = "Fonts";
// Empty texels on each side of a glyph's cell, so two neighbours are two texels apart and
// filtering does not mix them.
constexpr int kPadding = 1;
// Code point, pixel size (1..512), style and halo (quarter pixels, 0..63) in one map key.
int ClampPixelSize(int px) {
    return px < 1 ? 1 : (px > 512 ? 512 : px);
}

uint64_t GlyphKey(uint32_t cp, int px, bool bold, int halo) {
    // Bit 0 is the style, bits 1 to 10 the size, bits 11 to 16 the halo and the rest the code
    // point. Both sizes must be clamped first or they spill into the next field. Code point 65 at
    // 16 pixels, bold, halo 4 gives 8519680 + 8192 + 32 + 1 = 8527905.
    return (uint64_t(cp) << 17) | (uint64_t(halo) << 11) | (uint64_t(px) << 1) | (bold ? 1u : 0u);
}

bool Exists(const std::string& p) {
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing; a failed query counts as no file.
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Asks fontconfig for a family; only an exact family match counts, since fontconfig happily
// substitutes any font for a missing one.
std::string Match(const char* family, bool bold) {
#if !PF_HAVE_FONTCONFIG
    // The browser build carries its faces in ZORVEX_FONT_DIR; there is no font service to ask.
    (void)family;
    (void)bold;
    return {};
#else
    if (!FcInit()) return {};
    std::string found;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to be applied to the pattern before FcFontMatch, which expects a
    // completed one.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* fam = nullptr;
        FcChar8* file = nullptr;
        int weight = 0;
        if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
            FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(fam), family) == 0) {
            FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
            // A family without a bold file can still match by name, so the weight must agree as
            // well. The file string belongs to the matched pattern and is copied here before that
            // pattern is destroyed.
            if (bold == (weight >= FC_WEIGHT_BOLD)) found = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return found;
#endif
}

std::string Locate(const char* fileName, const char* family, bool bold, const char* debianPath) {
    if (const char* dir = std::getenv("ZORVEX_FONT_DIR"); dir && *dir) {
        std::string p = std::string(dir) + "/" + fileName;
        if (Exists(p)) return p;
        // A face cut down to the glyphs the game shows (the web build's) goes by its stem.
        std::string stem = std::filesystem::path(fileName).stem().string();
        // For example, wqy-microhei.ttc is also looked for as wqy-microhei-subset.ttf.
        if (std::string subset = std::string(dir) + "/" + stem + "-subset.ttf"; Exists(subset)) return subset;
        Log::Warn(kTag, std::string("ZORVEX_FONT_DIR has no ") + fileName + "; looking elsewhere");
    }
    std::string p = Match(family, bold);
    if (Exists(p)) return p;
    if (Exists(debianPath)) return debianPath;
    return {};
}

} // namespace

FontLibrary& FontLibrary::Get() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::~FontLibrary() {
    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
    // would leave these pointers dangling.
    for (void* f : _faces)
        if (f) FT_Done_Face(static_cast<FT_Face>(f));
    if (_ft) FT_Done_FreeType(static_cast<FT_Library>(_ft));
}

void FontLibrary::Load() {
    // Set before anything can fail, so a failed start is logged once and not tried again on the
    // next query.
    _loaded = true;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error(kTag, "FreeType could not start; texts will not draw");
        return;
    }
    _ft = lib;
    _paths[0] =
        Locate("DejaVuSans.ttf", "DejaVu Sans", false, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    _paths[1] = Locate("DejaVuSans-Bold.ttf", "DejaVu Sans", true,
                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    _paths[2] = Locate("wqy-microhei.ttc", "WenQuanYi Micro Hei", false,
                       "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    const char* roles[2] = {"regular face (DejaVu Sans)", "bold face (DejaVu Sans Bold)"};
    // Only the two DejaVu faces are opened here. The fallback's path is merely recorded, and
    // Fallback opens it when a character needs it.
    for (int i = 0; i < 2; ++i) {
        FT_Face face = nullptr;
        if (_paths[i].empty() || FT_New_Face(lib, _paths[i].c_str(), 0, &face) != 0) {
            Log::Warn(kTag,
                      std::string("no ") + roles[i] + (_paths[i].empty() ? " found" : " at " + _paths[i]));
            // An empty path is how the accessors report a face that is not in use.
            _paths[i].clear();
            continue;
        }
        _faces[i] = face;
    }
    if (!_faces[0] && _faces[1]) Log::Warn(kTag, "using the bold face for regular text");
    if (_paths[2].empty()) Log::Warn(kTag, "no fallback face (WenQuanYi Micro Hei) found");
}

void* FontLibrary::Fallback() {
    // Returns the open face, or null when there is no path to try or FreeType did not start.
    if (_faces[2] || _paths[2].empty() || !_ft) return _faces[2];
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(_ft), _paths[2].c_str(), 0, &face) != 0) {
        Log::Warn(kTag, "no fallback face (WenQuanYi Micro Hei) at " + _paths[2]);
        // Forgetting the path stops later calls from retrying the file and logging again.
        _paths[2].clear();
        return nullptr;
    }
    _faces[2] = face;
    // A newly opened face has no pixel size chosen yet; zero forces the next user to set it.
    _faceSize[2] = 0;
    return face;
}

bool FontLibrary::available() {
    if (!_loaded) Load();
    // The fallback is opened by this test only when both DejaVu faces are absent.
    return _faces[0] || _faces[1] || Fallback();
}

void FontLibrary::Clear() {
    // References returned earlier by Glyph and Halo dangle from here on. The revision counter and
    // the record of warned characters survive.
    _glyphs.clear();
    _pages.clear();
    _cursorX = _cursorY = _shelfHeight = 0;
    ++_epoch;
}

void FontLibrary::Trim() {
    Clear();
    if (_faces[2]) {
        FT_Done_Face(static_cast<FT_Face>(_faces[2]));
        // The path stays, so Fallback can open the face again.
        _faces[2] = nullptr;
        _faceSize[2] = 0;
    }
}

FontMetrics FontLibrary::Metrics(int px, bool bold) {
    if (!_loaded) Load();
    FontMetrics m;
    // The requested style comes first, then the other DejaVu style, then the fallback. The first
    // face that is open supplies the metrics, so the fallback is touched only when neither DejaVu
    // face loaded.
    int order[3] = {bold ? 1 : 0, bold ? 0 : 1, 2};
    for (int i : order) {
        auto* face = static_cast<FT_Face>(i == 2 ? Fallback() : _faces[i]);
        if (!face) continue;
        // The size is state of the face shared with Glyph, so _faceSize must follow each change;
        // it spares setting the same size twice.
        if (_faceSize[i] != px) {
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
            _faceSize[i] = px;
        }
        // FreeType gives these in 1/64 pixel, so 960 means 15 pixels. Its descender is negative
        // below the baseline, hence the sign change.
        m.ascender = float(face->size->metrics.ascender) / 64.0f;
        m.descender = -float(face->size->metrics.descender) / 64.0f;
        m.lineHeight = float(face->size->metrics.height) / 64.0f;
        return m;
    }
    // With no face at all, layout still gets usable proportions: 20 pixels yields 16, 4 and 24.
    m.ascender = float(px) * 0.8f;
    m.descender = float(px) * 0.2f;
    m.lineHeight = float(px) * 1.2f;
    return m;
}

const GlyphInfo& FontLibrary::Glyph(uint32_t cp, int px, bool bold) {
    if (!_loaded) Load();
    px = ClampPixelSize(px);
    uint64_t key = GlyphKey(cp, px, bold, 0);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    // The entry is stored before rasterising, so a missing character or failed load is remembered
    // too and not tried again until Clear.
    GlyphInfo& g = _glyphs[key];

    // The styled DejaVu face, then the other DejaVu face, then WenQuanYi.
    int order[3] = {bold ? 1 : 0, bold ? 0 : 1, 2};
    FT_Face face = nullptr;
    FT_UInt index = 0;
    int which = -1;
    for (int i : order) {
        auto* f = static_cast<FT_Face>(i == 2 ? Fallback() : _faces[i]);
        if (!f) continue;
        // Index 0 is FreeType's answer for a character the face lacks, so the search moves on to
        // the next face.
        if (FT_UInt gi = FT_Get_Char_Index(f, cp)) {
            face = f;
            index = gi;
            which = i;
            break;
        }
    }
    if (!face) {
        g.missing = true;
        // A missing character still moves the pen by half the size, 10 pixels at size 20, so the
        // text around it keeps its spacing.
        g.advance = float(px) * 0.5f;
        // Warned once per character, whatever the size or style; the space and control characters
        // below it stay silent.
        if (cp > 0x20 && !_warnedMissing[cp]) {
            _warnedMissing[cp] = true;
            char buf[64];
            std::snprintf(buf, sizeof buf, "no font has character U+%04X", unsigned(cp));
            Log::Warn(kTag, buf);
        }
        return g;
    }
    if (_faceSize[which] != px) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
        _faceSize[which] = px;
    }
    // Light hinting snaps stems vertically only: crisp at small sizes without distorting shapes.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        g.missing = true;
        g.advance = float(px) * 0.5f;
        return g;
    }
    FT_GlyphSlot slot = face->glyph;
    g.advance = float(slot->advance.x) / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(slot->bitmap.width);
    g.height = int(slot->bitmap.rows);
    // A space has an advance but no bitmap, so it keeps page -1. The slot's buffer is reused by
    // the next FT_Load_Glyph, and Place copies it before then.
    if (g.width > 0 && g.height > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        Place(g, slot->bitmap.buffer, g.width, g.height, slot->bitmap.pitch);
    return g;
}

const GlyphInfo& FontLibrary::Halo(uint32_t cp, int px, bool bold, int quarterPixels) {
    if (quarterPixels <= 0) return Glyph(cp, px, bold);
    // The key has six bits for the halo, so larger values must be cut to 63.
    quarterPixels = quarterPixels > kMaxHalo ? kMaxHalo : quarterPixels;
    const GlyphInfo& src = Glyph(cp, px, bold);
    // Glyph clamps its own copy of the size; the same clamp here keeps the halo's key in step with
    // the bitmap it is grown from.
    px = ClampPixelSize(px);
    uint64_t key = GlyphKey(cp, px, bold, quarterPixels);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    GlyphInfo& g = _glyphs[key]; // map nodes stay put: `src` is still valid
    // Copying the source carries over its advance, so an outline steps the pen exactly as its
    // glyph does. The page is then reset, since the halo has no place of its own yet.
    g = src;
    g.page = -1;
    if (src.page < 0) return g;
    const float radius = float(quarterPixels) * 0.25f;
    // Six quarter pixels make a radius of 1.5 and a reach of 2, so the bitmap gains 4 pixels in
    // width and height.
    const int reach = int(std::ceil(radius));
    const int w = src.width + 2 * reach, h = src.height + 2 * reach;
    const UiImage& from = *_pages[size_t(src.page)];
    // Multiplying by the page size and rounding recovers the whole texel where the source bitmap
    // starts. This must be read before Place, which may grow the page.
    const int sx = int(std::lround(src.u0 * float(from.width))),
              sy = int(std::lround(src.v0 * float(from.height)));
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= src.width || y >= src.height) return 0;
        return from.pixels[size_t(sy + y) * size_t(from.width) + size_t(sx + x)];
    };
    // Grey-scale dilation by a disc whose rim is smoothed over a pixel.
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> disc;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // At radius 1.5 a neighbour 1 pixel away weighs 1, a diagonal one at 1.414 about 0.59,
            // and one at distance 2 weighs 0 and is dropped.
            float weight = std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0.0f) disc.push_back({dx, dy, weight});
        }
    std::vector<unsigned char> grown(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Taking the strongest tap rather than a sum keeps the result within 0 to 255.
            float best = 0.0f;
            for (const Tap& t : disc)
                best = std::max(best, t.weight * float(at(x - reach + t.dx, y - reach + t.dy)));
            grown[size_t(y) * size_t(w) + size_t(x)] = static_cast<unsigned char>(std::lround(best));
        }
    // The origin moves left and up by the reach, which keeps the halo centred on its glyph; top is
    // measured upwards, so it increases.
    g.left = src.left - reach;
    g.top = src.top + reach;
    g.width = w;
    g.height = h;
    Place(g, grown.data(), w, h, w);
    return g;
}

// A race's texts fill some 400 of a page's 1024 rows, so a page holds only the rows its shelves
// reach, a step at a time, and its texture no more either. The glyphs already on it keep their
// texels; their rows are fractions of a taller page now, and the layouts that hold them are stale.
void FontLibrary::GrowPage(int rows) {
    UiImage& img = *_pages.back();
    const int before = img.height;
    // Rounds up to a whole step: 130 rows become 256.
    const int after = std::min(kPageSize, (rows + kPageRows - 1) / kPageRows * kPageRows);
    // The width never changes, so added rows go at the end of the buffer and existing texels keep
    // their offsets.
    img.pixels.resize(size_t(img.width) * size_t(after), 0);
    img.height = after;
    const int page = int(_pages.size()) - 1;
    if (before > 0) {
        for (auto& [key, glyph] : _glyphs)
            if (glyph.page == page) {
                // Back to a whole row, then over the new height: row 64 goes from 0.5 of 128 rows
                // to 0.25 of 256. The glyph being placed still has page -1 and is skipped.
                glyph.v0 = float(std::lround(glyph.v0 * float(before))) / float(after);
                glyph.v1 = float(std::lround(glyph.v1 * float(before))) / float(after);
            }
        ++_epoch;
    }
}

void FontLibrary::Place(GlyphInfo& g, const unsigned char* bitmap, int w, int h, int pitch) {
    // A bitmap too large for a page is left unplaced: its page stays -1 while its advance remains
    // usable.
    if (w + 2 * kPadding > kPageSize || h + 2 * kPadding > kPageSize) return;
    // No room to the right, so a new shelf starts below the tallest cell of the current one.
    if (_pages.empty() || _cursorX + w + 2 * kPadding > kPageSize) {
        _cursorX = 0;
        _cursorY += _shelfHeight;
        _shelfHeight = 0;
    }
    if (_pages.empty() || _cursorY + h + 2 * kPadding > kPageSize) {
        auto page = std::make_unique<UiImage>();
        page->width = kPageSize;
        // Starts with no rows; the height check below always makes GrowPage allocate the first
        // ones.
        page->height = 0;
        // Coverage only: the texture samples as white, so filtering at glyph edges never pulls in black.
        page->format = UiImageFormat::Coverage8;
        _pages.push_back(std::move(page));
        _cursorX = _cursorY = _shelfHeight = 0;
    }
    // Growth must come before the texture coordinates are computed, as they are fractions of the
    // final height.
    if (_cursorY + h + 2 * kPadding > _pages.back()->height) GrowPage(_cursorY + h + 2 * kPadding);
    UiImage& img = *_pages.back();
    int x0 = _cursorX + kPadding, y0 = _cursorY + kPadding;
    for (int y = 0; y < h; ++y) {
        // Source rows are pitch bytes apart, which can exceed the width, so they are copied one by
        // one.
        const unsigned char* row = bitmap + y * pitch;
        std::memcpy(img.pixels.data() + size_t(y0 + y) * size_t(img.width) + size_t(x0), row, size_t(w));
    }
    // Never repeats, even across Clear(): a new page may reuse a freed one's address, and the
    // renderer must not take it for the texture it already holds.
    img.version = ++_revision;
    g.page = int(_pages.size()) - 1;
    g.u0 = float(x0) / kPageSize;
    g.v0 = float(y0) / float(img.height);
    g.u1 = float(x0 + w) / kPageSize;
    g.v1 = float(y0 + h) / float(img.height);
    _cursorX += w + 2 * kPadding;
    if (h + 2 * kPadding > _shelfHeight) _shelfHeight = h + 2 * kPadding;
}

} // namespace pf
