#pragma once

namespace pf {
class Engine;
}

namespace zx {

/// Appends the race locations to the build list, the first (build index 2) being also the tutorial run.
void RegisterRaceScenes(pf::Engine& engine);

} // namespace zx
