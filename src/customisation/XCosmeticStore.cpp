/*
 * Holds the parts of the cosmetic store that need no template: the car name used as key prefix,
 * checked reads of choices and colours, and the log and write helpers. A bad stored value is
 * logged and replaced by a default for the caller, but the store itself is not corrected. As keys
 * begin with the root object's name, renaming a car's root cuts it off from its saved choices.
 */
#include "customisation/XCosmeticStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "vehicle/DRV_PrefsX.h"

namespace XCosmeticStore {

std::string CarName(const pf::Component& c) {
    pf::GameObject* go = c.gameObject();
    return go ? go->root()->name : std::string();
}

int ReadChoice(const std::string& key, int count) {
    const int stored = pf::Prefs::GetInt(key, -1);
    // -1 is a valid choice and passes without a log. With 3 parts, -1 to 2 pass and 3 is refused;
    // with no parts only -1 passes.
    if (stored >= -1 && stored < count) return stored;
    pf::Log::Warn(kTag, key + " holds " + std::to_string(stored) + ", but there are only " +
                            std::to_string(count) + " to choose from; showing none");
    return -1;
}

pf::Color ReadColor(const std::string& key, const pf::Color& fallback) {
    if (!pf::Prefs::HasKey(key)) return fallback;
    const std::vector<float> v = DRV_PrefsX::GetFloatArray(key);
    // Extra floats are ignored; only an array shorter than four falls back.
    if (v.size() >= 4) return {v[0], v[1], v[2], v[3]};
    pf::Log::Warn(kTag, key + " is not a colour; the default paint is shown");
    return fallback;
}

void LogNoPart(const pf::Component& self, const char* suffix, int index) {
    pf::Log::Warn(kTag, CarName(self) + " has no part " + std::to_string(index) + " for " + suffix +
                            "; nothing changed");
}

void StoreInt(const std::string& key, int value) {
    pf::Prefs::SetInt(key, value);
}

} // namespace XCosmeticStore
