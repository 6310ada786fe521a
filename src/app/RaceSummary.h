#pragma once
#include <optional>
#include <string>

class VX_PlayerHandler;

namespace zx {

/// One JSON line describing a run: "mode", "score" (the final score, truncated), "distance_km",
/// "near_misses", "best_chain", "overspeed_s", "opposite_direction_s", "coins" (per category:
/// "distance", "near_misses", "overspeed", "opposite_direction"), "survival_s" (game seconds from the
/// hand-over of control to the end, or to now) and "end" ("crash", "clock", "bomb", or "running" for a run
/// that has not ended).
std::string BuildRaceSummary(const VX_PlayerHandler& player, int mode);

/// Starts recording the summary of every run that ends in this process (safe to call again).
void WatchRaceSummaries();
/// The summary of the oldest finished run not taken yet, or nothing.
std::optional<std::string> TakeRaceSummary();
/// The summary of the run in progress in the loaded race scene (end "running"), or nothing
/// outside a race: for runs stopped by the program's own time or frame limit.
std::optional<std::string> CurrentRaceSummary();

} // namespace zx
