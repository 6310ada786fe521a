#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
} // namespace pf

/// Hides other objects each time its own object is shown: a panel that takes over the screen puts
/// away the one it replaces (the results hide the pause buttons they cover).
class XHideWhenShown final : public pf::Component {
    PF_COMPONENT(XHideWhenShown)
public:
    std::vector<pf::Ref<pf::GameObject>> targets;

    void OnEnable() override;
    void Reflect(pf::Reflector& r) override;
};
