#pragma once
#include <array>
#include <string_view>

#include "content/meshes/GeneratedMeshes.h"

namespace zx {

/// What tells one car of the list from another: its body, its paint and how it drives.
struct PlayerCarSpec {
    const char* templateName; ///< the template's (and the car's) name
    const char* vehicleName;  ///< shown in the garage
    using Body = CarBody;
    Body body;
    float lengthScale, widthScale, roofScale; ///< proportions against the body's base style
    unsigned paint;                           ///< body colour, 0xRRGGBB
    int spokes;                               ///< of its own wheels
    float mass;                               ///< kg
    float torque;                             ///< `maxEngineTorque`
    float topSpeed;                           ///< `maxspeed`, km/h
    float brakes;                             ///< `brakeTorque`
    float handling;                           ///< `steerHelperAngularVelStrength`
    float steerAngle;                         ///< degrees at standstill
};

/// The 27 cars of the garage in list order; the last is the tutorial car.
const std::array<PlayerCarSpec, 27>& PlayerCarSpecs();

/// Registers a template for every car of `PlayerCarSpecs` (built on first lookup) and the wheel
/// designs. Every scene that spawns a car of the list calls it; calling it again does nothing.
void RegisterPlayerCars();

} // namespace zx
