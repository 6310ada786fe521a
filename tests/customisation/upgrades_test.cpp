/*
 * Checks that upgrade levels kept in the preference store become driving values on a spawned car,
 * and that the garage button raising them charges correctly. UpgradeCar builds one car template; a
 * test fills the store, spawns a copy and steps a frame, in which the copy's upgrade manager
 * starts and the levels reach the controller. Levels are stored under the copy's name, so all
 * copies of a template share them. UpgradeButton adds an info box, a car on show and a button to
 * press, while ShippedCarUpgrades compares a garage copy with a race copy from the real car list.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/cars/PlayerCars.h"
#include "customisation/VX_ModApplier.h"
#include "customisation/VX_UIModificationUpgrade.h"
#include "customisation/VX_VehicleUpgrade_Brake.h"
#include "customisation/VX_VehicleUpgrade_Engine.h"
#include "customisation/VX_VehicleUpgrade_Handling.h"
#include "customisation/VX_VehicleUpgrade_NOS.h"
#include "customisation/VX_VehicleUpgrade_Speed.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "session/VX_API.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_PrefKeys.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"

namespace {

using pf::GameObject;
using pf::Prefs;
using Category = VX_UIModificationUpgrade::UpgradeClass;

// A car template as the car list lays one out: the controller's base values on top, the upgrade
// manager with its five parts below "Modifications". Spawned copies are named "CarA(Copy)".
class UpgradeCar : public zxtest::EngineFixture {
protected:
    // No cap is set here, so the upper values the tests expect (750 torque, 0.4 steering help,
    // 4000 brake torque, 280 top speed) come from the parts themselves. The base values must be on
    // the template before a copy is spawned.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* t = pf::TemplateLibrary::Create("CarA");
        prefab = t->AddComponent<DRV_CarControllerV3>();
        prefab->maxEngineTorque = 400;
        prefab->steerHelperAngularVelStrength = 0.2f;
        prefab->steerHelperLinearVelStrength = 0.2f;
        prefab->brakeTorque = 2000;
        prefab->maxspeed = 240;
        t->AddComponent<VX_ModApplier>();
        manager = t->CreateChild("Modifications")
                      ->CreateChild("Upgrades")
                      ->AddComponent<VX_VehicleUpgrade_UpgradeManager>();
        manager->CreateParts();
        LoadScene([](pf::Scene&) {});
    }
    // The engine goes down first, while the template its cars were copied from still exists.
    // Clearing the library afterwards lets the next SetUp() create "CarA" afresh.
    void TearDown() override {
        EngineFixture::TearDown();
        pf::TemplateLibrary::Clear();
    }

    // The key starts with the name of the spawned copy, suffix included, not with the bare
    // template name.
    static std::string Key(const char* suffix) { return "CarA" + std::string(pf::kCopySuffix) + suffix; }
    // Levels must be in the store before this call, because the manager picks them up in the frame
    // stepped here. The car returned already has them applied.
    DRV_CarControllerV3* Spawn() {
        DRV_CarControllerV3* car = DRV::SpawnDRV(prefab, {}, pf::Quaternion::Identity(), false, false, false);
        StepFrames(1); // the manager starts
        return car;
    }
    template <class T> static T* Part(DRV_CarControllerV3* car) {
        return car->GetComponentInChildren<T>(true);
    }

    // Both pointers lead into the template, not into a spawned car. A change through them, such as
    // another maxspeed, shows in cars spawned afterwards.
    DRV_CarControllerV3* prefab = nullptr;
    VX_VehicleUpgrade_UpgradeManager* manager = nullptr;
};

TEST_F(UpgradeCar, TheAuthoringSetUpGivesTheManagerItsFiveParts) {
    const GameObject* go = manager->gameObject();
    // SetUp() has made the parts once already, so five children after this call prove that
    // existing parts are kept.
    manager->CreateParts(); // again: nothing is doubled
    // An assertion rather than an expectation, since the lines below index children up to 4.
    ASSERT_EQ(go->childCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(go->GetChild(i)->name, VX_VehicleUpgrade_UpgradeManager::kPartNames[i]);
    EXPECT_NE(go->GetChild(0)->GetComponent<VX_VehicleUpgrade_Engine>(), nullptr);
    EXPECT_NE(go->GetChild(3)->GetComponent<VX_VehicleUpgrade_NOS>(), nullptr);
    EXPECT_NE(go->GetChild(4)->GetComponent<VX_VehicleUpgrade_Speed>(), nullptr);
}

// The engine's line from the base 400 to the cap 750, and stored levels the store should not hold.
TEST_F(UpgradeCar, AStoredEngineLevelSetsTheTorqueOnTheLineFromBaseToCap) {
    struct Case {
        int stored, level;
        float torque;
    };
    // Each level adds a fifth of the gap, (750 - 400) / 5 = 70, so level 3 gives 400 + 3 * 70 =
    // 610. Stored values outside 0 to 5 count as level 0 and are not pulled to the nearest end: 9
    // gives 400, not 750.
    for (Case c : {Case{0, 0, 400}, Case{1, 1, 470}, Case{2, 2, 540}, Case{3, 3, 610}, Case{4, 4, 680},
                   Case{5, 5, 750}, Case{9, 0, 400}, Case{-3, 0, 400}}) {
        SCOPED_TRACE(c.stored);
        Prefs::SetInt(Key(VX_PrefKeys::kEngineLevel), c.stored);
        DRV_CarControllerV3* car = Spawn();
        // The part and the manager each hold a level, and both must show the corrected one instead
        // of the raw stored number.
        EXPECT_EQ(Part<VX_VehicleUpgrade_Engine>(car)->engineLevel(), c.level);
        EXPECT_EQ(Part<VX_VehicleUpgrade_UpgradeManager>(car)->engineLevel, c.level);
        EXPECT_FLOAT_EQ(car->maxEngineTorque, c.torque);
        pf::Destroy(car->gameObject());
    }
}

TEST_F(UpgradeCar, EachCategoryDrivesItsOwnSettingAndNothingStoredLeavesTheBaseCar) {
    // Nothing has been stored yet, so every value has to be the template's own.
    DRV_CarControllerV3* plain = Spawn();
    EXPECT_FLOAT_EQ(plain->maxEngineTorque, 400);
    EXPECT_FLOAT_EQ(plain->steerHelperAngularVelStrength, 0.2f);
    EXPECT_FLOAT_EQ(plain->brakeTorque, 2000);
    EXPECT_FLOAT_EQ(plain->maxspeed, 240);
    EXPECT_FALSE(plain->useNOS);
    pf::Destroy(plain->gameObject());

    // At level 5 the whole gap is covered and each value equals its cap. The single handling level
    // moves two controller values, the angular and the linear strength, both from 0.2 to 0.4.
    // Nitrous has no levels; a stored 1 switches it on.
    for (const char* k : {VX_PrefKeys::kEngineLevel, VX_PrefKeys::kHandlingLevel, VX_PrefKeys::kBrakeLevel,
                          VX_PrefKeys::kSpeedLevel})
        Prefs::SetInt(Key(k), 5);
    Prefs::SetInt(Key(VX_PrefKeys::kNOS), 1);
    DRV_CarControllerV3* full = Spawn();
    EXPECT_FLOAT_EQ(full->maxEngineTorque, 750);
    EXPECT_FLOAT_EQ(full->steerHelperAngularVelStrength, 0.4f);
    EXPECT_FLOAT_EQ(full->steerHelperLinearVelStrength, 0.4f);
    EXPECT_FLOAT_EQ(full->brakeTorque, 4000);
    EXPECT_FLOAT_EQ(full->maxspeed, 280);
    EXPECT_TRUE(full->useNOS);
}

TEST_F(UpgradeCar, ACarFasterThanItsCapKeepsItsTopSpeedAtEveryLevel) {
    prefab->maxspeed = 300; // the speed cap stays at its default 280
    DRV_CarControllerV3* car = Spawn();
    auto* speed = Part<VX_VehicleUpgrade_Speed>(car);
    // The part has raised its cap from 280 to the car's own 300. Base and cap are then equal, the
    // gap is zero and every level gives 300; with the cap left at 280, upgrades would slow the car
    // down.
    EXPECT_FLOAT_EQ(speed->maxSpeed, 300);
    auto* m = Part<VX_VehicleUpgrade_UpgradeManager>(car);
    for (int i = 0; i < 5; ++i) {
        // A step counts and is stored even though the speed does not move, so the level still
        // reaches 5.
        EXPECT_TRUE(m->UpgradeSpeed());
        StepFrames(1);
        EXPECT_FLOAT_EQ(car->maxspeed, 300);
    }
    EXPECT_EQ(Prefs::GetInt(Key(VX_PrefKeys::kSpeedLevel)), 5);
    EXPECT_FALSE(m->UpgradeSpeed()); // past 5: no step
}

TEST_F(UpgradeCar, TheTutorialCarGainsTwoLevelsEachTimeItsManagerStarts) {
    manager->XIsTutorialCar = true;
    // Each start adds 2 to the stored levels and stops at 5, so the third start goes from 4 to 5,
    // not 6. The store outlives each copy, which is why the next one carries on from there.
    for (int expected : {2, 4, 5}) {
        SCOPED_TRACE(expected);
        DRV_CarControllerV3* car = Spawn();
        for (const char* k : {VX_PrefKeys::kEngineLevel, VX_PrefKeys::kBrakeLevel,
                              VX_PrefKeys::kHandlingLevel, VX_PrefKeys::kSpeedLevel})
            EXPECT_EQ(Prefs::GetInt(Key(k)), expected) << k;
        EXPECT_EQ(Prefs::GetInt(Key(VX_PrefKeys::kNOS)), 1);
        EXPECT_TRUE(car->useNOS);
        EXPECT_EQ(Part<VX_VehicleUpgrade_UpgradeManager>(car)->speedLevel, expected);
        pf::Destroy(car->gameObject());
        // The destroyed copy leaves at the end of a frame; this step gets it out of the scene
        // before the next spawn.
        StepFrames(1);
    }
}

// The garage's upgrade button over the car on show, with the scene's info box.
class UpgradeButton : public UpgradeCar {
protected:
    // The info box and the car are made before the button, so both are in the scene when the
    // button gets its first frame. The box starts hidden, which lets a test tell a refusal by its
    // being active.
    void SetUp() override {
        UpgradeCar::SetUp();
        GameObject* ui = scene().CreateObject("UI");
        info = ui->AddComponent<VX_UIInfoDisplayer>();
        GameObject* box = ui->CreateChild("Box");
        box->SetActive(false);
        info->notEnoughMoney = box;
        info->notEnoughMoneyDescText = box->CreateChild("Desc")->AddComponent<pf::Text>();
        car = Spawn();
        button = Button(Category::Engine, 1500);
    }
    // The object stays inactive until its category, price and label are set, so the button never
    // starts half filled. priceImage is left unset on purpose: a test checks that the button has
    // found the image on "Coin" by itself.
    VX_UIModificationUpgrade* Button(Category c, int price) {
        GameObject* go = scene().CreateObject("Upgrade " + std::to_string(int(c)));
        go->SetActive(false);
        auto* b = go->AddComponent<VX_UIModificationUpgrade>();
        b->upgradeClass = c;
        b->upgradePrice = price;
        GameObject* coin = go->CreateChild("Coin");
        coin->AddComponent<pf::Image>();
        b->priceLabel = coin->CreateChild("Price")->AddComponent<pf::Text>();
        go->SetActive(true);
        StepFrames(1);
        return b;
    }
    VX_UIInfoDisplayer* info = nullptr;
    DRV_CarControllerV3* car = nullptr;
    VX_UIModificationUpgrade* button = nullptr;
};

TEST_F(UpgradeButton, TheLastEngineStepTakesEveryCoinAndEndsTheCategory) {
    EXPECT_EQ(button->priceImage.Get(), button->gameObject()->Find("Coin")->GetComponent<pf::Image>());
    EXPECT_EQ(button->priceLabel->text, "1500");
    // Steps taken through the manager cost no coins. They bring the engine to level 4, so the
    // press below buys the last one.
    for (int i = 0; i < 4; ++i)
        Part<VX_VehicleUpgrade_UpgradeManager>(car)->UpgradeEngine();
    StepFrames(1);
    VX_API::AddCurrency(1500);
    button->OnClick();
    EXPECT_EQ(VX_API::GetCurrency(), 0);
    EXPECT_EQ(Prefs::GetInt(Key(VX_PrefKeys::kEngineLevel)), 5);
    EXPECT_FLOAT_EQ(car->maxEngineTorque, 750);
    // The purchase takes effect within the press, but the label and the image change in the
    // button's next frame.
    StepFrames(1);
    EXPECT_TRUE(button->fullyUpgraded);
    EXPECT_EQ(button->priceLabel->text, VX_UIModificationUpgrade::kUpgradedText);
    EXPECT_FALSE(button->priceImage->enabled());

    // 5000 coins would pay for another step at 1500, so only the finished category can stop this
    // press. It must neither charge nor show the refusal.
    VX_API::AddCurrency(5000);
    button->OnClick();
    EXPECT_EQ(VX_API::GetCurrency(), 5000);
    EXPECT_FALSE(info->notEnoughMoney->activeSelf());
}

TEST_F(UpgradeButton, TwoPressesInOneFrameBuyTheLastStepOnce) {
    VX_UIModificationUpgrade* speed = Button(Category::Speed, 1000);
    for (int i = 0; i < 4; ++i)
        Part<VX_VehicleUpgrade_UpgradeManager>(car)->UpgradeSpeed();
    StepFrames(1);
    // 2000 coins cover two steps at 1000, so the balance cannot be what stops the second press.
    // The 1000 left over shows that only one was charged.
    VX_API::AddCurrency(2000);
    speed->OnClick();
    speed->OnClick(); // before the button's own frame has seen the end of the category
    EXPECT_EQ(VX_API::GetCurrency(), 1000);
    EXPECT_EQ(Prefs::GetInt(Key(VX_PrefKeys::kSpeedLevel)), 5);
}

TEST_F(UpgradeButton, TooFewCoinsShowTheShortfallInThePlayersLanguageAndChangeNothing) {
    struct Case {
        const char* language;
        const char* refusal;
    };
    // The price of 1500 less the 400 held leaves 1100 missing. The language changes between
    // presses on the same button, so it has to be read again at each press.
    for (Case c : {Case{"English", "You have to earn 1100 more coins to purchase this upgrade"},
                   Case{"German", "Sie müssen verdienen 1100 mehr Münzen, um dieses Upgrade zu kaufen"}}) {
        SCOPED_TRACE(c.language);
        Prefs::SetString(VX_PrefKeys::kLanguage, c.language);
        Prefs::SetInt(VX_PrefKeys::kCurrency, 400);
        button->OnClick();
        EXPECT_TRUE(info->notEnoughMoney->activeSelf());
        EXPECT_EQ(info->notEnoughMoneyDescText->text, c.refusal);
        EXPECT_EQ(button->XOptionsLanguage, c.language);
        EXPECT_EQ(VX_API::GetCurrency(), 400);
        // The key must be absent altogether: a refused press does not even write a level 0.
        EXPECT_FALSE(Prefs::HasKey(Key(VX_PrefKeys::kEngineLevel)));
        EXPECT_FLOAT_EQ(car->maxEngineTorque, 400);
    }
}

TEST_F(UpgradeButton, BuyingNitrousStoresItAndGivesTheCarItsBoost) {
    VX_UIModificationUpgrade* nitrous = Button(Category::NOS, 2500);
    EXPECT_EQ(nitrous->priceLabel->text, "2500");
    // 3000 less the price of 2500 leaves 500. One purchase completes nitrous, so its label changes
    // at once where the engine would need five steps.
    VX_API::AddCurrency(3000);
    nitrous->OnClick();
    StepFrames(1);
    EXPECT_EQ(Prefs::GetInt(Key(VX_PrefKeys::kNOS)), 1);
    EXPECT_TRUE(car->useNOS);
    EXPECT_TRUE(Part<VX_VehicleUpgrade_UpgradeManager>(car)->nosState);
    EXPECT_EQ(nitrous->priceLabel->text, VX_UIModificationUpgrade::kUpgradedText);
    EXPECT_EQ(VX_API::GetCurrency(), 500);
    EXPECT_EQ(button->priceLabel->text, "1500"); // the engine is still to buy
}

// The shipped car list: what the garage shows is what the race drives.
class ShippedCarUpgrades : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        zx::RegisterPlayerCars();
        LoadScene([](pf::Scene&) {});
    }
};

TEST_F(ShippedCarUpgrades, StoredLevelsGiveTheSameCarInTheGarageAndTheRace) {
    const auto& spec = zx::PlayerCarSpecs()[0];
    const auto* prefab = pf::TemplateLibrary::Find(spec.templateName)->GetComponent<DRV_CarControllerV3>();
    // Built the same way as UpgradeCar::Key(). Both cars spawned below carry this name and so read
    // the same five entries.
    const std::string car = std::string(spec.templateName) + std::string(pf::kCopySuffix);
    Prefs::SetInt(car + VX_PrefKeys::kEngineLevel, 3);
    Prefs::SetInt(car + VX_PrefKeys::kHandlingLevel, 1);
    Prefs::SetInt(car + VX_PrefKeys::kBrakeLevel, 5);
    Prefs::SetInt(car + VX_PrefKeys::kSpeedLevel, 2);
    Prefs::SetInt(car + VX_PrefKeys::kNOS, 1);

    // The garage spawns every car hidden and shows one; the race spawns one to drive.
    DRV_CarControllerV3* garage = DRV::SpawnDRV(prefab, {}, pf::Quaternion::Identity(), false, false, false);
    // Hidden before any frame has run, so the upgrades must still take effect on a car that is
    // shown only later.
    garage->gameObject()->SetActive(false);
    StepFrames(1);
    garage->gameObject()->SetActive(true);
    DRV_CarControllerV3* race =
        DRV::SpawnDRV(prefab, {0, 0, 50}, pf::Quaternion::Identity(), true, false, true);
    StepFrames(2);
    // Equal names mean equal store keys; without that, the comparison below would be between two
    // separate sets of levels.
    ASSERT_EQ(garage->gameObject()->name, race->gameObject()->name);
    for (const DRV_CarControllerV3* c : {garage, race}) {
        EXPECT_FLOAT_EQ(c->maxEngineTorque, race->maxEngineTorque);
        EXPECT_FLOAT_EQ(c->steerHelperAngularVelStrength, race->steerHelperAngularVelStrength);
        EXPECT_FLOAT_EQ(c->brakeTorque, race->brakeTorque);
        EXPECT_FLOAT_EQ(c->maxspeed, race->maxspeed);
        EXPECT_TRUE(c->useNOS);
    }
    // The levels climb to the car list's own ceilings, which the car's scoring component hands over.
    const auto* ceilings = prefab->GetComponent<VX_PlayerHandler>();
    // A level covers that many fifths of the gap between the listed value and its ceiling: engine
    // 3 is 0.6, handling 1 is 0.2, speed 2 is 0.4, and brake 5 is the ceiling itself.
    EXPECT_FLOAT_EQ(race->maxEngineTorque, spec.torque + 0.6f * (ceilings->maxEngineTorque - spec.torque));
    EXPECT_FLOAT_EQ(race->steerHelperAngularVelStrength,
                    spec.handling + 0.2f * (ceilings->maxHandlingStrength - spec.handling));
    EXPECT_FLOAT_EQ(race->brakeTorque, ceilings->maxBrakeTorque);
    EXPECT_FLOAT_EQ(race->maxspeed, spec.topSpeed + 0.4f * (ceilings->maxSpeed - spec.topSpeed));
    // At level 3 this holds only if the torque ceiling is more than 1.25 times the listed torque,
    // since 0.6 * 0.25 = 0.15.
    EXPECT_GT(race->maxEngineTorque, spec.torque * 1.15f); // a gain the player feels
}

} // namespace
