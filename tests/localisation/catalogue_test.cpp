/*
 * Checks the shipped localisation tables and the loader behind them. The first group reads the
 * game catalogue, or texts.tsv directly, and holds its ids, colour tags, line breaks and fixed
 * wordings to expected values. The second feeds small hand-written tables to the loader and
 * watches what is kept, what falls back and what is logged. A LogCapture has to exist before the
 * load it watches. Ids that are looked up and dereferenced directly must have a row, because Text
 * gives null for an unknown one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "localisation/XLanguage.h"
#include "localisation/XTextCatalogue.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace {

// The shared catalogue holds the rows of texts.tsv followed by those of the interface table, so
// tests that loop over its entries cover both.
const XTextCatalogue& Game() {
    return XTextCatalogue::Game();
}

// The ids the scenes may carry; a row renamed by mistake would silently leave widgets untranslated.
const std::set<std::string> kIds = {"XA GAME PUBLISHED BY",
                                    "XAGameBy",
                                    "XBOMB Health",
                                    "XBUY",
                                    "XBackButton",
                                    "XBrake",
                                    "XCOMBO",
                                    "XCONTROLLER",
                                    "XCUSTOMIZE",
                                    "XCopyThis",
                                    "XCredits",
                                    "XDESIGNER",
                                    "XDISTANCE",
                                    "XEngineButton",
                                    "XGRAPHICS",
                                    "XGame Menu",
                                    "XGameTitle",
                                    "XHIGH",
                                    "XHIGH SPEED",
                                    "XHOW TO PLAY",
                                    "XHandling",
                                    "XKEEP ABOVE 100KM/H",
                                    "XLANGUAGE",
                                    "XLOW",
                                    "XMAIN MENU",
                                    "XMEDIUM",
                                    "XMUSIC",
                                    "XNEAR MISS",
                                    "XNeonsButton",
                                    "XNextButtonText",
                                    "XNowBuyCarText",
                                    "XONE WAY",
                                    "XOPPOSITE DIRECTION",
                                    "XOPTIONS",
                                    "XPLAY AGAIN",
                                    "XPROGRAMMING",
                                    "XPaintButton",
                                    "XPerformanceText",
                                    "XPlay",
                                    "XQuit",
                                    "XRESTART",
                                    "XRESUME",
                                    "XRace Results",
                                    "XRimsButton",
                                    "XSCORE",
                                    "XSELECT",
                                    "XSELECT GAME MODE",
                                    "XSELECT LOCATION",
                                    "XSPEED BOMB",
                                    "XSelectQualityText",
                                    "XSpeed",
                                    "XStartTutorialText",
                                    "XTIME ATTACK",
                                    "XTIME LEFT",
                                    "XTOTAL DISTANCE",
                                    "XTUTORIAL",
                                    "XTWO WAY",
                                    "XTorque",
                                    "XTutorial1Text",
                                    "XTutorial2Text",
                                    "XTutorial3Text",
                                    "XTutorial4Text",
                                    "XTutorialCompleteText",
                                    "XWRONG WAY",
                                    "XWelcome",
                                    "XYOUR SCORE",
                                    "XZorvex",
                                    "Xultra"};

// The colour tags of a text in order, with a check that they nest: "" when they do not.
std::string TagSequence(const std::string& s, bool& balanced) {
    // Walks from one '<' to the next and copies the colour tags, dropping the words between them,
    // so two languages compare equal when their tags match in colour and order. ZOR wrapped in one
    // colour gives its opening tag, then the closing tag, with balanced true. When nesting fails,
    // the tags gathered so far still come back; the verdict is in balanced alone.
    std::string seq;
    int depth = 0;
    balanced = true;
    for (size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
        // A '<' that starts neither form is passed over, so a plain less-than sign does not count
        // as a tag.
        if (s.compare(i, 8, "</color>") == 0) {
            // A closing tag that comes first takes depth to -1. A later opening tag brings it back
            // to 0, so the check after the loop would miss this.
            if (--depth < 0) balanced = false;
            seq += "</color>";
        } else if (s.compare(i, 7, "<color=") == 0) {
            size_t end = s.find('>', i);
            // Without an end there is no tag to copy, and npos must not reach the length sum
            // below.
            if (end == std::string::npos) {
                balanced = false;
                break;
            }
            ++depth;
            seq += s.substr(i, end - i + 1);
        }
    }
    if (depth != 0) balanced = false;
    return seq;
}

TEST(XTextCatalogueGame, LoadsCleanlyWithExactlyTheSceneIds) {
    // Captured before the load so that its warnings are seen. The file is loaded here instead of
    // using Game(), which also holds the interface table and so has more rows.
    pf::LogCapture log;
    auto cat = XTextCatalogue::FromFile(pf::Resources::Directory() / "localisation" / "texts.tsv");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
    std::set<std::string> ids;
    for (const auto& e : cat.Entries())
        ids.insert(e.id);
    // A set hides repeats, so the count is checked beside it. 68 is the length of kIds; both
    // change when a row is added or removed.
    EXPECT_EQ(cat.size(), 68u);
    EXPECT_EQ(ids, kIds);
}

TEST(XTextCatalogueGame, EveryEntryIsTranslatedWithItsLineBreaksAndTags) {
    for (const auto& e : Game().Entries()) {
        bool ok = true;
        // The fallback sets the pattern for each translation: its tags here and its number of line
        // breaks below.
        std::string tags = TagSequence(e.fallback, ok);
        EXPECT_TRUE(ok) << e.id << " fallback";
        auto breaks = std::count(e.fallback.begin(), e.fallback.end(), '\n');
        for (size_t l = 0; l < e.translated.size(); ++l) {
            const std::string& t = e.translated[l];
            std::string where = e.id + " in " + std::string(XLanguage::kTranslated[l]);
            // Emptiness must agree both ways: a text meant to be blank, such as XCopyThis, stays
            // blank, and a worded one may not lack its translation.
            EXPECT_EQ(t.empty(), e.fallback.empty()) << where;
            EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), breaks) << where;
            bool balanced = true;
            EXPECT_EQ(TagSequence(t, balanced), tags) << where;
            EXPECT_TRUE(balanced) << where;
            EXPECT_EQ(t.find('\t'), std::string::npos) << where;
        }
    }
}

TEST(XTextCatalogueGame, OnlyTwoEntriesHaveEnglishOfTheirOwn) {
    // The list is compared in order, so these two rows must also keep their order in the table.
    std::vector<std::string> withEnglish;
    for (const auto& e : Game().Entries())
        if (e.english) withEnglish.push_back(e.id + "=" + *e.english);
    EXPECT_EQ(withEnglish,
              (std::vector<std::string>{"XTutorialCompleteText=TUTORIAL COMPLETE!", "Xultra=ultra"}));
}

TEST(XTextCatalogueGame, TitleAndCreditsNameTheGameInEveryLanguage) {
    // The line break and the six spaces after it belong to the text; trimming the cell fails the
    // test.
    const std::string title = "<color=#0489FB>ZOR</color>\n      <color=#DFF704>VEX</color>";
    for (std::string_view lang : XLanguage::kNames) {
        EXPECT_EQ(*Game().Text("XGameTitle", lang), title) << lang;
        EXPECT_EQ(*Game().Text("XZorvex", lang), "Zorvex") << lang;
        EXPECT_NE(Game().Text("XWelcome", lang)->find("ZORVEX"), std::string::npos) << lang;
        for (const char* credit : {"XAGameBy", "XDESIGNER", "XPROGRAMMING"})
            EXPECT_NE(Game().Text(credit, lang)->find("The Zorvex team"), std::string::npos)
                << credit << " " << lang;
    }
}

// The entries whose every language is fixed by the game's design.
TEST(XTextCatalogueGame, FixedEntriesReadAsDesignedInEveryLanguage) {
    struct Row {
        const char* language;
        const char* mainMenu;
        const char* complete;
        const char* ultra;
        const char* keepAbove;
        const char* next;
    };
    // The first three rows, no language, Italian and lower-case german, read the fallback. English
    // has its own row because two of its texts differ: TUTORIAL COMPLETE! against TUTORIAL
    // COMPLETE, and ultra against ULTRA.
    const Row rows[] = {
        {"", "MAIN MENU", "TUTORIAL COMPLETE", "ULTRA", "KEEP ABOVE 100KM/H :", "NEXT"},
        {"Italian", "MAIN MENU", "TUTORIAL COMPLETE", "ULTRA", "KEEP ABOVE 100KM/H :", "NEXT"},
        {"german", "MAIN MENU", "TUTORIAL COMPLETE", "ULTRA", "KEEP ABOVE 100KM/H :", "NEXT"},
        {"English", "MAIN MENU", "TUTORIAL COMPLETE!", "ultra", "KEEP ABOVE 100KM/H :", "NEXT"},
        {"Spanish", "menú principal", "TUTORIAL COMPLETADO!", "ultra", "velocidad > 100km/h :", "SIGUIENTE"},
        {"Chinese", "主菜单", "辅导完成!", "超", "保持在100km/h以上。", "下一步"},
        {"Russian", "главное меню", "УЧЕБНИК ЗАВЕРШЕН!", "ультра", "держитесь выше 100 км/ч:", "ДАЛЕЕ"},
        {"German", "Hauptmenü", "TUTORIAL ABGESCHLOSSEN!", "extrem", "über 100km/h halten:", "NÄCHSTES"},
        {"Romanian", "meniul principal", "TUTORIAL FINALIZAT!", "ultra", "viteză peste 100km/h:", "CONTINUĂ"},
        {"Portuguese", "menu principal", "TUTORIAL COMPLETO!", "ultra",
         "manter acima de 100km/h :", "PRÓXIMO"},
        {"Korean", "메인 메뉴", "튜토리얼 완료!", "아주 높음", "100KM/H 이상으로 주행 :", "다음"},
        {"Turkish", "ana menü", "ÖĞRETİM TAMAMLANDI!", "ultra", "100 km/s'in üzerinde tutun:", "İLERİ"},
        {"French", "menu principal", "TUTORIEL TERMINÉ !", "ultra",
         "rester au-dessus de 100km/h :", "SUIVANT"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(*Game().Text("XMAIN MENU", r.language), r.mainMenu) << r.language;
        EXPECT_EQ(*Game().Text("XTutorialCompleteText", r.language), r.complete) << r.language;
        EXPECT_EQ(*Game().Text("Xultra", r.language), r.ultra) << r.language;
        EXPECT_EQ(*Game().Text("XKEEP ABOVE 100KM/H", r.language), r.keepAbove) << r.language;
        EXPECT_EQ(*Game().Text("XNextButtonText", r.language), r.next) << r.language;
    }
    EXPECT_EQ(
        *Game().Text("XPerformanceText", ""),
        "this game is designed for newer, high-end devices.\n\nif your device is older or low-end, please "
        "select \"low\" to enjoy the game with adequate performance.");
}

TEST(XTextCatalogueGame, ItalianAndUnlistedValuesReadExactlyTheTextsOfNoChoice) {
    int englishDiffers = 0;
    for (const auto& e : Game().Entries()) {
        const std::string& none = *Game().Text(e.id, "");
        // FRENCH and the space before Spanish show that a language name is matched exactly, with
        // no case folding or trimming; a near match reads the fallback.
        for (const char* other : {"Italian", "german", "FRENCH", " Spanish", "Klingon"})
            EXPECT_EQ(*Game().Text(e.id, other), none) << e.id << " in " << other;
        if (*Game().Text(e.id, "English") != none) ++englishDiffers;
    }
    // Must agree with the two entries that OnlyTwoEntriesHaveEnglishOfTheirOwn finds.
    EXPECT_EQ(englishDiffers, 2);
}

TEST(XTextCatalogueGame, UnknownIdsAndEmptyIdHaveNoText) {
    // An unknown id gives null, not an empty string, so a caller can tell a missing row from a
    // blank text.
    EXPECT_EQ(Game().Text("", "English"), nullptr);
    EXPECT_EQ(Game().Text("XNoSuchText", "German"), nullptr);
    EXPECT_EQ(Game().Text("xmain menu", "German"), nullptr); // ids are exact too
}

// ---- reading a table a translator edited ----

TEST(XTextCatalogueTsv, ColumnsAreFoundByNameAndEscapesDecoded) {
    pf::LogCapture log;
    // The table opens with a byte order mark and a comment line, uses CRLF endings, puts French
    // before id and has a blank line before its row. None of these may shift a column or cause a
    // log entry.
    auto cat = XTextCatalogue::FromTsv("\xEF\xBB\xBF# comment\r\n"
                                       "French\tid\tKorean\tfallback\tEnglish\tSpanish\tChinese\tRussian\tGer"
                                       "man\tRomanian\tPortuguese\tTurkish\r\n"
                                       "\r\n"
                                       "fr\\nx\tXA\tko\tA\\\\B\\tC\ten\tes\tzh\tru\tde\tro\tpt\ttr\r\n",
                                       "test");
    EXPECT_TRUE(log.Entries().empty());
    ASSERT_EQ(cat.size(), 1u);
    EXPECT_EQ(*cat.Text("XA", "French"), "fr\nx");
    EXPECT_EQ(*cat.Text("XA", "Korean"), "ko");
    // Italian has no column, so it reads the fallback. In the table that cell is A\\B\tC: the
    // doubled backslash decodes to one and the \t to a real tab.
    EXPECT_EQ(*cat.Text("XA", "Italian"), "A\\B\tC");
    EXPECT_EQ(*cat.Text("XA", "English"), "en");
}

TEST(XTextCatalogueTsv, GapsFallBackAndAreLogged) {
    pf::LogCapture log;
    // The header has no French column. XShort stops after its Spanish cell, so it has no German
    // cell at all, while XHole has its cells but leaves them empty. Each of these gaps reads the
    // fallback.
    auto cat = XTextCatalogue::FromTsv(
        "id\tfallback\tEnglish\tSpanish\tChinese\tRussian\tGerman\tRomanian\tPortuguese\tKorean\tTurkish\n"
        "XShort\tSHORT\t\tCORTO\n"               // cells missing at the end
        "XHole\tHOLE\t\tAGUJERO\t\t\t\t\t\t\t\n" // empty cells
        "XShort\tAGAIN\t\tOTRA\t\t\t\t\t\t\t\n"  // repeated id
        "\tNOID\n",
        "test");
    // Four rows go in and two stay: the second XShort and the row without an id are dropped.
    ASSERT_EQ(cat.size(), 2u);
    // CORTO and not OTRA shows that the first row of a repeated id wins.
    EXPECT_EQ(*cat.Text("XShort", "Spanish"), "CORTO");
    EXPECT_EQ(*cat.Text("XShort", "German"), "SHORT");
    EXPECT_EQ(*cat.Text("XShort", "French"), "SHORT"); // no French column at all
    EXPECT_EQ(*cat.Text("XHole", "Korean"), "HOLE");
    auto warned = [&](std::string_view part) {
        return std::any_of(log.Entries().begin(), log.Entries().end(),
                           [&](const auto& e) { return e.message.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(warned("no column for French"));
    EXPECT_TRUE(warned("'XShort' has no German text"));
    EXPECT_TRUE(warned("'XHole' has no Korean text"));
    EXPECT_TRUE(warned("repeated id 'XShort'"));
    EXPECT_TRUE(warned("row without an id"));
}

TEST(XTextCatalogueTsv, UnreadableTablesAreEmptyAndLogged) {
    pf::LogCapture log;
    EXPECT_EQ(XTextCatalogue::FromTsv("XA\tA\n", "test").size(), 0u); // no id/fallback header
    EXPECT_EQ(XTextCatalogue::FromTsv("", "test").size(), 0u);
    EXPECT_EQ(XTextCatalogue::FromFile("/nonexistent/texts.tsv").size(), 0u);
    // One error per table: no usable header, empty input, missing file. Counting by level ignores
    // lesser messages, but a fourth error fails.
    auto errors = std::count_if(log.Entries().begin(), log.Entries().end(),
                                [](const auto& e) { return e.level == pf::Log::Level::Error; });
    EXPECT_EQ(errors, 3);
}

} // namespace
