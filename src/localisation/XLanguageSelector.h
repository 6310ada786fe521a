#pragma once
#include <string_view>

#include "platform/core/Component.h"

/// The operations behind the language buttons. Each stores one language name under
/// "XOptionsLanguage" and does nothing else: texts on screen change the next time their widgets
/// are shown. Buttons reach them by name: XSelectEnglish, XSelectSpanish, XSelectChinese,
/// XSelectRussian, XSelectGerman, XSelectRomanian, XSelectPortuguese, XSelectKorean,
/// XSelectTurkish, XSelectItalian, XSelectFrench, and XUpdateTexts (which has no effect).
class XLanguageSelector final : public pf::Component {
    PF_COMPONENT(XLanguageSelector)
public:
    void XSelectEnglish();
    void XSelectSpanish();
    void XSelectChinese();
    void XSelectRussian();
    void XSelectGerman();
    void XSelectRomanian();
    void XSelectPortuguese();
    void XSelectKorean();
    void XSelectTurkish();
    void XSelectItalian();
    void XSelectFrench();
    /// Kept for the buttons that call it; texts refresh only when their widgets are shown again.
    void XUpdateTexts() {}

    bool Call(std::string_view operation) override;
};
