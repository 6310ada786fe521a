#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

class VX_VehicleUpgrade_Paint;

/// The car's body-paint manager; its paint parts sit below it (the object "Paint_1" on every car
/// of the list).
class VX_VehicleUpgrade_PaintManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_PaintManager)
public:
    /// The paint parts below it that were active when it was created.
    std::vector<pf::Ref<VX_VehicleUpgrade_Paint>> paints;

    /// Paints every part with `color`, in order.
    void Paint(const pf::Color& color);

    void Awake() override;
    void Reflect(pf::Reflector& r) override;
};
