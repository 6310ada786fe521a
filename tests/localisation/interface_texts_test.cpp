/*
 * Checks the second text table, interface_texts.tsv, against the first and against the captions
 * the game's layouts use. Some tests load the two files and compare their rows with each other and
 * with the joined game catalogue, and one joins two small tables to see how a clash of ids is
 * settled. The last scans the source tree for caption ids, through StringLiterals and LayoutIds,
 * and looks each one up, so a caption added to a layout without a row fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "localisation/XLanguage.h"
#include "localisation/XTextCatalogue.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

fs::path Table(const char* name) {
    return pf::Resources::Directory() / "localisation" / name;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The string literals of a C++ source, comments and character literals skipped.
std::vector<std::string> StringLiterals(const std::string& src) {
    std::vector<std::string> out;
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            // The search starts two characters on, so the star of the opening sign cannot also
            // close the comment.
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '\'' || c == '"') {
            std::string lit;
            for (++i; i < src.size() && src[i] != c; ++i) {
                // A backslash and the character after it are taken as a pair, so an escaped quote
                // does not end the literal. Escapes stay undecoded: a\"b is kept as a, backslash,
                // quote, b.
                if (src[i] == '\\' && i + 1 < src.size()) lit.push_back(src[i++]);
                lit.push_back(src[i]);
            }
            // Character literals are read through the same loop but dropped; if they were not read
            // at all, the quote mark in '"' would open a string.
            if (c == '"') out.push_back(std::move(lit));
        }
    }
    return out;
}

// The caption ids the game's layouts hand to XTexterR5. Ids flow through helper arguments and
// tables, so the scan takes every "X..." literal of a file that builds captions (it includes the
// texter or the race-screen kit) and leaves out the names of component operations those files
// also pass around ("XSelectEnglish"): literals that name a function declared somewhere in src.
std::set<std::string> LayoutIds(const fs::path& srcDir) {
    std::vector<std::string> headers;
    std::set<std::string> candidates;
    for (const auto& f : fs::recursive_directory_iterator(srcDir)) {
        if (!f.is_regular_file()) continue;
        const auto ext = f.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string text = ReadFile(f.path());
        // Headers are gathered before the folder filter below, so operations declared in platform
        // or localisation headers are still recognised.
        if (ext == ".h") headers.push_back(text);
        const std::string rel = fs::relative(f.path(), srcDir).generic_string();
        if (rel.starts_with("platform/") || rel.starts_with("localisation/")) continue;
        if (text.find("\"localisation/XTexterR5.h\"") == std::string::npos &&
            text.find("\"content/race_ui/RaceUiKit.h\"") == std::string::npos)
            continue;
        for (std::string& lit : StringLiterals(text))
            if (lit.size() > 1 && lit[0] == 'X') candidates.insert(std::move(lit));
    }
    std::set<std::string> ids;
    for (const std::string& c : candidates) {
        // A literal with a space or slash, such as XDRAW DISTANCE, cannot name a function, so it
        // is kept as an id without a search.
        const bool identifier = std::all_of(c.begin(), c.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
        });
        bool operation = false;
        if (identifier) {
            // Here c holds only letters, digits and underscores, so it can go into the pattern
            // unescaped. The word boundary keeps a longer name that ends in c from matching.
            const std::regex call("\\b" + c + "\\s*\\(");
            operation = std::any_of(headers.begin(), headers.end(),
                                    [&](const std::string& h) { return std::regex_search(h, call); });
        }
        if (!operation) ids.insert(c);
    }
    return ids;
}

TEST(InterfaceTexts, SecondTableIsCompleteAndSharesNoIdWithTheFirst) {
    pf::LogCapture log;
    const auto first = XTextCatalogue::FromFile(Table("texts.tsv"));
    const auto second = XTextCatalogue::FromFile(Table("interface_texts.tsv"));
    // The loader logs every missing cell, empty translation and repeated id.
    for (const auto& e : log.Entries())
        ADD_FAILURE() << e.message;
    ASSERT_GT(second.size(), 0u);
    for (const auto& e : second.Entries()) {
        EXPECT_FALSE(e.fallback.empty()) << e.id;
        EXPECT_FALSE(e.english) << e.id << ": English reads the fallback in this table";
        // The joined catalogue keeps the earlier row of an id, so the texts of a repeated one here
        // would be lost.
        EXPECT_EQ(first.Find(e.id), nullptr) << e.id << " is in both tables";
        for (size_t l = 0; l < e.translated.size(); ++l) {
            const std::string& t = e.translated[l];
            const std::string where = e.id + " in " + std::string(XLanguage::kTranslated[l]);
            EXPECT_FALSE(t.empty()) << where;
            EXPECT_EQ(t.find_first_of("<>\n\t"), std::string::npos)
                << where << ": captions carry no tags or breaks";
        }
    }
}

TEST(InterfaceTexts, GameCatalogueHoldsBothTablesInOrder) {
    const auto first = XTextCatalogue::FromFile(Table("texts.tsv"));
    const auto second = XTextCatalogue::FromFile(Table("interface_texts.tsv"));
    const XTextCatalogue& game = XTextCatalogue::Game();
    // The sum holds only if no row was dropped as a clash. It is asserted because the loop below
    // indexes both tables by it.
    ASSERT_EQ(game.size(), first.size() + second.size());
    for (size_t i = 0; i < game.size(); ++i) {
        // With 68 rows in the first table, game row 67 is its last and game row 68 is row 0 of the
        // second.
        const auto& want = i < first.size() ? first.Entries()[i] : second.Entries()[i - first.size()];
        EXPECT_EQ(game.Entries()[i].id, want.id);
    }
    EXPECT_EQ(*game.Text("XDRAW DISTANCE", "German"), "SICHTWEITE");
    EXPECT_EQ(*game.Text("XTOTAL", "English"), "TOTAL");
    EXPECT_EQ(*game.Text("XTILT", "Italian"), "TILT");
    EXPECT_EQ(*game.Text("XMAIN MENU", "Romanian"), "meniul principal");
}

TEST(InterfaceTexts, AppendKeepsTheEarlierRowOfAnIdAndLogsTheClash) {
    const char* header = "id\tfallback\tEnglish\tSpanish\tChinese\tRussian\tGerman\tRomanian\tPortuguese\tKor"
                         "ean\tTurkish\tFrench\n";
    auto cat =
        XTextCatalogue::FromTsv(std::string(header) + "XA\tA\t\ta1\ta2\ta3\ta4\ta5\ta6\ta7\ta8\ta9\n", "one");
    auto more = XTextCatalogue::FromTsv(std::string(header) + "XA\tOTHER\t\to\to\to\to\to\to\to\to\to\n"
                                                              "XB\tB\t\tb1\tb2\tb3\tb4\tb5\tb6\tb7\tb8\tb9\n",
                                        "two");
    // Started after both tables are loaded, so the single entry expected below can only come from
    // Append.
    pf::LogCapture log;
    cat.Append(std::move(more), "two.tsv");
    ASSERT_EQ(cat.size(), 2u);
    // a1 comes from the earlier row; the later one would give o.
    EXPECT_EQ(*cat.Text("XA", "Spanish"), "a1");
    EXPECT_EQ(*cat.Text("XB", "French"), "b9");
    EXPECT_EQ(*cat.Text("XB", ""), "B");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, pf::Log::Level::Warning);
    EXPECT_NE(log.Entries()[0].message.find("two.tsv"), std::string::npos);
    EXPECT_NE(log.Entries()[0].message.find("'XA'"), std::string::npos);
}

TEST(InterfaceTexts, EveryCaptionIdOfTheLayoutsHasARow) {
    // The build has to define ZORVEX_SOURCE_DIR as the project's root, since the test reads the
    // sources themselves when it runs.
    const std::set<std::string> ids = LayoutIds(fs::path(ZORVEX_SOURCE_DIR) / "src");
    // A scan that finds nothing has lost the layouts, not proved them complete.
    for (const char* known : {"XCAMERA", "XDRAW DISTANCE", "XGameTitle", "XNextButtonText"})
        EXPECT_TRUE(ids.contains(known)) << known;
    EXPECT_FALSE(ids.contains("XSelectEnglish")); // an operation of the language buttons
    for (const std::string& id : ids)
        EXPECT_NE(XTextCatalogue::Game().Find(id), nullptr)
            << "'" << id << "' is used by a layout but has no row";
}

} // namespace
