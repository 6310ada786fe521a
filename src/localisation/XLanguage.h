#pragma once
#include <array>
#include <string>
#include <string_view>

/// The language choice: one of eleven exact names stored under "XOptionsLanguage". Nine of them
/// have texts of their own; "English", "Italian", the empty string and anything else read the
/// English texts. Names compare exactly, letter case included ("german" is not German).
class XLanguage {
public:
    /// The preference key that holds the chosen language (text).
    static constexpr std::string_view kPrefKey = "XOptionsLanguage";

    /// Every name a language button may store, in the order of the language panel.
    static constexpr std::array<std::string_view, 11> kNames = {
        "English",    "Spanish", "Chinese", "Russian", "German", "Romanian",
        "Portuguese", "Korean",  "Turkish", "Italian", "French"};

    /// The languages with texts of their own: the catalogue's and message tables' columns.
    static constexpr std::array<std::string_view, 9> kTranslated = {
        "Spanish", "Chinese", "Russian", "German", "Romanian", "Portuguese", "Korean", "Turkish", "French"};

    /// Index of `language` in `kTranslated`, or -1 when it reads the English texts.
    static constexpr int TranslatedIndex(std::string_view language) {
        for (size_t i = 0; i < kTranslated.size(); ++i)
            if (kTranslated[i] == language) return static_cast<int>(i);
        return -1;
    }

    /// The stored language; the empty string when nothing (or no text) is stored.
    static std::string Stored();
    /// Stores `language` as the choice. Only the store changes: widgets on screen keep their text.
    static void Store(std::string_view language);
};
