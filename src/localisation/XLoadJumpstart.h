#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
}

/// The start-up scene's controller. Shows the welcome panel; on the very first start (no language
/// stored) it brings up the language panel after 3 s and waits for `XJumpStartNow`; on later
/// starts it hands over to the next scene by itself after 2 s. Either way it then stores "English",
/// so a language chosen holds only until the start-up scene runs again.
/// The hand-over triggers the `XSceneLoadingScreen` on the same object.
class XLoadJumpstart final : public pf::Component {
    PF_COMPONENT(XLoadJumpstart)
public:
    /// Visible when the scene starts.
    pf::Ref<pf::GameObject> XWelcomePanel;
    /// Hidden when the scene starts; shown on the first start.
    pf::Ref<pf::GameObject> XLanguage;
    /// The language read when the scene started.
    std::string XOptionsLanguage;

    /// Hands over at once (the language panel's buttons).
    void XJumpStartNow();

    void Start() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    pf::Routine XOptionsCoroutine();
    pf::Routine XLoadGameCoroutine();
};
