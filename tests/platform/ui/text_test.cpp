/*
 * Checks text from markup to texels: how tags split into styled spans, how a Text component
 * becomes positioned glyph quads, and how glyph coverage is stored in font pages. Layout tests
 * build a scene with a Text, set its fields, call LayoutText and read layoutCache(), so a changed
 * field is seen after the next LayoutText. Glyphs come from one FontLibrary shared by the tests,
 * so those that need a fresh page call Clear first. Values to be compared across a Clear or Trim
 * are copied beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiDrawList.h"

namespace {

using namespace pf;

// The defaulted comparison covers all four fields, so a span without a colour must carry rgb 0 to
// equal the expected one.
struct Span {
    std::string text;
    bool hasColor;
    uint32_t rgb;
    bool bold;
    bool operator==(const Span&) const = default;
};

// Gathers the callback's spans in order into one list, so a missing, extra or reordered span fails
// the comparison just as a wrong style does.
std::vector<Span> Spans(std::string_view s) {
    std::vector<Span> out;
    ForEachRichSpan(s, [&](std::string_view t, const RichStyle& st) {
        // Channels are floats from 0 to 1, so 0xC9 arrives as about 201/255; rounding restores 201
        // where truncation could give 200. #FFC940 packs as 255 << 16 | 201 << 8 | 64. Alpha is
        // left out, which is why the eight-digit colour below is expected as plain 0x00FF00.
        uint32_t rgb = st.hasColor ? uint32_t(std::lround(st.color.r * 255)) << 16 |
                                         uint32_t(std::lround(st.color.g * 255)) << 8 |
                                         uint32_t(std::lround(st.color.b * 255))
                                   : 0;
        out.push_back({std::string(t), st.hasColor, rgb, st.bold});
    });
    return out;
}

struct RichCase {
    const char* input;
    std::vector<Span> spans;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, SplitsIntoStyledSpans) {
    EXPECT_EQ(Spans(GetParam().input), GetParam().spans);
}

// The five-digit #12345 is no valid colour, so its opener is text, the closer after it has nothing
// to close, and the whole input stays one span. An opener that is never closed still colours
// everything up to the end of the string.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextTest,
    ::testing::Values(
        RichCase{"Coins: <color=#FFC940>1 250</color>!",
                 {{"Coins: ", false, 0, false}, {"1 250", true, 0xFFC940, false}, {"!", false, 0, false}}},
        // Nested: the inner colour wins and the outer one comes back after it closes.
        RichCase{"<color=#FF0000>a<color=#00FF00>b</color>c</color>",
                 {{"a", true, 0xFF0000, false}, {"b", true, 0x00FF00, false}, {"c", true, 0xFF0000, false}}},
        RichCase{"<b>Bold <color=#0000ff>blue</color></b>",
                 {{"Bold ", false, 0, true}, {"blue", true, 0x0000FF, true}}},
        // Malformed or unknown tags and stray closers are shown as written, never swallowed.
        RichCase{"<color=#12345>x</color>", {{"<color=#12345>x</color>", false, 0, false}}},
        RichCase{"a < b </color> <i>c</i>", {{"a < b </color> <i>c</i>", false, 0, false}}},
        RichCase{"<color=#00FF00>open", {{"open", true, 0x00FF00, false}}},
        RichCase{"<color=#00FF0080>half</color>", {{"half", true, 0x00FF00, false}}}));

class TextTest : public zxtest::UiFixture {};

TEST_F(TextTest, ColourTagsColourTheirGlyphsAndArePlainTextToThePlayer) {
    Text* t = nullptr;
    LoadScene([&](Scene& s) {
        t = MakeRect(MakeCanvas(s), "T", {0.5f, 0.5f}, {600, 60})->AddComponent<Text>();
    });
    t->text = "ab<color=#FF0000>cd</color>e";
    EXPECT_EQ(t->PlainText(), "abcde");
    LayoutText(*t, 600, 60, 1.0f);
    const auto& q = t->layoutCache().quads;
    ASSERT_EQ(q.size(), 5u);
    // Untagged glyphs keep the component's own colour, white here. Tags produce no quads, so c and
    // d sit at indices 2 and 3.
    EXPECT_EQ(q[1].color, Color::White());
    EXPECT_EQ(q[2].color, Color::Red());
    EXPECT_EQ(q[3].color, Color::Red());
    EXPECT_EQ(q[4].color, Color::White());
    for (size_t i = 1; i < q.size(); ++i)
        EXPECT_GT(q[i].x0, q[i - 1].x0) << "glyphs advance left to right";

    t->richText = false;
    LayoutText(*t, 600, 60, 1.0f);
    // With markup off every character is drawn: 2 for ab, 15 for the opening tag, 2 for cd, 8 for
    // the closing tag and 1 for e make 28. The text itself did not change, so this also shows that
    // toggling richText alone renews the cached layout.
    EXPECT_EQ(t->layoutCache().quads.size(), 28u); // tags shown as written
}

TEST_F(TextTest, EveryScriptOfTheElevenLanguagesHasGlyphs) {
    // Must exist before the first lookup, so that anything logged while faces are opened or glyphs
    // are made is caught by the check at the end.
    LogCapture captured;
    FontLibrary& fonts = FontLibrary::Get();
    ASSERT_TRUE(fonts.available()) << "no interface font on this machine";
    const char* samples = "Año ăâîșț ĂÂÎȘȚ ğıİşçöü Größe ação prêt più Гонка 准备比赛 준비됐나요";
    std::string_view s = samples;
    // The loop has no step of its own: DecodeUtf8 moves i past the bytes it consumed, one for 'A'
    // and three for a Chinese character.
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = DecodeUtf8(s, i);
        if (cp == ' ') continue;
        EXPECT_FALSE(fonts.Glyph(cp, 24, false).missing) << "U+" << std::hex << cp;
        EXPECT_GE(fonts.Glyph(cp, 24, false).page, 0);
    }
    EXPECT_TRUE(captured.Entries().empty());
}

// A scene switch trims the atlas and closes the CJK face; the next Chinese or Korean text opens it
// again and draws the same glyphs.
TEST_F(TextTest, TrimmedFontsDrawTheSameGlyphsAgain) {
    FontLibrary& fonts = FontLibrary::Get();
    ASSERT_TRUE(fonts.available()) << "no interface font on this machine";
    const uint32_t samples[] = {0x51C6 /* 准 */, 0xC900 /* 준 */, 'W'};
    // Held by value, because Trim may drop or move the entries that Glyph returns references to.
    GlyphInfo before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = fonts.Glyph(samples[i], 24, false);
    const FontMetrics metrics = fonts.Metrics(24, false);
    const uint32_t epoch = fonts.epoch();
    // Starts after the first lookups, so the final check covers only what trimming and reopening
    // the faces log.
    LogCapture captured;
    fonts.Trim();
    EXPECT_NE(fonts.epoch(), epoch) << "cached layouts must know their glyphs moved";
    for (int i = 0; i < 3; ++i) {
        // Size and advance must match the earlier copies. Texture coordinates are not compared,
        // since a glyph may land elsewhere in the atlas after a trim.
        const GlyphInfo& g = fonts.Glyph(samples[i], 24, false);
        EXPECT_FALSE(g.missing) << i;
        EXPECT_GE(g.page, 0) << i;
        EXPECT_EQ(g.width, before[i].width) << i;
        EXPECT_EQ(g.height, before[i].height) << i;
        EXPECT_EQ(g.advance, before[i].advance) << i;
    }
    EXPECT_EQ(fonts.Metrics(24, false).lineHeight, metrics.lineHeight);
    EXPECT_FALSE(fonts.fallbackPath().empty());
    EXPECT_TRUE(captured.Entries().empty());
}

