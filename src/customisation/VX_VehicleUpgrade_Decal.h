#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Material;
class MeshRenderer;
} // namespace pf
class VX_VehicleUpgrade_DecalManager;

/// One decal slot of a car (a door, the bonnet): a renderer that wears one of the manager's decal
/// materials or its null material. The choice is stored under the car's name + the slot's object
/// name.
class VX_VehicleUpgrade_Decal final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_Decal)
public:
    pf::Ref<VX_VehicleUpgrade_DecalManager> decalManager;
    /// The renderer on or below the slot.
    pf::Ref<pf::MeshRenderer> decal;
    /// Decal material position worn, -1 none.
    int lastSelected = -1;

    /// The key the slot's choice lives under: car name + slot object name.
    std::string Key() const;
    /// Wears `material` and stores `lastSelected`.
    void UpdateDecal(const pf::Material& material);
    /// Stores -1 and wears the null material.
    void ClearDecal();

    void Awake() override;
    void Reflect(pf::Reflector& r) override;
};
