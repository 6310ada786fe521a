#pragma once
#include <string>

#include "customisation/VX_UI_PurchaseButton.h"
#include "customisation/XCosmeticStore.h"
#include "localisation/XGarageMessages.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/Prefs.h"

/// A part of the garage fitted by position (or "none" at -1) and owned per car: bought once, it
/// stays the player's (a purchase mark per car and part), and a store written before the marks
/// existed keeps its fitted part as owned. `Part` names the part's manager (`Manager`), the mark's
/// prefix (`kMarkPrefix`), the stored fitted position (`kSelectedKey`) and the refusal (`kKind`).
template <class Part> class VX_UI_FittedPart : public VX_UI_PurchaseButton {
public:
    /// Part position, -1 none.
    int index = -1;

    /// The purchase mark of part `index` on car `car`: car + prefix + index.
    static std::string MarkKey(const std::string& car, int index) {
        return car + Part::kMarkPrefix + std::to_string(index);
    }

    /// Fits the part to the car on show (no coins).
    void Upgrade() { Apply(); }
    void Reflect(pf::Reflector& r) override {
        ReflectPurchase(r);
        r.Field("index", index);
    }

protected:
    static typename Part::Manager* Manager() {
        return XCosmeticStore::SceneManager<typename Part::Manager>();
    }

    bool HasManager() const override { return Manager() != nullptr; }
    bool Owned() override {
        if (index == -1) return true;
        const std::string car = XCosmeticStore::CarName(*Manager());
        // The mark, not what this button saw before: the garage shows one car after another.
        return pf::Prefs::HasKey(MarkKey(car, index)) ||
               (pf::Prefs::HasKey(car + Part::kSelectedKey) &&
                pf::Prefs::GetInt(car + Part::kSelectedKey) == index);
    }
    void FitItem() override { Manager()->Upgrade(index); }
    bool Fitted() const override { return Manager()->selectedIndex == index; }
    void MarkBought() override {
        if (index != -1) pf::Prefs::SetInt(MarkKey(XCosmeticStore::CarName(*Manager()), index), 1);
    }
    // English in every language, as the catalogue keeps it.
    std::string Refusal(long long shortfall) override {
        return XGarageMessages::Refusal(Part::kKind, shortfall, "English");
    }
};
