#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localisation/XLanguage.h"

/// The table of fixed interface texts: one entry per id, with a fallback text, an optional English
/// text of its own and one text for each translated language. The game's table is the data file
/// resources/localisation/texts.tsv followed by resources/localisation/interface_texts.tsv, read
/// once and kept for the process; a translator edits them.
///
/// File format: UTF-8, one row per line, cells separated by tabs. The first row names the columns:
/// "id", "fallback", "English" and the nine translated language names, in any order. In a cell,
/// "\n" is a line break, "\t" a tab and "\\" a backslash. An empty English cell means the entry
/// has no English text of its own. Blank lines and lines starting with '#' are skipped.
class XTextCatalogue {
public:
    struct Entry {
        std::string id;
        std::string fallback;               ///< every language without a text of its own
        std::optional<std::string> english; ///< only where English differs from the fallback
        std::array<std::string, XLanguage::kTranslated.size()> translated; ///< in kTranslated order
    };

    /// The game's catalogue, loaded from the resources folder on first use. A missing or broken
    /// file is logged and leaves the catalogue (or the broken rows) empty: widgets keep their texts.
    static const XTextCatalogue& Game();

    /// Reads a catalogue from tab-separated text; `source` names it in log messages. Problems are
    /// logged: a row with missing cells or an empty translation uses the fallback text there, a
    /// repeated id keeps its first row, a missing language column reads the fallback throughout.
    static XTextCatalogue FromTsv(std::string_view tsv, std::string_view source);
    /// Reads a catalogue file; empty (and logged) when it cannot be read.
    static XTextCatalogue FromFile(const std::filesystem::path& file);

    /// Adds the entries of `more` after this catalogue's own; an id this catalogue already has
    /// keeps its row here, and the clash is logged naming `source`.
    void Append(XTextCatalogue more, std::string_view source);

    /// The entry with this exact id, or nullptr.
    const Entry* Find(std::string_view id) const;
    /// The text of `id` in `language`: the language's own text for the nine translated names, the
    /// English text for "English" where the entry has one, the fallback otherwise. nullptr when the
    /// id is not in the catalogue (the empty id included).
    const std::string* Text(std::string_view id, std::string_view language) const;

    const std::vector<Entry>& Entries() const { return _entries; }
    size_t size() const { return _entries.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> _entries;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> _index;
};
