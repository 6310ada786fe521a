#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class AudioSource;
} // namespace pf

/// Clicks when its widget is clicked: a one-shot on the main camera that removes itself after the
/// clip and sounds over a paused game. Without a main camera the click is silent.
class VX_UIButtonSound final : public pf::Component {
    PF_COMPONENT(VX_UIButtonSound)
public:
    /// The last click sound made.
    pf::Ref<pf::AudioSource> clickSound;

    void OnPointerClick(const pf::PointerEvent& e) override;
    void Reflect(pf::Reflector& r) override;
};
