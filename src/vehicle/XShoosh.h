#pragma once
#include "platform/core/Component.h"

/// Showroom marker on every car template. On a car marked as a showroom car the engine is
/// stopped each time the component is enabled (and when the main menu calls `Shoosh` directly),
/// and the controller keeps its engine sound silent.
class XShoosh final : public pf::Component {
    PF_COMPONENT(XShoosh)
public:
    /// Set by the main menu on every showroom car it creates.
    bool XIsMainMenuScene = false;

    /// Stops the engine of the controller on the same object when the car is a showroom car.
    void Shoosh();

    void OnEnable() override { Shoosh(); }
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override { r.Field("XIsMainMenuScene", XIsMainMenuScene); }
};
