#pragma once
#include "platform/core/Component.h"

/// Marks where a first-person camera belongs inside a car; the race camera's hood view uses the
/// marker's world position.
class DRV_HoodCamera final : public pf::Component {
    PF_COMPONENT(DRV_HoodCamera)
};
