#include "content/RaceScenes.h"

#include "platform/core/Engine.h"

namespace zx {

// Placeholder until the race lands: one empty location keeps the build indices stable.
void RegisterRaceScenes(pf::Engine& engine) {
    engine.AddScene("DayHighway", [](pf::Scene& scene) { scene.CreateObject("DayHighway"); });
}

} // namespace zx
