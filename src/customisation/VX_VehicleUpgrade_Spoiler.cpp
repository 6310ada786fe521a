/*
 * Keeps a spoiler's painted part in the car's body colour. Enabling reads the same stored colour
 * the body paint uses, and `UpdatePaint` shows a new one and writes it to that key. An `index` of
 * -1 turns both off.
 */
#include "customisation/VX_VehicleUpgrade_Spoiler.h"

#include "customisation/VX_VehicleUpgrade_Paint.h"
#include "customisation/XCosmeticStore.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_PrefKeys.h"
#include "vehicle/DRV_PrefsX.h"

// The wing is painted at the body's own shade: undimmed it stood out a third brighter than the
// body it was bolted to.
void VX_VehicleUpgrade_Spoiler::OnEnable() {
    if (index == -1) return;
    // Used only when no body colour is stored; alpha 0 marks a car without a colour of its own.
    const pf::Color fallback = factoryColor.a > 0.0f ? factoryColor : pf::Color{0.5f, 0.5f, 0.5f, 1.0f};
    color = XCosmeticStore::ReadColor(XCosmeticStore::CarName(*this) + VX_PrefKeys::kBodyColor, fallback);
    if (pf::MeshRenderer* r = bodyRenderer.Get())
        r->material.SetBaseColor(color * VX_VehicleUpgrade_Paint::kShownShade);
}

void VX_VehicleUpgrade_Spoiler::UpdatePaint(const pf::Color& newColor) {
    if (index == -1) return;
    color = newColor;
    if (pf::MeshRenderer* r = bodyRenderer.Get())
        r->material.SetBaseColor(newColor * VX_VehicleUpgrade_Paint::kFreshShade);
    // Stores the undimmed colour, since the shade is applied again at each enable.
    DRV_PrefsX::SetColor(XCosmeticStore::CarName(*this) + VX_PrefKeys::kBodyColor, newColor);
}

void VX_VehicleUpgrade_Spoiler::Reflect(pf::Reflector& r) {
    r.Field("bodyRenderer", bodyRenderer);
    r.Field("index", index);
    r.Field("color", color);
    r.Field("factoryColor", factoryColor);
}
