/*
 * Reads and writes the language choice straight through the preferences, keeping no copy.
 */
#include "localisation/XLanguage.h"

#include "platform/prefs/Prefs.h"

std::string XLanguage::Stored() {
    return pf::Prefs::GetString(kPrefKey);
}

void XLanguage::Store(std::string_view language) {
    pf::Prefs::SetString(kPrefKey, language);
}
