#pragma once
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
};

} // namespace pf
