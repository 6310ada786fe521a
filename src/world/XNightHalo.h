#pragma once
#include "platform/core/Component.h"

/// Lets the glow sprite on the same object shine only in night races. Traffic cars are built once
/// for every location, so their lamps carry halos everywhere and this switches them on or off
/// whenever a car enters the road.
class XNightHalo final : public pf::Component {
    PF_COMPONENT(XNightHalo)
public:
    void OnEnable() override;
};
