#pragma once

namespace pf {
class Scene;
}

namespace zx {

/// Scene 0: the welcome panel, the first-start language panel with its eleven buttons, the
/// background music and the loading screen that hands over to the main menu (build index 1).
void BuildStartupScene(pf::Scene& scene);

} // namespace zx
