/*
 * Runs the customisation screen's handler against a small car built by hand. On each frame the
 * handler reads the car through its current applier and updates the bars, buttons and labels, so a
 * test changes a value, steps a frame and then reads the widgets. ChooseClass, CheckButtonColors
 * and SetDecalIndex act at once and need no frame. The applier finds the car's managers among its
 * children. The last test leaves the screen aside and checks how the wheel list is read from JSON.
 */
#include <gtest/gtest.h>

#include "customisation/VX_ModApplier.h"
#include "customisation/VX_ModHandler.h"
#include "customisation/VX_VehicleUpgrade_DecalManager.h"
#include "customisation/VX_VehicleUpgrade_NeonManager.h"
#include "customisation/VX_VehicleUpgrade_PaintManager.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "customisation/VX_VehicleUpgrade_WheelManager.h"
#include "customisation/VX_Wheels.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_CarControllerV3.h"
#include <nlohmann/json.hpp>

namespace {

using pf::GameObject;

// A customisation screen without a main menu: the test hands it the applier of one car.
class ModScreen : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LoadScene([this](pf::Scene& s) {
            GameObject* ui = s.CreateObject("Mods");
            handler = ui->AddComponent<VX_ModHandler>();
            // Every button gets an image because the highlight is painted on it. They all share
            // one colour, so whichever button the handler samples, the original colour comes out
            // as (0.1, 0.2, 0.3, 1).
            auto button = [&](const char* name) {
                GameObject* b = ui->CreateChild(name);
                b->AddComponent<pf::Image>()->color = pf::Color(0.1f, 0.2f, 0.3f, 1);
                return b->AddComponent<pf::Button>();
            };
            handler->bodyPaintButton = button("Paint");
            handler->rimButton = button("Rims");
            handler->upgradeButton = button("Upgrade");
            handler->neonsButton = button("Neons");
            // The decal button and the panels are left unset here, and the handler has to run its
            // frames without them.
            auto bar = [&](const char* name) { return ui->CreateChild(name)->AddComponent<pf::Slider>(); };
            handler->engine = bar("Engine");
            handler->handling = bar("Handling");
            handler->brake = bar("Brake");
            handler->speed = bar("Speed");
            auto label = [&](const char* name) { return ui->CreateChild(name)->AddComponent<pf::Text>(); };
            handler->engineUpgradeLevel = label("EngineLevel");
            handler->nosUpgradeLevel = label("NosLevel");
            handler->speedUpgradeLevel = label("SpeedLevel");

            GameObject* car = s.CreateObject("Car");
            controller = car->AddComponent<DRV_CarControllerV3>();
            applier = car->AddComponent<VX_ModApplier>();
            GameObject* parts = car->CreateChild("Parts");
            parts->SetActive(false); // parts hidden on the car are still the car's
            upgrades = parts->AddComponent<VX_VehicleUpgrade_UpgradeManager>();
            // Upgrades and paint are the only managers on this car. Later tests depend on the
            // neon, wheel and decal managers being absent, so adding one here would change their
            // results.
            parts->AddComponent<VX_VehicleUpgrade_PaintManager>();
        });
        handler->currentApplier = applier;
    }
    VX_ModHandler* handler = nullptr;
    DRV_CarControllerV3* controller = nullptr;
    VX_ModApplier* applier = nullptr;
    VX_VehicleUpgrade_UpgradeManager* upgrades = nullptr;
};

TEST_F(ModScreen, BarsScaleTheControllerValues) {
    struct Case {
        float torque, grip, brakes, top;
        float engine, handling, brake, speed;
    };
    // The expected values fit 0.1 + 0.9 * share, where a bar is full at 1000 torque, 1 grip, 6000
    // braking and 400 speed. In the first row 500 / 1000 gives 0.1 + 0.45 = 0.55, and 240 / 400
    // gives 0.1 + 0.54 = 0.64. The other rows cover the ends: beyond full stays at 1, and zero or
    // negative values stay at 0.1, so a bar is never empty.
    for (Case c : {Case{500, 0.2f, 3000, 240, 0.55f, 0.28f, 0.55f, 0.64f},
                   Case{1500, 3.0f, 9000, 900, 1.0f, 1.0f, 1.0f, 1.0f},
                   Case{0, 0, 0, 0, 0.1f, 0.1f, 0.1f, 0.1f}, Case{-50, -1, -1, -1, 0.1f, 0.1f, 0.1f, 0.1f}}) {
        // Names the failing row by its torque, which differs in each case.
        SCOPED_TRACE(c.torque);
        controller->maxEngineTorque = c.torque;
        controller->steerHelperAngularVelStrength = c.grip;
        controller->brakeTorque = c.brakes;
        controller->maxspeed = c.top;
        StepFrames(1);
        EXPECT_NEAR(handler->engine->value(), c.engine, 1e-5f);
        EXPECT_NEAR(handler->handling->value(), c.handling, 1e-5f);
        EXPECT_NEAR(handler->brake->value(), c.brake, 1e-5f);
        EXPECT_NEAR(handler->speed->value(), c.speed, 1e-5f);
    }
}

