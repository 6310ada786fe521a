#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Color.h"

/// What the cosmetic parts share: the car name their keys begin with, guarded reads of the stored
/// choices, and the show-one-hide-the-rest switch of the pre-built models.
namespace XCosmeticStore {

inline constexpr const char* kTag = "Cosmetics";

/// The name of the car that carries `c` (its top object), "" when it has no object.
std::string CarName(const pf::Component& c);

/// The stored choice under `key` (absent: -1). A value outside -1..count-1 is logged with the key
/// and reads as -1, so a damaged store shows the part's "none" instead of failing; the key itself
/// is kept (the player's next choice overwrites it).
int ReadChoice(const std::string& key, int count);

/// The colour stored under `key`, `fallback` when absent. A value that is not four floats is
/// logged and reads as `fallback` rather than as transparent black.
pf::Color ReadColor(const std::string& key, const pf::Color& fallback);

/// Logs that `self`'s car has no part `index` for the choice stored under `suffix`.
void LogNoPart(const pf::Component& self, const char* suffix, int index);
/// Stores `value` under `key` (the store's header stays out of the templates below).
void StoreInt(const std::string& key, int value);

/// The manager of type M on an active object of the loaded scene: in the garage, the car on show.
/// The one found is kept while it stays active, so a panel of buttons asking every frame does not
/// search the whole interface each time.
template <class M> M* SceneManager() {
    static pf::Ref<M> last;
    if (M* m = last.Get(); m && m->isActiveAndEnabled()) return m;
    if (!pf::Engine::Exists()) return nullptr;
    M* found = pf::ActiveScene().FindObjectOfType<M>();
    last = found;
    return found;
}

/// Hides every part's object and shows the one at `index` (none for -1 or a position past the end).
template <class Part> void ShowOnly(const std::vector<pf::Ref<Part>>& parts, int index) {
    for (const auto& p : parts)
        if (Part* part = p.Get()) part->gameObject()->SetActive(false);
    if (index >= 0 && size_t(index) < parts.size())
        if (Part* part = parts[size_t(index)].Get()) part->gameObject()->SetActive(true);
}

/// The parts of type Part below `self` (inactive ones with `includeInactive`), as handles.
template <class Part> std::vector<pf::Ref<Part>> PartsBelow(const pf::Component& self, bool includeInactive) {
    std::vector<pf::Ref<Part>> out;
    if (!self.gameObject()) return out;
    for (Part* p : self.gameObject()->GetComponentsInChildren<Part>(includeInactive))
        out.emplace_back(p);
    return out;
}

/// When a selection manager (spoilers, sirens, neons) is enabled: hides every part and shows
/// the stored choice under car name + `suffix`; returns it (-1 none).
template <class Part>
int RestoreChoice(const pf::Component& self, const std::vector<pf::Ref<Part>>& parts, const char* suffix) {
    const int stored = ReadChoice(CarName(self) + suffix, int(parts.size()));
    ShowOnly(parts, stored);
    return stored;
}

/// Fits part `index` (-1 none) of a selection manager and stores it under car name + `suffix`.
/// A position the car has no part for is logged and changes nothing (false).
template <class Part>
bool StoreChoice(const pf::Component& self, const std::vector<pf::Ref<Part>>& parts, const char* suffix,
                 int index, int& selectedIndex) {
    if (index < -1 || index >= int(parts.size())) {
        LogNoPart(self, suffix, index);
        return false;
    }
    selectedIndex = index;
    ShowOnly(parts, index);
    StoreInt(CarName(self) + suffix, index);
    return true;
}

} // namespace XCosmeticStore