TEST_F(TextTest, GlyphPagesHoldOneCoverageBytePerTexelAndNeverRepeatAVersion) {
    FontLibrary& fonts = FontLibrary::Get();
    ASSERT_TRUE(fonts.available()) << "no interface font on this machine";
    fonts.Clear();
    const GlyphInfo w = fonts.Glyph('W', 40, true);
    ASSERT_GE(w.page, 0);
    uint32_t before = fonts.Page(w.page)->version;
    for (char c : std::string("MQg@"))
        fonts.Glyph(uint32_t(c), 40, true); // neighbours on the shelf
    // w is a copy whose v0 is a fraction of the page height at the time it was made, so the
    // conversion to texels below holds only while the neighbours leave that height unchanged.
    const UiImage& page = *fonts.Page(w.page);
    EXPECT_NE(page.version, before) << "a new glyph must reach the texture";
    ASSERT_EQ(page.format, UiImageFormat::Coverage8);
    ASSERT_EQ(page.pixels.size(), size_t(page.width) * size_t(page.height));

    // The glyph's coverage fills its rectangle and the padding ring around it stays empty, so
    // filtering at its edges never pulls in a neighbour.
    int x0 = int(std::lround(w.u0 * float(page.width))), y0 = int(std::lround(w.v0 * float(page.height)));
    // The scan below starts one texel left of and above the glyph; at position 0 it would index
    // outside the page.
    ASSERT_GE(x0, 1);
    ASSERT_GE(y0, 1);
    int solid = 0, ring = 0;
    // Both loops run one texel past the glyph on each side. A glyph at x0 = 1 that is 30 wide
    // fills columns 1 to 30, and columns 0 and 31 belong to the ring.
    for (int y = y0 - 1; y <= y0 + w.height; ++y)
        for (int x = x0 - 1; x <= x0 + w.width; ++x) {
            uint8_t v = page.pixels[size_t(y) * size_t(page.width) + size_t(x)];
            bool inside = x >= x0 && x < x0 + w.width && y >= y0 && y < y0 + w.height;
            if (inside)
                solid += v == 255;
            else
                ring += v;
        }
    // Full-coverage texels must average more than two per row, which a blank or merely faint glyph
    // can't reach. The ring is a sum of coverage, so a single non-zero byte there fails.
    EXPECT_GT(solid, 2 * w.height) << "the four stems of a bold W are solid";
    EXPECT_EQ(ring, 0);

    // A page opened after a clear may sit where a freed one was; its version must still be new.
    uint32_t last = page.version;
    // The last version had to be read before this call, as the page reference may not outlive it.
    fonts.Clear();
    const GlyphInfo again = fonts.Glyph('W', 40, true);
    ASSERT_GE(again.page, 0);
    EXPECT_GT(fonts.Page(again.page)->version, last);
}

