#pragma once
#include "platform/core/Component.h"

namespace pf {
class GameObject;
}
class VX_TrafficCar;

/// What a traffic car asks of the road it drives on: where the lanes are and whether one is free to
/// move into. The traffic pool answers, so the pool may own its cars while a car knows only this.
class VX_TrafficLanes : public pf::Component {
public:
    /// Lane marker `i`, or nullptr outside the list.
    virtual const pf::GameObject* Lane(int i) const = 0;
    /// Whether a lane change of `asking` into `lane` would end in another car's side.
    virtual bool LaneTaken(const VX_TrafficCar& asking, int lane) const = 0;
};
