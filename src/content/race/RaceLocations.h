#pragma once

namespace pf {
class Scene;
}

namespace zx::race {

/// How a race location looks.
enum class Look {
    Day,   ///< a sunny highway through fields and trees
    Night, ///< the same road at night: traffic headlights, lit street lamps
    Dusk,  ///< an evening city ring road between lit buildings
};

/// Builds a race location: the session handler, lane markers, the traffic and road pools, the
/// floating origin, the race camera with its audio listener, the light and sky of `look`, and the
/// race interface.
void BuildRaceLocation(pf::Scene& scene, Look look);

/// Registers every template a race needs (traffic, the garage's player cars, the explosion).
void RegisterRaceTemplates();

} // namespace zx::race