// Big glyphs enough for three shelves: they grow a fresh page past its first rows.
const char* const kThreeShelves = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

TEST_F(TextTest, AGlyphPageHoldsTheRowsItsShelvesReachAndItsGlyphsKeepTheirTexelsAsItGrows) {
    FontLibrary& fonts = FontLibrary::Get();
    ASSERT_TRUE(fonts.available()) << "no interface font on this machine";
    fonts.Clear();
    const GlyphInfo& w = fonts.Glyph('W', 40, true);
    ASSERT_EQ(w.page, 0);
    // The reference is kept across the growth below, so height and pixels read through it later
    // are those of the grown page.
    const UiImage& page = *fonts.Page(0);
    EXPECT_EQ(page.height, FontLibrary::kPageRows) << "one shelf needs one step of rows";
    // Copies a glyph's rectangle out of the page, using the page height at the time of the call.
    // When a page grows from 128 to 256 rows, a glyph at row 64 goes from v0 0.5 to 0.25 and still
    // resolves to row 64, provided its coordinates were renewed too.
    auto texels = [&](const GlyphInfo& g) {
        const int x0 = int(std::lround(g.u0 * float(page.width))),
                  y0 = int(std::lround(g.v0 * float(page.height)));
        EXPECT_EQ(int(std::lround(g.v1 * float(page.height))) - y0, g.height);
        std::vector<uint8_t> out;
        for (int y = y0; y < y0 + g.height; ++y)
            for (int x = x0; x < x0 + g.width; ++x)
                out.push_back(page.pixels[size_t(y) * size_t(page.width) + size_t(x)]);
        return out;
    };
    const std::vector<uint8_t> before = texels(w);
    const uint32_t epoch = fonts.epoch();
    for (const char* c = kThreeShelves; *c; ++c)
        fonts.Glyph(uint32_t(*c), 120, true);
    // Everything has to fit on one page, or the checks below would not prove that this page grew.
    ASSERT_EQ(fonts.pageCount(), 1);
    EXPECT_GT(page.height, FontLibrary::kPageRows);
    EXPECT_LT(page.height, FontLibrary::kPageSize);
    EXPECT_EQ(page.height % FontLibrary::kPageRows, 0);
    EXPECT_EQ(page.pixels.size(), size_t(page.width) * size_t(page.height));
    EXPECT_NE(fonts.epoch(), epoch) << "layouts holding the old rows must be made again";
    // The glyph is looked up again because its v coordinates must match the new height; its texels
    // have to be the same as before the growth.
    EXPECT_EQ(texels(fonts.Glyph('W', 40, true)), before);
}

