/*
 * Stops the engine of a showroom car, on enabling or through the named operation; other cars are
 * left alone.
 */
#include "vehicle/XShoosh.h"

#include "platform/core/GameObject.h"
#include "vehicle/DRV_CarControllerV3.h"

void XShoosh::Shoosh() {
    if (!XIsMainMenuScene) return;
    if (auto* car = GetComponent<DRV_CarControllerV3>()) car->KillEngine();
}

bool XShoosh::Call(std::string_view operation) {
    if (operation == "Shoosh") {
        Shoosh();
        return true;
    }
    return false;
}
