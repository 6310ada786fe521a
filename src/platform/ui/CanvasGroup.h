#pragma once
#include "platform/core/Component.h"

namespace pf {

/// Fades and locks a whole subtree of the interface.
class CanvasGroup final : public Component {
    PF_COMPONENT(CanvasGroup)
public:
    /// Multiplies the alpha of every graphic below (groups above multiply too).
    float alpha = 1.0f;
    /// Whether the controls below accept input.
    bool interactable = true;
    /// Whether the graphics below can be hit by pointers.
    bool blocksRaycasts = true;

    void Reflect(Reflector& r) override {
        r.Field("alpha", alpha);
        r.Field("interactable", interactable);
        r.Field("blocksRaycasts", blocksRaycasts);
    }
};

} // namespace pf
