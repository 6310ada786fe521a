#pragma once

namespace pf {
class Engine;
}

namespace zx {

/// Fills the engine's build list: 0 start-up, 1 main menu and garage, 2… race locations (2 is also
/// the tutorial run), then the developer scenes "TestTrack" and "Showcase".
void RegisterBuildList(pf::Engine& engine);

/// The game on an engine, as every entry point runs it: the interface, physics and audio modules
/// (added after any video module the caller put first; `silentAudio` for the null device), the
/// generated sound library and the build list.
void InstallGame(pf::Engine& engine, bool silentAudio);

} // namespace zx
