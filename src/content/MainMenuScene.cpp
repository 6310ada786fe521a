#include "content/MainMenuScene.h"

#include "platform/core/Scene.h"

namespace zx {

// Placeholder until the front end lands: an empty scene with its name's root.
void BuildMainMenuScene(pf::Scene& scene) { scene.CreateObject("MainMenu"); }

} // namespace zx
