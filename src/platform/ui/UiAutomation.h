#pragma once

namespace pf {

/// Adds the interface commands to the automation protocol: `tap PATH`, `down PATH`, `up PATH`,
/// `drag PATH DX DY` (window pixels, y down), `text PATH`, `texts` and `tap-text TEXT`. Pointer
/// commands queue a synthetic finger at the widget's centre that goes through the same event path
/// as a real one over the next frames (a tap: down next frame, up the frame after). Called by
/// CreateUiModule; calling it again is harmless.
void RegisterUiCommands();

} // namespace pf
