#include "session/VX_TrafficLayer.h"

#include "platform/core/Layers.h"
#include "session/VX_VelodashProperties.h"

uint32_t VX_TrafficLayer::Mask() {
    // Without the settings asset the engine's own traffic layer stands in, so traffic still
    // sees traffic and the player's rays still find it.
    const VX_VelodashProperties* p = VX_VelodashProperties::Instance();
    const uint32_t mask = p ? uint32_t(p->trafficCarsLayer) : 0u;
    return mask ? mask : pf::Layers::Bit(pf::Layers::kTrafficCar);
}

int VX_TrafficLayer::Index() {
    uint32_t m = Mask();
    int layer = 0;
    while (m >>= 1)
        ++layer;
    return layer;
}
