#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
}

/// The endless road: clones the scene's template pieces into a fixed pool when it wakes, lays
/// them end to end along +z and, every frame, carries a piece the camera has left more than two
/// of its lengths behind to the front of the chain. No piece is created or destroyed afterwards.
class VX_RoadPooling final : public pf::Component {
    PF_COMPONENT(VX_RoadPooling)
public:
    /// One template piece: a road object placed in the scene (deactivated once cloned).
    struct RoadObjects {
        pf::Ref<pf::GameObject> roadObject;
    };

    /// Clones made of each template.
    int roadAmountInPool = 5;
    /// Length along z of each template (m), in `roadObjects` order; made when the pool wakes.
    std::vector<float> roadLength;
    /// Measure each template (true) or take `manualRoadLength` for all (false).
    bool automaticRoadLength = true;
    /// Length of every template when measuring is off (m).
    float manualRoadLength = 60.0f;
    /// Renderers whose layer bit equals this mask count when measuring.
    uint32_t asphaltLayer = 0;
    /// The template pieces in laying order.
    std::vector<RoadObjects> roadObjects;
    /// The pooled clones in chain order: template 0, 1, ... N-1, 0, 1, ...
    std::vector<pf::Ref<pf::GameObject>> roads;
    /// "All Roads", the parent of every clone (the floating origin moves it).
    pf::Ref<pf::GameObject> allRoads;
    /// Running template index during a walk over `roads`; 0 between walks.
    int index = 0;

    /// The scene's road pool, searched for on first use and cached; nullptr when there is none.
    static VX_RoadPooling* Instance();

    /// Length along z of a template: a temporary copy at the origin, measured over its first
    /// renderer and every further renderer on `asphaltLayer`.
    float GetRoadLength(const pf::GameObject& roadTemplate) const;
    /// Builds "All Roads", the clones and their layout; deactivates the templates.
    void CreateRoads();
    /// One recycling pass against the main camera (nothing without one).
    void AnimateRoads();

    void Awake() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    static inline pf::Ref<VX_RoadPooling> instance;
};
