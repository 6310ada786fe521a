#pragma once
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiLayout.h"

namespace pf {

class Image;
class Text;
class Scene;

/// Fills the interface draw list from the scene's canvases: panels, bars and icons from the icon
/// atlas, texts from the glyph atlas, merged into as few commands as texture and clip allow.
class UiRenderer {
public:
    void Fill(Scene& scene, UiDrawList& out, int widthPx, int heightPx);

private:
    void DrawImage(const Image& img, const UiDrawItem& it, UiDrawList& out);
    void DrawText(const Text& txt, const UiDrawItem& it, UiDrawList& out);
    UiLayout _layout;
};

} // namespace pf
