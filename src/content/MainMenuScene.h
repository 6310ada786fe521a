#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// Scene 1, the main menu and garage: a studio-lit showroom spot with one display copy of every
/// car of the list, the main menu panel, car browsing with buy, select and customise, the
/// customisation screen, mode selection with the four records, location selection for every race
/// scene, options, the tutorial panels, the coin displays and the loading screen with its bar.
void BuildMainMenuScene(pf::Scene& scene);

} // namespace zx
