#pragma once
#include <memory>

#include "content/meshes/Drawn.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace pf {
class GameObject;
class Light;
class Mesh;
class MeshRenderer;
struct Vector3;
} // namespace pf

namespace zx::race {

/// Road geometry every race location shares: four lanes left to right.
inline constexpr int kLanes = 4;
inline constexpr float kLaneWidth = 3.5f;
inline constexpr float kShoulder = 1.6f;
/// One shared length for every road piece (m), so the pool tiles exactly.
inline constexpr float kRoadPieceLength = 60.0f;
inline constexpr int kRoadPieces = 8;
/// x of the guard rails' inner face.
inline constexpr float kBarrierX = kLanes * kLaneWidth * 0.5f + kShoulder + 0.6f;
/// Lane centre, lane 0 leftmost.
inline float LaneX(int lane) {
    return -kLanes * kLaneWidth * 0.5f + kLaneWidth * (float(lane) + 0.5f);
}

/// A lamp: a light (no range of its own to speak of) with a small glowing housing whose colour
/// follows the light through `VX_LightBox`. `size` is the housing's box.
pf::Light* AddLamp(pf::GameObject* parent, const char* name, const pf::Vector3& localPos,
                   const pf::Vector3& size, const pf::Color& color, float intensity);

} // namespace zx::race
