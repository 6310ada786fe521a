#pragma once
#include "platform/core/Component.h"

/// A stand-alone loader: 3 s of game time after its scene starts it loads "DemoGlobalMap" in the
/// background with activation held back, and lets it in once the load waits at 0.9.
class LoadController final : public pf::Component {
    PF_COMPONENT(LoadController)
public:
    static constexpr const char* kSceneName = "DemoGlobalMap";

    void Start() override { StartRoutine(LoadRoutine()); }

private:
    pf::Routine LoadRoutine();
};
