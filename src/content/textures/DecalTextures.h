#pragma once
#include <array>
#include <memory>

#include "platform/render/Texture.h"

namespace zx {

/// The garage's decal artwork, in the decal positions of the cosmetics catalogue: stripes, flames,
/// a number roundel, a checker band, a lightning bolt, stars, a paint splash and chevrons. Each
/// is a see-through 3:1 image for a door panel (sRGB, straight alpha), built once per process and
/// shared by every car.
const std::array<std::shared_ptr<const pf::Texture>, 8>& DecalTextures();

} // namespace zx
