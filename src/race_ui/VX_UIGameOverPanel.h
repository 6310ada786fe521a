#pragma once
#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class GameObject;
class Text;
struct AsyncOperation;
} // namespace pf
class VX_PlayerHandler;

/// The results panel: a second of real time after the run ends it shows the run's breakdown
/// (score, distance, near misses, overspeed and opposite-direction time, the coins of each and
/// their total), whose labels slide in and count up; after the tutorial run it shows the
/// tutorial-completed box instead. The coins were paid when the run ended; this only shows them.
class VX_UIGameOverPanel final : public pf::Component {
    PF_COMPONENT(VX_UIGameOverPanel)
public:
    /// Real seconds between the end of the run and the results.
    static constexpr float kDelaySeconds = 1.0f;

    /// The breakdown panel.
    pf::Ref<pf::GameObject> content;
    /// The tutorial-completed box.
    pf::Ref<pf::GameObject> XTutorialEnd;
    /// The main-menu load started by the tutorial-end button.
    std::shared_ptr<pf::AsyncOperation> async;
    pf::Ref<pf::Text> totalScore;
    /// A label nothing fills.
    pf::Ref<pf::Text> subTotalMoney;
    pf::Ref<pf::Text> totalMoney;
    pf::Ref<pf::Text> totalDistance;
    pf::Ref<pf::Text> totalNearMiss;
    pf::Ref<pf::Text> totalOverspeed;
    pf::Ref<pf::Text> totalOppositeDirection;
    pf::Ref<pf::Text> totalDistanceMoney;
    pf::Ref<pf::Text> totalNearMissMoney;
    pf::Ref<pf::Text> totalOverspeedMoney;
    pf::Ref<pf::Text> totalOppositeDirectionMoney;
    /// The stored tutorial state read when the results were displayed.
    int XTutorialState = 0;

    void VX_PlayerHandler_OnPlayerDied(VX_PlayerHandler* player, const std::array<int, 4>& scores);
    /// Waits a second of real time, then shows the breakdown or the tutorial box by the stored
    /// tutorial state (0 box, 1 or 2 breakdown, anything else nothing).
    pf::Routine DisplayResults(pf::Ref<VX_PlayerHandler> player, std::array<int, 4> scores);
    /// The tutorial box's button: records the tutorial as done and loads the main menu.
    void XTutorialEndButton();

    void OnEnable() override;
    void OnDisable() override;
    bool Call(std::string_view operation) override;
    void Reflect(pf::Reflector& r) override;

private:
    void ShowBreakdown(const VX_PlayerHandler* player, const std::array<int, 4>& scores);
};
