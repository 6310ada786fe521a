#pragma once
#include <optional>

namespace pf {
class Engine;
}

namespace zx {

/// Puts the autopilot in every race scene this engine loads from now on. The autopilot plays as a
/// person would, through the same input record the on-screen controls fill: it steers around the
/// traffic it can see, seeks near misses, uses nitrous, honks slow cars out of its lane and keeps
/// above 80 km/h in bomb mode. It never moves the car itself and never looks at traffic that is
/// not on the road yet. With `keepRacing` it restarts the race two seconds after each run ends.
void EnableBot(pf::Engine& engine, bool keepRacing = false);

/// The mode (0 one-way, 1 two-way, 2 time attack, 3 bomb) and car index for the runs of this
/// process, overriding the stored selection without changing it. Nothing: the stored one.
void SetRunSelection(std::optional<int> mode, std::optional<int> car);

} // namespace zx
