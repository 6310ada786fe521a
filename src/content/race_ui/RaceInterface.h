#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// Adds the whole race interface to a race scene: the HUD (score, speed, distance, badges, combo,
/// clock, bomb gauge), the on-screen driving controls of the four control types, the camera and
/// pause buttons, the pause menu with its options page, the results panel, the start countdown,
/// the tutorial overlay and the tutorial-completed box, with the components that drive them.
/// Call it from a race scene builder after the session handler's object exists; the interface
/// finds the session, the player and the chase camera at run time.
void BuildRaceInterface(pf::Scene& scene);

} // namespace zx
