#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// Width of one lane of the highway, metres.
inline constexpr float kTestTrackLaneWidth = 3.5f;
inline constexpr int kTestTrackLanes = 4;
/// Length of the straight, metres along +z from the start line.
inline constexpr float kTestTrackLength = 8000.0f;

/// Builds the "TestTrack" scene: flat ground and a straight four-lane strip with side walls; the
/// test car is spawned in lane 1 as the player's car, engine running and controllable.
void BuildTestTrack(pf::Scene& scene);

/// Centre x of a lane (0 is the leftmost).
float TestTrackLaneX(int lane);

} // namespace zx
