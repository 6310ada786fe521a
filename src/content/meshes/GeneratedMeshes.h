#pragma once
#include <cmath>
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Mesh.h"

namespace zx {

/// Long scenery is built of triangles no longer than this (m). The renderer fogs a triangle per
/// vertex where it spans little of the fog, which holds over about this much of a race's fog, and
/// fogs longer ones per pixel, at a price.
inline constexpr float kMaxFoggedLength = 30.0f;
/// How many equal pieces `length` splits into so that none is longer than `most`.
inline int PiecesOf(float length, float most) {
    return length <= most || most <= 0.0f ? 1 : int(std::ceil(length / most - 1e-4f));
}

/// Proportions of a generated car body, in metres; the car's origin is on the ground under its
/// centre, facing +z.
struct CarBodyStyle {
    float length = 4.5f;
    float width = 1.82f;
    float rideHeight = 0.30f; ///< underside of the body
    float beltHeight = 0.98f; ///< top of the lower body (waist line) mid-car
    float hoodDrop = 0.10f;   ///< how much the bonnet falls towards the nose
    float deckDrop = 0.04f;   ///< how much the boot lid falls towards the tail
    float cabinFront = 0.16f; ///< windscreen base, fraction of the length ahead of the centre
    float cabinRear = -0.30f; ///< rear window base, fraction of the length (negative: behind)
    float roofHeight = 1.45f;
    float roofInset = 0.16f;  ///< how much narrower the roof is than the waist on each side
    float screenRake = 0.55f; ///< windscreen run along z, metres
    float rearRake = 0.45f;   ///< rear window run along z, metres
    float noseRound = 0.45f;  ///< rounding of nose and tail, metres
    float wheelRadius = 0.34f;
    float wheelWidth = 0.24f;
    float wheelBase = 2.70f;
    float track = 1.56f;
};

/// The body styles cars are built from.
enum class CarBody { Sedan, Coupe, Hatchback, Suv };
const CarBodyStyle& BodyStyle(CarBody body);

/// The parts of one generated car, each drawn with its own material: paint (body), tinted glass,
/// dark trim (bumpers, grille, mirrors, plates), lamps (emissive; headlamps white, tail lamps red
/// by vertex colour) and one wheel (rim facing +x; mirror it for the left side).
struct CarMeshes {
    std::shared_ptr<const pf::Mesh> body, glass, trim, lamps, wheel;
    /// Coarser stand-ins for traffic seen from afar (MeshRenderer::farMesh).
    std::shared_ptr<const pf::Mesh> farBody, farGlass, farWheel;
    pf::Vector3 wheelPositions[4]; ///< front left, front right, rear left, rear right (wheel centres)
    pf::Vector3 headlampPositions[2];
    pf::Vector3 taillampPositions[2];
};
CarMeshes MakeCar(const CarBodyStyle& style);

/// A wheel: tyre, rim with spokes and a hub, axle along x, rim face on +x.
std::shared_ptr<const pf::Mesh> MakeWheel(float radius, float width, int spokes);
/// The same wheel as the race camera sees it: the tyre and the spokes kept, the rest leaner (no
/// hub, discs of fewer sides, spokes without their sides).
std::shared_ptr<const pf::Mesh> MakeRaceWheel(float radius, float width, int spokes);
/// The wheel's stand-in from afar: an eight-sided tyre and a plain rim disc.
std::shared_ptr<const pf::Mesh> MakeFarWheel(float radius, float width);

/// A straight road piece along +z from z = 0 to `length`, centred on x = 0, top at y = 0:
/// asphalt (uvs in 4 m tiles) with kerbs; the markings (edge lines and dashed lane lines, uvs in
/// metres) come as a second mesh so they can wear the paint texture.
/// The road in sections of `sectionLength` metres along its length (see pf::Mesh::EndSection).
struct RoadMeshes {
    std::shared_ptr<const pf::Mesh> asphalt, markings;
    float sectionLength = 0.0f;
};
RoadMeshes MakeRoad(int lanes, float laneWidth, float length, float shoulder);

/// A steel guard rail along +z from 0 to `length` with posts every 2 m.
std::shared_ptr<const pf::Mesh> MakeBarrier(float length);

/// A street lamp whose arm reaches towards +x: the pole and housing, and the lens (emissive).
struct LampMeshes {
    std::shared_ptr<const pf::Mesh> pole, lens;
    pf::Vector3 lensPosition; ///< centre of the lens, object space
};
LampMeshes MakeLampPost(float height, float reach);

/// Scenery merged into few meshes: a band of trees and bushes, far hills, a row of buildings
/// (with their windows as a separate, emissive-capable mesh), and an overhead sign gantry.
/// The trees come in two levels of detail from the same draws: `far` has each tree where `near`
/// has it, in the same shapes with fewer sides, for a renderer's `farMesh`.
struct TreeMeshes {
    std::shared_ptr<const pf::Mesh> near, far;
};
TreeMeshes MakeTrees(float xMin, float xMax, float zMin, float zMax, int count, unsigned seed);
std::shared_ptr<const pf::Mesh> MakeHills(float distance, float zMin, float zMax, unsigned seed);
struct BuildingMeshes {
    std::shared_ptr<const pf::Mesh> walls, windows;
};
BuildingMeshes MakeBuildings(float x, float zMin, float zMax, unsigned seed);
std::shared_ptr<const pf::Mesh> MakeSignGantry(float span, float height);
/// A flat ground square of `size` metres at y = 0 (uvs in 8 m tiles).
std::shared_ptr<const pf::Mesh> MakeGround(float size);
/// The same ground with a hole where a straight road along z lies on it (`roadHalfWidth` either
/// side of x = 0, from `roadZ0` to `roadZ1`): beneath the asphalt it would only be rasterised
/// to fail the depth test.
std::shared_ptr<const pf::Mesh> MakeGroundAroundRoad(float size, float roadHalfWidth, float roadZ0,
                                                     float roadZ1);
/// A unit cube centred on the origin.
std::shared_ptr<const pf::Mesh> MakeCube();

} // namespace zx
