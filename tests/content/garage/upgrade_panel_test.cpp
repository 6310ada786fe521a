#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/cars/PlayerCars.h"
#include "content/garage/UpgradePanel.h"
#include "content/race_ui/RaceUiKit.h"
#include "customisation/VX_ModApplier.h"
#include "customisation/VX_ModHandler.h"
#include "customisation/VX_UIModificationUpgrade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "session/VX_API.h"
#include "session/VX_PrefKeys.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"

namespace {

using pf::GameObject;

// The ENGINE panel over the first car of the list, shown as the garage shows it.
class UpgradePanel : public zxtest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        zx::RegisterPlayerCars();
        LoadScene([this](pf::Scene& s) {
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<pf::RectTransform>();
            canvas->AddComponent<pf::Canvas>();
            GameObject* card = zx::raceui::Card(canvas, "Customization", {0, 0.5f}, {420, 470});
            // The handler must exist before BuildUpgradePanel runs, since the builder takes it by
            // reference along with the panel.
            mods = card->AddComponent<VX_ModHandler>();
            mods->engine = card->CreateChild("Torque Bar")->AddComponent<pf::Slider>();
            neons = zx::raceui::MenuButton(card, "Neons", {0, 1}, {180, 52}, {220, -136}, "XNeonsButton",
                                           "NEONS", nullptr);
            panel = zx::raceui::Card(canvas, "Engine Panel", {1, 0.5f}, {420, 200});
            // The panel starts hidden and is opened through ChooseClass at the end of the set-up,
            // once there is a car to upgrade.
            panel->SetActive(false);
            mods->upgradesClass = panel;
            zx::BuildUpgradePanel(*panel, *mods);
        });
        // RegisterPlayerCars has to come first: the template is looked up by name and used at
        // once.
        const auto* prefab = pf::TemplateLibrary::Find(zx::PlayerCarSpecs()[0].templateName)
                                 ->GetComponent<DRV_CarControllerV3>();
        car = DRV::SpawnDRV(prefab, {}, pf::Quaternion::Identity(), false, false, false);
        // This is the applier of the spawned car, not of the template, and it is set before the
        // class is chosen so that the handler has its car when the panel opens.
        mods->currentApplier = car->GetComponent<VX_ModApplier>();
        mods->ChooseClass(panel);
        StepFrames(2);
    }
    // Returns the buttons among the panel's direct children, in child order, and passes over
    // children that are not buttons. The tests lean on that order: row i is priced by
    // kUpgradePrices[i], and row 4 is nitrous.
    std::vector<pf::Button*> Rows() const {
        std::vector<pf::Button*> rows;
        for (size_t i = 0; i < panel->childCount(); ++i)
            if (auto* b = panel->GetChild(i)->GetComponent<pf::Button>()) rows.push_back(b);
        return rows;
    }
    static std::string Caption(const pf::Button* row) {
        return row->gameObject()->Find("Label")->GetComponent<pf::Text>()->text;
    }
    static VX_UIModificationUpgrade* Upgrade(const pf::Button* row) {
        return row->GetComponent<VX_UIModificationUpgrade>();
    }

    // One frame down and one frame up make a single key press. Without the released frame,
    // repeated presses of the same key would run together as one long hold.
    void Press(const char* key) {
        pf::Input::SetKey(key, true);
        StepFrames(1);
        pf::Input::SetKey(key, false);
        StepFrames(1);
    }

    // These point at objects made during SetUp, so they are null until it has run and must not be
    // deleted here.
    VX_ModHandler* mods = nullptr;
    pf::Button* neons = nullptr;
    GameObject* panel = nullptr;
    DRV_CarControllerV3* car = nullptr;
};

// The rows are picked by their caption (a tap by text, the keys, a pad): each a reachable button
// with a caption of its own, showing its category's price with the coin.
TEST_F(UpgradePanel, FiveReachableRowsEachNamedOnceWithItsPrice) {
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    std::set<std::string> captions;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        captions.insert(Caption(rows[i]));
        EXPECT_TRUE(rows[i]->navigable && rows[i]->IsInteractable());
        VX_UIModificationUpgrade* u = Upgrade(rows[i]);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->priceLabel->text, std::to_string(zx::kUpgradePrices[i]));
        ASSERT_NE(u->priceImage.Get(), nullptr);
        EXPECT_EQ(u->priceImage->kind, pf::ImageKind::Coin);
        EXPECT_TRUE(u->priceImage->enabled());
    }
    // A set drops duplicates, so five rows giving these five captions means each caption occurs
    // exactly once.
    EXPECT_EQ(captions, (std::set<std::string>{"POWER", "HANDLING", "BRAKES", "TOP SPEED", "NITROUS"}));
    EXPECT_EQ(mods->nosUpgradeLevel->text, "OFF");
}

TEST_F(UpgradePanel, ABoughtStepShowsOnThePipsAndTheBarInTheSameFrame) {
    const auto rows = Rows();
    VX_API::AddCurrency(10000);
    // Read before the purchase as a baseline: the test asks only that the bar rises, not by how
    // much.
    const float bar = mods->engine->value();
    ASSERT_TRUE(rows[0]->Press());
    StepFrames(1);
    EXPECT_GT(mods->engine->value(), bar);
    const std::string car0 = car->gameObject()->name;
    EXPECT_EQ(pf::Prefs::GetInt(car0 + VX_PrefKeys::kEngineLevel), 1);
    EXPECT_EQ(rows[0]->gameObject()->Find("Pip 1")->GetComponent<pf::Image>()->color, zx::raceui::kAccent);
    // One step bought lights the first pip and must leave the second unlit.
    EXPECT_NE(rows[0]->gameObject()->Find("Pip 2")->GetComponent<pf::Image>()->color, zx::raceui::kAccent);

    ASSERT_TRUE(rows[4]->Press()); // nitrous
    StepFrames(1);
    EXPECT_EQ(mods->nosUpgradeLevel->text, "ON");
    EXPECT_EQ(Upgrade(rows[4])->priceLabel->text, VX_UIModificationUpgrade::kUpgradedText);
    EXPECT_FALSE(Upgrade(rows[4])->priceImage->enabled());
    EXPECT_TRUE(car->useNOS);
    // The balance proves that each purchase was charged once, at its own row's price.
    EXPECT_EQ(VX_API::GetCurrency(), 10000 - zx::kUpgradePrices[0] - zx::kUpgradePrices[4]);
}

// The keys and a pad's d-pad walk from the category buttons into the rows and down them.
TEST_F(UpgradePanel, TheArrowsReachEveryRowAndTheConfirmKeyBuys) {
    const auto rows = Rows();
    VX_API::AddCurrency(10000);
    pf::EventSystem::SetSelected(neons);
    Press("Right");
    // Which row Right lands on depends on the layout, so any is accepted. Four Ups then reach the
    // top from any of five rows; from row 2, two get there and the other two must leave the
    // selection on row 0.
    ASSERT_NE(std::find(rows.begin(), rows.end(), pf::EventSystem::selected()), rows.end());
    for (int i = 0; i < 4; ++i)
        Press("Up");
    EXPECT_EQ(pf::EventSystem::selected(), rows[0]);
    for (size_t i = 1; i < rows.size(); ++i) {
        Press("Down");
        EXPECT_EQ(pf::EventSystem::selected(), rows[i]) << i;
    }
    // The last Down left the selection on the nitrous row, so the confirm key buys that one.
    Press("Return");
    EXPECT_TRUE(car->useNOS);
}

} // namespace
