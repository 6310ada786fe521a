#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Bounds.h"
#include "world/VX_TrafficLanes.h"

namespace pf {
class BoxCollider;
class GameObject;
} // namespace pf
class VX_TrafficCar;

/// Owns every traffic vehicle of a race scene: creates a fixed pool once when the scene starts
/// and from then on only moves cars. One that fell more than 15 m behind the camera or ran more
/// than 400 m ahead is put down again 300-374 m ahead in a random lane, facing the way the mode
/// says (the distances are fields, so a benchmark can give a larger pool more road). No traffic
/// car is created or destroyed during a run.
class VX_TrafficPooling final : public VX_TrafficLanes {
    PF_COMPONENT(VX_TrafficPooling)
public:
    /// One template and how many copies of it the pool holds.
    struct TrafficCars {
        /// A traffic vehicle template carrying a `VX_TrafficCar`.
        pf::Ref<pf::GameObject> trafficCar;
        int frequence = 1;
    };

    /// Lane markers, leftmost first; only their world x and y are read. Four lanes expected.
    std::vector<pf::Ref<pf::GameObject>> lines;
    /// Templates and their counts (scene data).
    std::vector<TrafficCars> trafficCars;
    /// Every pooled car in creation order.
    std::vector<pf::Ref<VX_TrafficCar>> _trafficCars;
    /// "Traffic Container", the parent of every pooled car.
    pf::Ref<pf::GameObject> container;

    /// What a mode asks of the traffic: rolled top speeds scaled by `speedScale`, and only the
    /// share `density` (0..1) of the pool on the road, the rest kept dormant.
    struct ModeTraffic {
        float speedScale = 1.0f;
        float density = 1.0f;
    };
    /// Per mode, in mode order (one-way, two-way, time attack, bomb). Scene data.
    ModeTraffic modeTraffic[4];
    /// How much faster the fast lane of each direction runs than the mean, and the slow lane
    /// slower, as a fraction of the rolled top speed (the lanes between are spread evenly).
    float laneSpeedSpread = 0.0f;
    /// Where a car is put down: whole metres ahead of the camera, from `placeAheadMin` up to but
    /// not including `placeAheadMax`.
    int placeAheadMin = 300;
    int placeAheadMax = 375;
    /// A car is put down again once it is this far behind the camera (m) or this far ahead of it.
    float recycleBehind = 15.0f;
    float recycleAhead = 400.0f;

    /// The scene's pool, searched for on first use (or when the cached one is gone) and cached.
    static VX_TrafficPooling* Instance();
    /// True while the race runs (the session handler's `gameStarted`): recycling happens then.
    bool animateNow() const;

    /// Builds the pool (once, when the component starts).
    void CreateTraffic();
    /// One recycling pass against the main camera.
    void AnimateTraffic();
    /// Places one car ahead of the camera; leaves it inactive when it lands in another's box.
    void ReAlignTraffic(VX_TrafficCar* realignableObject);
    /// Whether the trigger box `trafficCarBound` overlaps the trigger box of another active car.
    bool CheckIfClipping(const pf::BoxCollider* trafficCarBound) const;
    /// Lane marker `i`, or nullptr outside the list.
    const pf::GameObject* Lane(int i) const override;
    /// Whether another car on the road is in lane `lane` beside `asking`, just ahead of it, or
    /// coming up from just behind faster than it, or is itself moving into that lane there: a lane
    /// change into it would end in that car's side.
    bool LaneTaken(const VX_TrafficCar& asking, int lane) const override;

    /// Lane `lane`'s place among the lanes carrying its direction in the current mode: 0 the
    /// fast lane (nearest the middle of the road, or leftmost on a one-way road), `count` - 1
    /// the slow outer lane.
    struct LaneRank {
        int rank = 0;
        int count = 1;
    };
    LaneRank RankOf(int lane) const;
    /// Whether pooled car `index` is on the road in the current mode (see `density`).
    bool InUse(size_t index) const;

    void Start() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    const ModeTraffic& CurrentModeTraffic() const;
    static bool InUseAt(size_t index, float density);
    bool Oncoming(int lane) const;
    static inline pf::Ref<VX_TrafficPooling> instance;
};

/// The pool's point-in-box test.
class VX_BoundsExtension {
public:
    /// Whether the point of `target` nearest to the position of `t` lies inside `bounds`.
    static bool ContainBounds(const pf::GameObject& t, const pf::Bounds& bounds, const pf::Bounds& target);
};
