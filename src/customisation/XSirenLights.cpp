/*
 * Polls the car's high-beam flag each frame and flashes the siren's two lenses while it is set.
 * `OnEnable` caches the car and whether the race is at night, `Update` decides whose turn it is,
 * and `Show` does the writing to lenses and light. The turn comes from the common game clock
 * rather than a timer per siren, so sirens with the same rate flash in step.
 */
#include "customisation/XSirenLights.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_GamePlayHandler.h"
#include "vehicle/DRV_CarControllerV3.h"

namespace {
constexpr float kRest = 0.25f; // emission of a lens at rest: coloured glass, not a lamp
constexpr float kFlash = 2.2f; // and while it flashes: past white in its own channel only
} // namespace

void XSirenLights::OnEnable() {
    _car = GetComponentInParent<DRV_CarControllerV3>();
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    _night = session && session->dayOrNight == VX_GamePlayHandler::DayOrNight::Night;
    _flashing = false;
    // Clears whatever an earlier activation left lit. It follows the `_night` assignment because
    // `Show` reads that flag.
    Show(false, false);
}

void XSirenLights::Show(bool redOn, bool blueOn) {
    if (pf::MeshRenderer* r = redLens.Get())
        r->material.SetColor("_EmissionColor", red * (redOn ? kFlash : kRest));
    if (pf::MeshRenderer* b = blueLens.Get())
        b->material.SetColor("_EmissionColor", blue * (blueOn ? kFlash : kRest));
    if (pf::Light* l = flashLight.Get()) {
        const bool lit = _night && (redOn || blueOn);
        // The state is compared first, so the light is switched only on a change and not on every
        // flashing frame.
        if (l->enabled() != lit) l->SetEnabled(lit);
        if (lit) {
            // At least one lens is on here, so not red means blue.
            l->color = redOn ? red : blue;
            l->intensity = lightIntensity;
        }
    }
}

void XSirenLights::Update() {
    const DRV_CarControllerV3* car = _car.Get();
    const bool on = car && car->highBeamHeadLightsOn;
    if (!on) {
        // The rest colours are written once, in the frame the flag drops; later idle frames touch
        // neither lenses nor light.
        if (_flashing) Show(false, false);
        _flashing = false;
        return;
    }
    _flashing = true;
    // One cycle is red and then blue. At rate 3 it lasts a third of a second, with red for the
    // first sixth: at time 0.1 the fraction is 0.3 and red shows, at 0.2 it is 0.6 and blue shows.
    const bool redTurn = std::fmod(pf::Time::time() * flashRate, 1.0) < 0.5;
    Show(redTurn, !redTurn);
}

void XSirenLights::Reflect(pf::Reflector& r) {
    r.Field("redLens", redLens);
    r.Field("blueLens", blueLens);
    r.Field("flashLight", flashLight);
    r.Field("flashRate", flashRate);
    r.Field("lightIntensity", lightIntensity);
    r.Field("red", red);
    r.Field("blue", blue);
}
