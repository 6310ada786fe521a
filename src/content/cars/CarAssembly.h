#pragma once
#include <memory>

namespace pf {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
} // namespace pf
class DRV_WheelCollider;

namespace zx {

struct CarMeshes;

/// The car's "Body" below `root`: its paint (returned), glass, trim and glowing lamps.
pf::MeshRenderer* AddCarBody(pf::GameObject& root, const CarMeshes& parts, const pf::Material& paint);

/// Where one wheel of a generated car sits and how it is sprung and driven.
struct CarWheelFit {
    const char* name;
    float x, z;               ///< the wheel's centre in the car's frame
    float radius;             ///< m
    float suspensionDistance; ///< m of travel
    float spring, damper;
    bool front;   ///< steers, brakes fully, no handbrake
    bool powered; ///< driven by the engine
};

/// The wheel's collider (hung so the wheel rests half way down its travel, its centre one radius
/// above the road) under `colliders`, and its model under `models`, turned round on the left so
/// the rim faces out.
DRV_WheelCollider* AddCarWheel(pf::GameObject& colliders, pf::GameObject& models, const CarWheelFit& fit,
                               const std::shared_ptr<const pf::Mesh>& mesh);

} // namespace zx
