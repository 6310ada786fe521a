#pragma once
#include "platform/ui/Image.h"
#include "platform/ui/UiDrawList.h"

namespace pf {

/// The generated atlas behind every image: one 128-pixel slot per icon, rasterised with
/// supersampled edges on first use. Slot 0 is the disc that rounded corners are cut from; its
/// centre texel is opaque white and serves plain rectangles, so panels, bars and icons batch.
class IconAtlas {
public:
    static constexpr int kSlot = 128;
    static constexpr int kColumns = 8;

    static IconAtlas& Get();
    const UiImage& image();
    /// UV rectangle of an icon's slot.
    void SlotUv(ImageKind kind, float& u0, float& v0, float& u1, float& v1);
    /// UV of the opaque white texel.
    void WhiteUv(float& u, float& v);

private:
    IconAtlas() = default;
    void Build();
    bool _built = false;
    UiImage _image;
};

} // namespace pf
