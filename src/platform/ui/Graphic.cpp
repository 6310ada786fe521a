/*
 * Lists the fields that graphics, images and texts hand to the reflector, and finds the rectangle
 * a graphic draws into. Image and Text run the shared part first, so the base colour and raycast
 * flag are handled for both in one place.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace pf {

// Searched for on each call rather than cached, so it follows components added later.
RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

// The tint is left out because the owning control sets it from its current state.
void Graphic::Reflect(Reflector& r) {
    r.Field("color", color);
    r.Field("raycastTarget", raycastTarget);
}

void Image::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r.Field("kind", kind);
    r.Field("cornerRadius", cornerRadius);
    r.Field("gradient", gradient);
    r.Field("gradientBottom", gradientBottom);
    r.Field("fillMethod", fillMethod);
    r.Field("fillAmount", fillAmount);
    r.Field("fillReversed", fillReversed);
    r.Field("fillCenter", fillCenter);
}

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r.Field("text", text);
    r.Field("fontSize", fontSize);
    r.Field("fontStyle", fontStyle);
    r.Field("alignment", alignment);
    r.Field("richText", richText);
    r.Field("wordWrap", wordWrap);
    r.Field("lineSpacing", lineSpacing);
    r.Field("bestFit", bestFit);
    r.Field("minFontSize", minFontSize);
    r.Field("outline", outline);
    r.Field("outlineColor", outlineColor);
    r.Field("shadow", shadow);
    r.Field("shadowColor", shadowColor);
}

} // namespace pf
