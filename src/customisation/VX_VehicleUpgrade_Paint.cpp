/*
 * Paints a body renderer and keeps the car's body colour in the prefs. Enabling reads the stored
 * colour or falls back to the default, while `UpdatePaint` shows and stores a new one; both draw
 * through `Shade`.
 */
#include "customisation/VX_VehicleUpgrade_Paint.h"

#include "customisation/XCosmeticStore.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_PrefKeys.h"
#include "session/VX_VelodashProperties.h"
#include "vehicle/DRV_PrefsX.h"

pf::Color VX_VehicleUpgrade_Paint::DefaultColor() const {
    if (factoryColor.a > 0.0f) return factoryColor;
    const VX_VelodashProperties* props = VX_VelodashProperties::Instance();
    // Plain grey stands in when the properties object does not exist.
    return props ? props->_defaultBodyColor : pf::Color{0.5f, 0.5f, 0.5f, 1.0f};
}

void VX_VehicleUpgrade_Paint::Shade(const pf::Color& c) {
    pf::MeshRenderer* r = bodyRenderer.Get();
    if (!r) return;
    if (index != 0) {
        pf::Log::Warn(XCosmeticStore::kTag, gameObject()->Path() +
                                                ": the body renderer has no material slot " +
                                                std::to_string(index) + "; left unpainted");
        return;
    }
    r->material.SetBaseColor(c);
}

void VX_VehicleUpgrade_Paint::OnEnable() {
    const std::string car = XCosmeticStore::CarName(*this);
    color = XCosmeticStore::ReadColor(car + VX_PrefKeys::kBodyColor, DefaultColor());
    // `color` and the store hold the unshaded colour and only the drawn one is dimmed; storing the
    // dimmed one would darken it at every enable, 0.7 and then 0.49.
    Shade(color * kShownShade);
}

void VX_VehicleUpgrade_Paint::UpdatePaint(const pf::Color& newColor) {
    Shade(newColor * kFreshShade);
    color = newColor;
    const std::string key = XCosmeticStore::CarName(*this) + VX_PrefKeys::kBodyColor;
    DRV_PrefsX::SetColor(key, newColor);
    // The mark's key includes the colour's text, while the plain key above holds just the latest
    // colour.
    pf::Prefs::SetInt(key + VX_PrefKeys::ColorText(newColor), 1);
}

void VX_VehicleUpgrade_Paint::Reflect(pf::Reflector& r) {
    r.Field("bodyRenderer", bodyRenderer);
    r.Field("index", index);
    r.Field("color", color);
    r.Field("factoryColor", factoryColor);
}
