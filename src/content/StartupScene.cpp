#include "content/StartupScene.h"

#include "platform/core/Scene.h"

namespace zx {

// Placeholder until the front end lands: an empty scene with its name's root.
void BuildStartupScene(pf::Scene& scene) { scene.CreateObject("Startup"); }

} // namespace zx
