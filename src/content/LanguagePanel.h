#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// A proof sheet of the localised texts: the title, the main-menu caption, the tutorial-complete
/// message and the performance advice in each of the eleven language choices (and with none
/// stored), side by side. Leaves the player's stored language as it found it.
void BuildLanguagePanel(pf::Scene& scene);

} // namespace zx
