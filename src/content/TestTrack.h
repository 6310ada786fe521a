#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// Builds the "TestTrack" scene: flat ground and a straight four-lane strip with the test car as player.
void BuildTestTrack(pf::Scene& scene);

} // namespace zx
