/*
 * Turns a press on a language button into a stored language name. The press comes either as a
 * direct method call or as an operation name through `Call`, and both paths end in
 * `XLanguage::Store`.
 */
#include "localisation/XLanguageSelector.h"

#include "localisation/XLanguage.h"

void XLanguageSelector::XSelectEnglish() {
    XLanguage::Store("English");
}
void XLanguageSelector::XSelectSpanish() {
    XLanguage::Store("Spanish");
}
void XLanguageSelector::XSelectChinese() {
    XLanguage::Store("Chinese");
}
void XLanguageSelector::XSelectRussian() {
    XLanguage::Store("Russian");
}
void XLanguageSelector::XSelectGerman() {
    XLanguage::Store("German");
}
void XLanguageSelector::XSelectRomanian() {
    XLanguage::Store("Romanian");
}
void XLanguageSelector::XSelectPortuguese() {
    XLanguage::Store("Portuguese");
}
void XLanguageSelector::XSelectKorean() {
    XLanguage::Store("Korean");
}
void XLanguageSelector::XSelectTurkish() {
    XLanguage::Store("Turkish");
}
void XLanguageSelector::XSelectItalian() {
    XLanguage::Store("Italian");
}
void XLanguageSelector::XSelectFrench() {
    XLanguage::Store("French");
}

bool XLanguageSelector::Call(std::string_view operation) {
    // Every "XSelect<Name>" stores <Name>, exactly as the language list spells it.
    constexpr std::string_view kSelect = "XSelect";
    if (operation.starts_with(kSelect)) {
        // Cuts the language out of the operation: "XSelectGerman" leaves "German", which must
        // equal a listed name letter for letter.
        std::string_view name = operation.substr(kSelect.size());
        for (std::string_view language : XLanguage::kNames)
            if (language == name) {
                XLanguage::Store(language);
                return true;
            }
        // An unlisted or empty name, as in "XSelectgerman" or plain "XSelect", stores nothing and
        // is reported as not handled.
        return false;
    }
    if (operation == "XUpdateTexts") {
        XUpdateTexts();
        return true;
    }
    return false;
}
