#pragma once
#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"

namespace pf {

/// A box shape, axis-aligned in its object's frame and scaled by the object's lossy scale.
class BoxCollider final : public Collider {
    PF_COMPONENT(BoxCollider)
public:
    /// Centre of the box in the object's local frame (metres before scale). Read every physics step.
    Vector3 center;
    /// Full size of the box in the object's local frame (metres before scale). Read every physics step.
    Vector3 size = Vector3::One();

    Bounds bounds() const override;
    void Reflect(Reflector& r) override;

private:
    // The last bounds and what they were made from: the traffic asks for each car's box many
    // times a step, between moves.
    mutable uint64_t _boundsStamp = 0;
    mutable Vector3 _boundsCenter, _boundsSize;
    mutable Bounds _bounds;
};

} // namespace pf
