#pragma once
#include <cstdint>

/// The traffic layer named by `trafficCarsLayer` of the game-wide settings asset.
class VX_TrafficLayer {
public:
    /// The layer mask as the asset holds it (one bit set).
    static uint32_t Mask();
    /// The layer's index: the base-2 logarithm of the mask, truncated.
    static int Index();
};
