#pragma once
#include <memory>

#include "platform/render/Texture.h"

namespace zx {

/// The garage's decal artwork, in the decal positions of the cosmetics catalogue: stripes, flames,
/// a number roundel, a checker band, a lightning bolt, stars, a paint splash and chevrons. Each
/// is a see-through 3:1 image for a door panel (sRGB, straight alpha).
constexpr int kDecalCount = 8;

/// The name of decal `index` (its material's and texture's), "" when there is none.
const char* DecalName(int index);

/// Decal `index`'s image, nullptr when there is none. Drawn when a car first wears it and shared by
/// every car that wears it; made again after the last one lets it go. A race's car wears two at
/// most, and the other six images would be held for nothing.
std::shared_ptr<const pf::Texture> DecalTexture(int index);

} // namespace zx
