#pragma once

namespace pf {

struct RenderStats;

/// Adds the renderer's automation commands (`quality N`, `render-ui on|off`, `render-stats`). Idempotent.
void RegisterRenderCommands();
/// Whether the interface is drawn over the scene (off: photo mode for screenshots of the 3D view).
void SetInterfaceDrawn(bool on);
bool InterfaceDrawn();
/// Cost of the last drawn frame; nullptr without a window.
const RenderStats* CurrentRenderStats();

} // namespace pf
