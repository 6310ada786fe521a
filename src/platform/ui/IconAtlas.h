#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/UiDrawList.h"

namespace pf {

/// The generated atlas behind every image: one 128-pixel slot per icon, rasterised with
/// supersampled edges. Slot 0 is the disc that rounded corners are cut from; its centre texel is
/// opaque white and serves plain rectangles, so panels, bars and icons batch. The disc is made on
/// first use and the other icons one a frame after it, each at once should it be drawn first.
class IconAtlas {
public:
    static constexpr int kSlot = 128;
    static constexpr int kColumns = 8;

    static IconAtlas& Get();
    /// The atlas, one icon more than last frame until all are made (all at once without an engine).
    const UiImage& image();
    /// UV rectangle of an icon's slot.
    void SlotUv(ImageKind kind, float& u0, float& v0, float& u1, float& v1);
    /// UV of the opaque white texel.
    void WhiteUv(float& u, float& v);

private:
    IconAtlas() = default;
    void Allocate();
    void BuildSlot(int slot);
    std::vector<bool> _built; ///< per slot
    int _unbuilt = 0;
    uint64_t _grownFrame = ~uint64_t(0);
    UiImage _image;
};

} // namespace pf