TEST_F(ModScreen, ButtonsOpenOnlyForManagersTheCarHas) {
    StepFrames(1);
    EXPECT_TRUE(handler->upgradeButton->interactable);
    EXPECT_TRUE(handler->bodyPaintButton->interactable);
    EXPECT_FALSE(handler->neonsButton->interactable);
    EXPECT_FALSE(handler->rimButton->interactable);

    // The button is assigned only now, after a frame has already run without it. It must stay
    // shut, since the car has no decal manager.
    handler->decalsButton = scene().Find("Mods")->CreateChild("Decals")->AddComponent<pf::Button>();
    StepFrames(1);
    EXPECT_FALSE(handler->decalsButton->interactable);

    // A lookup that found nothing is tried again: a neon manager fitted later is picked up.
    scene().Find("Car")->CreateChild("Neons")->AddComponent<VX_VehicleUpgrade_NeonManager>();
    StepFrames(1);
    EXPECT_TRUE(handler->neonsButton->interactable);
}

TEST_F(ModScreen, LevelLabelsMirrorTheUpgradeManager) {
    // The two levels differ, so swapped labels would be noticed.
    upgrades->engineLevel = 3;
    upgrades->speedLevel = 5;
    StepFrames(1);
    EXPECT_EQ(handler->engineUpgradeLevel->text, "3");
    EXPECT_EQ(handler->speedUpgradeLevel->text, "5");
    EXPECT_EQ(handler->nosUpgradeLevel->text, "OFF");
    upgrades->nosState = true;
    StepFrames(1);
    EXPECT_EQ(handler->nosUpgradeLevel->text, "ON");
}

TEST_F(ModScreen, ChoosingAPanelClosesTheOthersAndHighlightsOneButton) {
    GameObject* ui = handler->gameObject();
    // New panels start active, so the test sees ChooseClass close the others and not merely open
    // the chosen one.
    GameObject* panels[4] = {ui->CreateChild("PaintPanel"), ui->CreateChild("WheelPanel"),
                             ui->CreateChild("UpgradePanel"), ui->CreateChild("NeonPanel")};
    GameObject* decals = ui->CreateChild("DecalPanel"); // not switched by code
    handler->colorClass = panels[0];
    handler->wheelClass = panels[1];
    handler->upgradesClass = panels[2];
    handler->neonsClass = panels[3];
    handler->decalsClass = decals;
    // Has to come before the first highlight; otherwise the highlight colour could be stored as
    // the original and the buttons would never return to it.
    handler->Awake(); // the original colour is taken when the handler is made
    EXPECT_EQ(handler->orgButtonColor, pf::Color(0.1f, 0.2f, 0.3f, 1));

    handler->ChooseClass(panels[2]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panels[i]->activeSelf(), i == 2) << i;
    EXPECT_TRUE(decals->activeSelf());

    handler->CheckButtonColors(handler->upgradeButton.Get());
    EXPECT_EQ(handler->upgradeButton->GetComponent<pf::Image>()->color, VX_ModHandler::kSelectedButtonColor);
    // Passing null closes every switched panel and also gives the highlighted button its original
    // colour back.
    handler->ChooseClass(nullptr);
    for (GameObject* p : panels)
        EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(handler->upgradeButton->GetComponent<pf::Image>()->color, handler->orgButtonColor);
}

TEST_F(ModScreen, DecalSlotIsSetOnlyOnACarWithDecals) {
    handler->SetDecalIndex(2); // no decal manager: nothing happens
    // The call above found no manager. The one added here is picked up by the next call without a
    // frame in between, so a failed lookup must not be remembered.
    auto* decals = scene().Find("Car")->CreateChild("Decals")->AddComponent<VX_VehicleUpgrade_DecalManager>();
    handler->SetDecalIndex(2);
    EXPECT_EQ(decals->selectedIndex, 2);
}

TEST_F(ModScreen, CopiedCarsReachTheirOwnManagers) {
    // These calls make the applier remember its managers before the copy is taken. The order
    // matters: a copy that inherited the remembered pointers would change the original car, and
    // the checks below would catch it.
    EXPECT_EQ(applier->upgradeManager(), upgrades); // cached on the original
    EXPECT_EQ(applier->carController(), controller);
    GameObject* copy = pf::Instantiate(*applier->gameObject());
    auto* copied = copy->GetComponent<VX_ModApplier>();
    EXPECT_EQ(copied->upgradeManager(), copy->GetComponentInChildren<VX_VehicleUpgrade_UpgradeManager>(true));
    EXPECT_EQ(copied->carController(), copy->GetComponent<DRV_CarControllerV3>());
    // A manager the car lacks comes back as null, so callers have to test for it.
    EXPECT_EQ(copied->wheelManager(), nullptr);
}

TEST(WheelList, ReadsEntriesAndRejectsMalformedOnes) {
    auto wheels = VX_Wheels::FromJson(nlohmann::json::parse(
        R"({"wheels": [{"wheel": "Rim_A", "price": 0, "unlocked": true}, {"wheel": "Rim_B", "price": 4500}]})"));
    ASSERT_NE(wheels, nullptr);
    // The size is asserted before entry 1 is indexed.
    ASSERT_EQ(wheels->wheels.size(), 2u);
    EXPECT_EQ(wheels->wheels[1].wheel, "Rim_B");
    EXPECT_EQ(wheels->wheels[1].price, 4500);
    // The second entry has no "unlocked" field, and a missing one reads as false.
    EXPECT_FALSE(wheels->wheels[1].unlocked);
    // One entry with text for a price turns the whole result into null; no shortened list is
    // returned.
    EXPECT_EQ(VX_Wheels::FromJson(nlohmann::json::parse(R"({"wheels": [{"price": "free"}]})")), nullptr);
}

} // namespace
