#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Text;
} // namespace pf

/// The start countdown: 4, 3, 2, 1 over the session's 4 s hold (game time), then the caption
/// `kGoId` ("GO!") for a second once the race has started, then it hides itself.
class XCountDownDisplay final : public pf::Component {
    PF_COMPONENT(XCountDownDisplay)
public:
    /// The session holds the car this long after it spawns, game seconds.
    static constexpr float kCountdownSeconds = 4.0f;
    /// Caption id of the start word, and what shows when the text table lacks it.
    static constexpr const char* kGoId = "XGO";
    static constexpr const char* kGoFallback = "GO!";
    /// How long the start word stays, game seconds.
    static constexpr float kGoSeconds = 1.0f;

    /// The figure shown.
    pf::Ref<pf::Text> label;
    /// Game seconds since the display was shown.
    float elapsed = 0.0f;

    void OnEnable() override;
    void Update() override;
    void Reflect(pf::Reflector& r) override;

private:
    float _goAt = -1.0f;
};
