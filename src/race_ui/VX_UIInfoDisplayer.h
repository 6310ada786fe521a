#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Button;
class GameObject;
class Text;
} // namespace pf

/// The garage's message box (used to say the player lacks coins). It closes itself 3 s of game
/// time after it opens, or on its close button.
class VX_UIInfoDisplayer final : public pf::Component {
    PF_COMPONENT(VX_UIInfoDisplayer)
public:
    enum class InfoType { NotEnoughMoney = 0, Rewarded = 1, Info = 2 };
    static constexpr float kCloseSeconds = 3.0f;

    InfoType infoType = InfoType::NotEnoughMoney;
    pf::Ref<pf::GameObject> notEnoughMoney;
    pf::Ref<pf::GameObject> reward;
    pf::Ref<pf::GameObject> info;
    pf::Ref<pf::Text> notEnoughMoneyDescText;
    pf::Ref<pf::Text> rewardDescText;
    pf::Ref<pf::Text> infoDescText;
    pf::Ref<pf::Button> close;

    /// The scene's info box, found on first request and kept; nullptr when there is none.
    static VX_UIInfoDisplayer* Instance();

    /// Shows the panel of `type` with `description` (the title is not shown) and closes all
    /// panels 3 s later. Opening again while open starts a second close; the first one wins.
    void ShowInfo(const std::string& title, const std::string& description, InfoType type);
    /// Hides the not-enough-money panel (its close button).
    void CloseInfo();

    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    pf::Routine CloseDelayed();
    static inline pf::Ref<VX_UIInfoDisplayer> _instance;
};
