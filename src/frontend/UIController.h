#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Animator;
} // namespace pf

/// Opens and closes three menu panels (options, tournaments, store) and loads scenes by name; its
/// operations are bound to menu buttons.
class UIController final : public pf::Component {
    PF_COMPONENT(UIController)
public:
    /// Seconds a panel's closing animation plays before the panel is hidden.
    static constexpr float kCloseSeconds = 0.5f;

    pf::Ref<pf::Animator> optionsPanelAnim;
    pf::Ref<pf::Animator> tournamentsPanelAnim;
    pf::Ref<pf::Animator> storePanelAnim;

    /// Toggle the panel's object on or off.
    void ShowOptionsPanelButton();
    void ShowTournamentsPanelButton();
    void ShowStorePanelButton();
    /// Play the panel's "IsOff" closing animation, then hide it 0.5 s (game time) later.
    void CloseOptionsPanelButton();
    void CloseTournamentsPanelPanelButton();
    void CloseStorePanelPanelButton();
    /// Loads the scene named `sceneName`, replacing the current one.
    void LoadSceneButton(const std::string& sceneName);

    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;
};
