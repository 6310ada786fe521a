#pragma once
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace zx {

/// Tileable textures generated in code (sRGB, mipmapped). Each call builds a new image; scenes
/// build them once and share them between materials.
std::shared_ptr<const pf::Texture> MakeAsphaltTexture(int size = 256);
/// Worn white road paint, for lane markings.
std::shared_ptr<const pf::Texture> MakeLanePaintTexture(int size = 128);
std::shared_ptr<const pf::Texture> MakeGrassTexture(int size = 256);
/// A vertical gradient from `top` to `bottom` (1 x height, clamped), for backdrops.
std::shared_ptr<const pf::Texture> MakeSkyGradientTexture(const pf::Color& top, const pf::Color& bottom,
                                                          int height = 256);
/// A near-white metallic-flake pattern that a car's paint colour multiplies.
std::shared_ptr<const pf::Texture> MakeCarPaintTexture(int size = 128);

/// Tileable value noise in 0..1 at integer `period` cells across a square of `size` texels.
float TileNoise(int x, int y, int size, int period, unsigned seed);

} // namespace zx
