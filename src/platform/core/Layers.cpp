/*
 * Looks layer names up in both directions through one table built at compile time and indexed by
 * layer number; slots without a name stay empty.
 */
#include "platform/core/Layers.h"

#include <array>

namespace pf {

namespace {
constexpr std::array<std::string_view, Layers::kCount> kNames = [] {
    std::array<std::string_view, Layers::kCount> n{};
    n[Layers::kDefault] = "Default";
    n[Layers::kTransparentFX] = "TransparentFX";
    n[Layers::kIgnoreRaycast] = "Ignore Raycast";
    n[Layers::kWater] = "Water";
    n[Layers::kUI] = "UI";
    n[Layers::kPlayer] = "Player";
    n[Layers::kTrafficCar] = "TrafficCar";
    n[Layers::kTrafficCarVolume] = "TrafficCarVolume";
    n[Layers::kRoad] = "Road";
    n[Layers::kBarrier] = "Barrier";
    n[Layers::kProps] = "Props";
    return n;
}();
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match layer 3,
    // the first gap in the table.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (kNames[size_t(i)] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return kNames[size_t(layer)];
}

} // namespace pf
