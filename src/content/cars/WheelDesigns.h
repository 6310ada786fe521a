#pragma once
#include <array>

namespace zx {

/// One wheel model the garage offers: a generated rim and tyre.
struct WheelDesign {
    const char* templateName;
    float radius, width; ///< metres
    int spokes;
    unsigned rim; ///< rim colour, 0xRRGGBB
};

/// The wheel designs in `VX_Wheels` order.
const std::array<WheelDesign, 10>& WheelDesigns();

/// Registers a template for every wheel design (built on first lookup); repeat calls do nothing.
void RegisterWheelDesigns();

} // namespace zx
