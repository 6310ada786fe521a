#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Text;
}

/// A frame-rate label: counts frames and, once more than a second of game time has passed since it
/// last wrote, shows "FPS:" and the count (the writing frame included) and starts counting afresh.
class ViewTotalFPS final : public pf::Component {
    PF_COMPONENT(ViewTotalFPS)
public:
    pf::Ref<pf::Text> TheLable;
    /// Game time of the last write, seconds.
    float LastTime = 0.0f;
    /// Frames counted since then.
    int TheFPS = 0;

    void Start() override;
    void LateUpdate() override;
    void Reflect(pf::Reflector& r) override;
};
