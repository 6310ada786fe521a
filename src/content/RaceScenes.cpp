#include "content/RaceScenes.h"

#include "content/race/RaceLocations.h"
#include "platform/core/Engine.h"

namespace zx {

// Build index 2 (the first location) is also the tutorial run.
void RegisterRaceScenes(pf::Engine& engine) {
    engine.AddScene("DayHighway", [](pf::Scene& scene) { race::BuildRaceLocation(scene, race::Look::Day); });
    engine.AddScene("NightHighway",
                    [](pf::Scene& scene) { race::BuildRaceLocation(scene, race::Look::Night); });
    engine.AddScene("DuskCity", [](pf::Scene& scene) { race::BuildRaceLocation(scene, race::Look::Dusk); });
}

} // namespace zx