TEST_F(TextTest, TextsListedBeforeTheirPageGrowsAreListedAgainWithTheirNewRows) {
    FontLibrary& fonts = FontLibrary::Get();
    ASSERT_TRUE(fonts.available()) << "no interface font on this machine";
    LoadScene([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        auto* small = MakeRect(canvas, "Small", {0.5f, 0.5f}, {200, 60}, {0, 200})->AddComponent<Text>();
        small->fontSize = 40;
        small->text = "W";
        auto* big = MakeRect(canvas, "Big", {0.5f, 0.5f}, {1200, 400})->AddComponent<Text>();
        big->fontSize = 120;
        big->wordWrap = true;
        big->text = kThreeShelves;
    });
    // Comes after the scene is loaded, so the page starts small and grows during the first
    // listing, after the small text has already been listed.
    fonts.Clear();
    UiDrawList first, again;
    GetUiDrawSource()(first, 1280, 720);
    ASSERT_GT(fonts.Page(0)->height, FontLibrary::kPageRows) << "the big text grew the page";
    // Nothing new is needed in this pass, so its coordinates serve as the reference. A small text
    // left with coordinates for the old height would show a different v in the first list.
    GetUiDrawSource()(again, 1280, 720);
    ASSERT_EQ(first.vertices.size(), again.vertices.size());
    ASSERT_FALSE(first.vertices.empty());
    for (size_t i = 0; i < first.vertices.size(); ++i)
        ASSERT_FLOAT_EQ(first.vertices[i].v, again.vertices[i].v) << "vertex " << i;
}

TEST_F(TextTest, AnOutlineIsOneGrownGlyphPerGlyphCoveringTheGlyphAndARingAroundIt) {
    FontLibrary& fonts = FontLibrary::Get();
    ASSERT_TRUE(fonts.available()) << "no interface font on this machine";
    Text* t = nullptr;
    LoadScene([&](Scene& s) {
        t = MakeRect(MakeCanvas(s), "T", {0.5f, 0.5f}, {300, 60})->AddComponent<Text>();
    });
    t->fontSize = 32;
    t->text = "l o";
    LayoutText(*t, 300, 60, 1.0f);
    EXPECT_TRUE(t->layoutCache().haloQuads.empty()) << "no outline asked for";

    t->outline = true;
    t->outlineWidth = 2.0f;
    LayoutText(*t, 300, 60, 1.0f);
    const auto& glyphs = t->layoutCache().quads;
    const auto& halos = t->layoutCache().haloQuads;
    ASSERT_EQ(halos.size(), glyphs.size()) << "one outline quad per drawn glyph (none for the space)";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The outline quad is the glyph quad pushed outward by the outline width; the left and
        // bottom edges are checked here.
        EXPECT_FLOAT_EQ(halos[i].x0, glyphs[i].x0 - 2);
        EXPECT_FLOAT_EQ(halos[i].y1, glyphs[i].y1 + 2);
    }
    // A wider outline lays the text out again.
    t->outlineWidth = 3.0f;
    LayoutText(*t, 300, 60, 1.0f);
    EXPECT_FLOAT_EQ(t->layoutCache().haloQuads.at(0).x0, t->layoutCache().quads.at(0).x0 - 3);

    // The grown coverage holds every inked texel of the glyph and reaches two pixels past it.
    const GlyphInfo& l = fonts.Glyph('l', 32, false);
    // A last argument of 8 grows the glyph by two pixels on each side, hence the width + 4 below.
    // With 0 there is nothing to grow and the plain glyph itself is returned.
    const GlyphInfo& halo = fonts.Halo('l', 32, false, 8);
    EXPECT_EQ(&fonts.Halo('l', 32, false, 8), &halo) << "grown once, then cached";
    EXPECT_EQ(&fonts.Halo('l', 32, false, 0), &l);
    ASSERT_GE(l.page, 0);
    ASSERT_GE(halo.page, 0);
    ASSERT_EQ(halo.width, l.width + 4);
    // Reads coverage at a position relative to the glyph's own corner. Positions outside its
    // rectangle count as 0, so callers may probe past the edges.
    auto texel = [&](const GlyphInfo& g, int x, int y) -> int {
        if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
        const UiImage& page = *fonts.Page(g.page);
        int gx = int(std::lround(g.u0 * float(page.width))), gy = int(std::lround(g.v0 * float(page.height)));
        return page.pixels[size_t(gy + y) * size_t(page.width) + size_t(gx + x)];
    };
    // Half height crosses the stem of the l. Halo texel (x + 2, y + 2) lies over glyph texel (x,
    // y), and lost counts those where the outline covers less than the glyph it surrounds.
    int row = l.height / 2, lost = 0;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x)
            lost += texel(halo, x + 2, y + 2) < texel(l, x, y);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(texel(l, -1, row), 0);
    // A pixel beside the stem is covered; the second one out is the outline's smoothed rim.
    EXPECT_GE(texel(halo, 1, row), 200);
    // Halo column x lies over glyph column x - 2. For a glyph 4 wide the halo is 8 wide: column 1
    // is just left of the glyph, column 6 just right of it, and columns 0 and 7 are the rim.
    EXPECT_GE(texel(halo, halo.width - 2, row), 200);
    EXPECT_GT(texel(halo, 0, row), 60);
    EXPECT_LT(texel(halo, 0, row), 200);
    EXPECT_GT(texel(halo, halo.width - 1, row), 60);
}

