#pragma once
#include "content/cars/PlayerCars.h"
#include "content/meshes/GeneratedMeshes.h"

namespace pf {
class GameObject;
class MeshRenderer;
} // namespace pf

namespace zx {

/// Fits a car of the list with its cosmetic managers and every part they switch, below its
/// "Modifications" object: "Paints" (the body renderer's paint part), "Wheels", "Decals" (a slot
/// on each door and the decal materials), "Spoilers" (lip, duck tail, wing, tall wing, shaped for
/// the body), "Sirens" (a roof light bar and a grille pair) and "Neons" (the six under-body
/// glows). Meshes and textures are built once per body type and shared by every car.
void FitCosmetics(pf::GameObject& modifications, const PlayerCarSpec& spec, const CarBodyStyle& style,
                  pf::MeshRenderer* bodyPaint);

} // namespace zx
