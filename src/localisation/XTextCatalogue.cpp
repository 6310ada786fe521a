/*
 * Builds the text table from tab-separated files and answers lookups by id and language.
 * `FromFile` reads the bytes and `FromTsv` parses them into entries, while `Append` joins a second
 * table to the first. Gaps in translations are filled with the fallback during parsing, so a
 * lookup needs no further check. `_index` maps each id to its position in `_entries`, and the two
 * must grow together.
 */
#include "localisation/XTextCatalogue.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace {

constexpr std::string_view kTag = "XTextCatalogue";

// Returns views into `line`, so the text must outlive the cells. Empty cells are kept, which holds
// later cells in their columns: "a", tab, tab, "b" gives three cells, and an empty line gives one.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        cells.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return cells;
}

// Cells keep the table one line per row: line breaks and tabs are written as escapes.
std::string Unescape(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        char c = cell[i];
        // Only backslash with n, t or another backslash is an escape. Any other pair, or a lone
        // backslash at the end of the cell, is copied as written.
        if (c == '\\' && i + 1 < cell.size()) {
            char e = cell[i + 1];
            if (e == 'n' || e == 't' || e == '\\') {
                out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : '\\');
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::string Where(std::string_view source, int line) {
    return std::string(source) + ":" + std::to_string(line) + ": ";
}

} // namespace

// The static local is built on the first call and is const afterwards, so pointers to its texts
// stay valid while the program runs.
const XTextCatalogue& XTextCatalogue::Game() {
    static const XTextCatalogue catalogue = [] {
        const auto folder = pf::Resources::Directory() / "localisation";
        XTextCatalogue cat = FromFile(folder / "texts.tsv");
        // The race screens' and menus' own captions live in a table of their own, so the
        // first table stays exactly the texts the title and garage were designed with.
        const auto more = folder / "interface_texts.tsv";
        cat.Append(FromFile(more), more.string());
        return cat;
    }();
    return catalogue;
}

// Takes `more` by value so that its entries can be moved instead of copied. Growing `_entries` may
// relocate it, so pointers obtained earlier from `Find` or `Text` must not be used after this
// call.
void XTextCatalogue::Append(XTextCatalogue more, std::string_view source) {
    _entries.reserve(_entries.size() + more._entries.size());
    for (Entry& e : more._entries) {
        if (_index.contains(e.id)) {
            pf::Log::Warn(kTag, std::string(source) + ": id '" + e.id +
                                    "' is already in the catalogue; the earlier row holds");
            continue;
        }
        // The index entry comes first: the size before the push is the new entry's position, and
        // `e.id` is still intact before the move.
        _index.emplace(e.id, _entries.size());
        _entries.push_back(std::move(e));
    }
}

// Binary mode hands the bytes over unchanged, which leaves line endings for `FromTsv` to deal
// with.
XTextCatalogue XTextCatalogue::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        pf::Log::Error(kTag,
                       "text catalogue not found at " + file.string() + "; texts stay as in the scenes");
        return {};
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return FromTsv(buffer.str(), file.string());
}

