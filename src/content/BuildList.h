#pragma once

namespace pf {
class Engine;
}

namespace zx {

/// Fills the engine's build list: 0 start-up, 1 main menu and garage, 2… race locations (2 is also
/// the tutorial run), then the developer scenes "TestTrack" and "Showcase".
void RegisterBuildList(pf::Engine& engine);

} // namespace zx
