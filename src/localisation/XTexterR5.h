#pragma once
#include <string>

#include "platform/core/Component.h"

/// Sits beside a text widget and fills it with the catalogue text of `XId` in the stored language,
/// each time its object becomes active. There is no other refresh: a widget that stays visible
/// keeps its language until it is hidden and shown again or the scene reloads. An id the
/// catalogue does not know (an empty one included) leaves the widget as the scene set it.
class XTexterR5 final : public pf::Component {
    PF_COMPONENT(XTexterR5)
public:
    /// Catalogue id of this widget, set per widget in the scene ("XMAIN MENU").
    std::string XId;
    /// The language read at the most recent refresh (empty when none is stored).
    std::string XOptionsLanguage;

    void OnEnable() override;
    void Reflect(pf::Reflector& r) override;
};