// Works in one pass: the first line that is neither blank nor a comment fixes the column
// positions, and each later one becomes an entry. With the columns id, fallback, English and
// German, the row "A", "Hi", "", "Hallo" gets no English text, "Hallo" for German and "Hi" for the
// other eight languages.
XTextCatalogue XTextCatalogue::FromTsv(std::string_view tsv, std::string_view source) {
    XTextCatalogue cat;
    // A UTF-8 byte order mark would otherwise stick to the first column name and make it unknown.
    if (tsv.starts_with("\xEF\xBB\xBF")) tsv.remove_prefix(3);

    // Marks a column that the header does not have.
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t idCol = kNone, fallbackCol = kNone, englishCol = kNone;
    std::array<size_t, XLanguage::kTranslated.size()> langCol;
    langCol.fill(kNone);
    bool haveHeader = false;

    int lineNo = 0;
    size_t pos = 0;
    while (pos <= tsv.size()) {
        size_t end = tsv.find('\n', pos);
        std::string_view line =
            tsv.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Without a further line break, the position moves past the end and the loop stops. A text
        // ending in a line break gives one last empty line, which is skipped below.
        pos = end == std::string_view::npos ? tsv.size() + 1 : end + 1;
        // Counted before any line is skipped, so log messages match the line numbers seen in an
        // editor.
        ++lineNo;
        // Files with Windows line endings would otherwise carry a carriage return in the last cell
        // of each row.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        auto cells = SplitCells(line);

        if (!haveHeader) {
            haveHeader = true;
            for (size_t c = 0; c < cells.size(); ++c) {
                if (cells[c] == "id")
                    idCol = c;
                else if (cells[c] == "fallback")
                    fallbackCol = c;
                else if (cells[c] == "English")
                    englishCol = c;
                else if (int l = XLanguage::TranslatedIndex(cells[c]); l >= 0)
                    langCol[l] = c;
                else
                    pf::Log::Warn(kTag, Where(source, lineNo) + "unknown column '" + std::string(cells[c]) +
                                            "' ignored");
            }
            // Without ids nothing could be looked up, and without fallbacks gaps could not be
            // filled, so these two columns are required.
            if (idCol == kNone || fallbackCol == kNone) {
                pf::Log::Error(kTag, Where(source, lineNo) +
                                         "header lacks the 'id' or 'fallback' column; catalogue empty");
                return {};
            }
            for (size_t l = 0; l < langCol.size(); ++l)
                if (langCol[l] == kNone)
                    pf::Log::Warn(kTag, Where(source, lineNo) + "no column for " +
                                            std::string(XLanguage::kTranslated[l]) +
                                            "; it reads the fallback texts");
            continue;
        }

        // Gives no value when the column is missing or the row is too short, which differs from a
        // cell that is present but empty.
        auto cell = [&](size_t col) -> std::optional<std::string> {
            if (col == kNone || col >= cells.size()) return std::nullopt;
            return Unescape(cells[col]);
        };
        auto id = cell(idCol);
        if (!id || id->empty()) {
            pf::Log::Warn(kTag, Where(source, lineNo) + "row without an id skipped");
            continue;
        }
        if (cat._index.contains(*id)) {
            pf::Log::Warn(kTag,
                          Where(source, lineNo) + "repeated id '" + *id + "' skipped; the first row holds");
            continue;
        }
        Entry e;
        e.id = *id;
        auto fallback = cell(fallbackCol);
        if (!fallback) pf::Log::Warn(kTag, Where(source, lineNo) + "'" + e.id + "' has no fallback text");
        e.fallback = fallback.value_or(std::string());
        // An empty English cell leaves `english` unset, so `Text` returns the fallback for
        // "English".
        if (auto en = cell(englishCol); en && !en->empty()) e.english = std::move(*en);
        for (size_t l = 0; l < langCol.size(); ++l) {
            auto text = cell(langCol[l]);
            // An empty cell is a translation not yet written, unless the entry itself is empty:
            // show the fallback then rather than a blank label.
            if (langCol[l] != kNone && (!text || (text->empty() && !e.fallback.empty()))) {
                pf::Log::Warn(kTag, Where(source, lineNo) + "'" + e.id + "' has no " +
                                        std::string(XLanguage::kTranslated[l]) +
                                        " text; the fallback is used");
                text.reset();
            }
            // A language without a column gets here with no text and no warning for the row, since
            // the header check has already logged it once.
            e.translated[l] = text ? std::move(*text) : e.fallback;
        }
        cat._index.emplace(e.id, cat._entries.size());
        cat._entries.push_back(std::move(e));
    }
    if (!haveHeader) pf::Log::Error(kTag, std::string(source) + ": empty catalogue");
    return cat;
}

// The index holds positions rather than pointers, so it stays right when `_entries` relocates. The
// result points into the catalogue.
const XTextCatalogue::Entry* XTextCatalogue::Find(std::string_view id) const {
    auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_entries[it->second];
}

// The translated text needs no empty check, because parsing has already put the fallback into
// gaps. An empty result therefore means that the entry itself is blank.
const std::string* XTextCatalogue::Text(std::string_view id, std::string_view language) const {
    const Entry* e = Find(id);
    if (!e) return nullptr;
    if (int l = XLanguage::TranslatedIndex(language); l >= 0) return &e->translated[static_cast<size_t>(l)];
    if (language == "English" && e->english) return &*e->english;
    return &e->fallback;
}