TEST_F(TextTest, WrapsAtSpacesAndBetweenChineseCharactersAndAligns) {
    Text* t = nullptr;
    LoadScene([&](Scene& s) {
        t = MakeRect(MakeCanvas(s), "T", {0.5f, 0.5f}, {100, 400})->AddComponent<Text>();
    });
    // Counts lines from the quads' tops. Glyphs on one line differ in height, so a new line needs
    // a top more than 10 below the first glyph of the current one: tops 4, 8 and 30 make two
    // lines.
    auto lines = [&] {
        std::vector<float> tops;
        for (auto& q : t->layoutCache().quads)
            if (tops.empty() || q.y0 > tops.back() + 10) tops.push_back(q.y0);
        return tops.size();
    };
    t->fontSize = 20;
    t->text = "aaaa bbbb cccc";
    LayoutText(*t, 100, 400, 1.0f);
    EXPECT_EQ(lines(), 3u);
    EXPECT_LE(t->layoutCache().width, 100.0f);
    // There are no spaces to break at. Thirteen characters of about 20 pixels fit five to a line
    // of 100, which gives three lines, or more with a wider font.
    t->text = "准备好了吗点击油门开始比赛";
    LayoutText(*t, 100, 400, 1.0f);
    EXPECT_GE(lines(), 3u);
    EXPECT_LE(t->layoutCache().width, 100.0f);
    t->text = "one\ntwo";
    LayoutText(*t, 100, 400, 1.0f);
    EXPECT_EQ(lines(), 2u);

    // Right and bottom alignment put the text against those edges.
    t->text = "x";
    t->alignment = TextAnchor::LowerRight;
    LayoutText(*t, 100, 400, 1.0f);
    const auto& q = t->layoutCache().quads.at(0);
    // The tolerance leaves room for the blank margin a font puts beside a glyph.
    EXPECT_NEAR(q.x1, 100, 4);
    EXPECT_GT(q.y0, 350);
}

TEST_F(TextTest, BestFitShrinksUntilTheTextFitsAndMalformedUtf8IsReplaced) {
    Text* t = nullptr;
    LoadScene([&](Scene& s) {
        t = MakeRect(MakeCanvas(s), "T", {0.5f, 0.5f}, {120, 30})->AddComponent<Text>();
    });
    t->fontSize = 40;
    // Without wrapping, a smaller font is the only way to fit the width. The half pixel allowed
    // below absorbs rounding.
    t->wordWrap = false;
    t->bestFit = true;
    t->minFontSize = 8;
    t->text = "Größte Straßenjagd";
    LayoutText(*t, 120, 30, 1.0f);
    EXPECT_LT(t->layoutCache().usedFontSize, 40);
    EXPECT_LE(t->layoutCache().width, 120.5f);

    std::string bad = "a\xC3"; // a truncated two-byte sequence
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    bad += "\xFF"
           "b";
    size_t i = 0;
    std::vector<uint32_t> cps;
    while (i < bad.size())
        cps.push_back(DecodeUtf8(bad, i));
    // 0xFF can't continue the sequence begun by 0xC3, so each of the two bytes becomes its own
    // U+FFFD and the b after them survives.
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xFFFD, 0xFFFD, 'b'}));
}

} // namespace
