#pragma once
#include "platform/core/Component.h"

/// A trigger zone along a road edge that shoves any vehicle inside it back towards the road and
/// kills its sideways motion and its spin about the vertical and forward axes.
class VX_BarrierCollisionProtector final : public pf::Component {
    PF_COMPONENT(VX_BarrierCollisionProtector)
public:
    enum class CollisionSide { Left = 0, Right = 1 };

    /// The road edge the barrier stands on.
    CollisionSide collisionSide = CollisionSide::Left;

    void OnTriggerStay(pf::Collider& other) override;
    void Reflect(pf::Reflector& r) override;
};
