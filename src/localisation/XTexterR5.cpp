/*
 * Fetches a caption from the shared catalogue on enable and writes it to the text widget on the
 * same object.
 */
#include "localisation/XTexterR5.h"

#include "localisation/XLanguage.h"
#include "localisation/XTextCatalogue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void XTexterR5::OnEnable() {
    XOptionsLanguage = XLanguage::Stored();
    const std::string* text = XTextCatalogue::Game().Text(XId, XOptionsLanguage);
    // Leaving before the widget lookup means a missing widget is logged only for a known id.
    if (!text) return;
    auto* widget = GetComponent<pf::Text>();
    if (!widget) {
        pf::Log::Warn("XTexterR5", gameObject()->Path() + " has no text widget for '" + XId + "'");
        return;
    }
    widget->SetText(*text);
}

void XTexterR5::Reflect(pf::Reflector& r) {
    r.Field("XId", XId);
    r.Field("XOptionsLanguage", XOptionsLanguage);
}
