#pragma once

namespace pf {

/// Registers the automation commands every build has: frames, wait, wait-real, scene, load, find,
/// objects, get, pref, timescale, key, screenshot. `frameSeconds` is the length of one frame the
/// commands advance (the run's fixed frame time). `quit` is the app's own.
void RegisterCoreCommands(double frameSeconds);

} // namespace pf
