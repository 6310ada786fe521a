#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "session/VX_OriginShift.h"

namespace pf {
class GameObject;
}

/// Keeps world coordinates small on an endless road: whenever the player's car reaches `zLimit`
/// it moves the whole playing field (traffic, road, the player's car, the race camera) back by
/// `zLimit` along z. Velocities are untouched, so motion carries on seamlessly.
class VX_FixFloatingOrigin final : public pf::Component {
    PF_COMPONENT(VX_FixFloatingOrigin)
public:
    /// The objects moved by the last shift; rebuilt at every shift.
    std::vector<pf::Ref<pf::GameObject>> shiftTargets;
    /// Player z at which the field is shifted, and the shift distance (m).
    float zLimit = 1000.0f;

    /// The shift event under the name world code knows it by.
    static inline pf::Event<pf::Vector3>& OnOriginShifted = VX_OriginShift::OnShifted;

    /// Performs one shift.
    void ResetBack();

    void Update() override;
    void Reflect(pf::Reflector& r) override;
};
