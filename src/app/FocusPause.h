#pragma once

namespace zx {

/// Pauses a race in progress when the window loses focus (a phone call, switching apps), the way
/// the pause button would; the player resumes from the pause menu. Call once at start-up.
void PauseRacesOnFocusLoss();

} // namespace zx
