#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

class VX_VehicleUpgrade_Decal;

/// The car's decal manager: the decal slots below it, the decal materials they may wear and the
/// null material that means no decal.
class VX_VehicleUpgrade_DecalManager final : public pf::Component {
    PF_COMPONENT(VX_VehicleUpgrade_DecalManager)
public:
    /// The slots below it that were active when it was created.
    std::vector<pf::Ref<VX_VehicleUpgrade_Decal>> decal;
    /// The decals on offer, by position (set per car; cars share the textures). A material's
    /// texture may be missing until the decal is first worn: `Decal` fills it.
    std::vector<pf::Material> materials;
    /// Makes decal `index`'s texture for a material without one (cars share what it makes).
    std::function<std::shared_ptr<const pf::Texture>(int index)> makeTexture;
    /// What a slot without a decal wears: see-through.
    pf::Material nullMaterial{pf::Material::Kind::Transparent, pf::Color(1, 1, 1, 0)};
    /// The decal slot the garage's decal buttons work on.
    int selectedIndex = 0;

    /// Decal material `index` (in range), its texture made first when it has none yet.
    const pf::Material& Decal(int index);
    /// Puts decal material `index` (-1: none) on the slot at `selectedIndex`.
    void SetDecalMaterial(int index);
    /// The slot at `selectedIndex`, nullptr (logged) when there is none.
    VX_VehicleUpgrade_Decal* SelectedSlot();

    void Awake() override;
    void Reflect(pf::Reflector& r) override;
};
