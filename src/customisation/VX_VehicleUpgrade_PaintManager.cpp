/*
 * Gathers the car's paint parts at Awake and hands a new colour to each; the parts do the storing,
 * so with no live part nothing is stored.
 */
#include "customisation/VX_VehicleUpgrade_PaintManager.h"

#include "customisation/VX_VehicleUpgrade_Paint.h"
#include "customisation/XCosmeticStore.h"

void VX_VehicleUpgrade_PaintManager::Awake() {
    paints = XCosmeticStore::PartsBelow<VX_VehicleUpgrade_Paint>(*this, false);
}

void VX_VehicleUpgrade_PaintManager::Paint(const pf::Color& color) {
    for (auto& p : paints)
        if (VX_VehicleUpgrade_Paint* part = p.Get()) part->UpdatePaint(color);
}

void VX_VehicleUpgrade_PaintManager::Reflect(pf::Reflector& r) {
    r.Field("paints", paints);
}
