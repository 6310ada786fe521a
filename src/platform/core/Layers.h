#pragma once
#include <cstdint>
#include <string_view>

namespace pf {

/// The 32 object layers (0..31) and their names. Physics masks are bit sets of layers
/// (`1 << layer`); `Layers::Mask("A", "B")` builds one from names.
class Layers {
public:
    static constexpr int kCount = 32;

    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    /// The player's car body.
    static constexpr int kPlayer = 8;
    /// Traffic car bodies (the traffic layer the settings asset names by default).
    static constexpr int kTrafficCar = 9;
    /// The look-ahead triggers of traffic cars.
    static constexpr int kTrafficCarVolume = 10;
    /// Road pieces and the ground.
    static constexpr int kRoad = 11;
    /// Side barriers and walls.
    static constexpr int kBarrier = 12;
    /// Pick-ups, props and other world extras.
    static constexpr int kProps = 13;

    /// The layer with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty for unnamed layers and for numbers outside 0..31.
    static std::string_view LayerToName(int layer);

    /// The bit of one layer; 0 for numbers outside 0..31.
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
    /// A mask of the named layers; unknown names add nothing.
    template <class... Names> static int Mask(Names... names) {
        uint32_t m = 0;
        ((m |= Bit(NameToLayer(names))), ...);
        return int(m);
    }
};

} // namespace pf
