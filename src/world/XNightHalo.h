#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace pf {
class GameObject;
}

/// Lets the glow sprite on the same object shine only in night races. Traffic cars are built once
/// for every location, so their lamps carry halos everywhere and this switches them on or off
/// whenever a car enters the road.
class XNightHalo final : public pf::Component {
    PF_COMPONENT(XNightHalo)
public:
    void OnEnable() override;
};

/// A lamp's glow: a new child `name` of `parent` at its local position `at`, carrying a glow sprite
/// of `color` and radius `size` (metres). Returns the child, for a caller that shows it by night only.
pf::GameObject* AddLampHalo(pf::GameObject* parent, const char* name, const pf::Vector3& at,
                            const pf::Color& color, float size);
