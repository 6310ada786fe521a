/*
 * Spawns copies of a bare template car and checks what state they come out in: engine, fuel input,
 * player control and registration with the scene manager. One path goes through DRV::SpawnDRV,
 * whose arguments have the last word; the other copies the template directly, so that waking up
 * and the installed settings decide. The settings therefore have to be in place before a car is
 * created. The remaining tests cover the lifetime of the scene manager and the calls that report
 * through the log.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/resources/Resources.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"

namespace {

class Spawning : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::GameObject* t = pf::TemplateLibrary::Create("SpawnProbe");
        prefab = t->AddComponent<DRV_CarControllerV3>();
        LoadScene([](pf::Scene&) {});
    }
    // The settings sit in the resource store, outside the fixture object, so a later test in the
    // same process would inherit them if they were not forgotten here. The base teardown goes
    // first, which keeps them available while it runs.
    void TearDown() override {
        EngineFixture::TearDown();
        pf::Resources::Forget<DRV_Settings>("DRV_Settings");
    }
    // Hands a fresh settings object to the resource store, which takes ownership. Call it before
    // spawning, since a car consults the settings when it wakes.
    void Settings(bool runEngineAtAwake) {
        auto s = std::make_unique<DRV_Settings>();
        s->runEngineAtAwake = runEngineAtAwake;
        pf::Resources::Put<DRV_Settings>("DRV_Settings", std::move(s));
    }
    DRV_CarControllerV3* prefab = nullptr;
};

TEST_F(Spawning, TheSpawnDecidesTheEngineWhateverTheSettingsSay) {
    struct Case {
        // The second and third rows carry the weight, because there the settings and the spawn
        // argument disagree. With {true, false} waking alone would start the engine, yet the car
        // must end up stopped with a fuel input of 0.
        bool runEngineAtAwake, isEngineRunning;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (auto c : cases) {
        Settings(c.runEngineAtAwake);
        DRV_CarControllerV3* car =
            DRV::SpawnDRV(prefab, {0, 0, 5}, pf::Quaternion::Identity(), false, false, c.isEngineRunning);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->engineRunning, c.isEngineRunning) << "awake " << c.runEngineAtAwake;
        EXPECT_EQ(car->fuelInput, c.isEngineRunning ? 1.0f : 0.0f);
    }
}

TEST_F(Spawning, WakingUpStartsTheEngineWhenTheSettingsAskOrTheCarIsDrivenExternally) {
    Settings(true);
    auto* a = pf::Instantiate(*prefab->gameObject())->GetComponent<DRV_CarControllerV3>();
    EXPECT_TRUE(a->engineRunning);

    Settings(false);
    auto* b = pf::Instantiate(*prefab->gameObject())->GetComponent<DRV_CarControllerV3>();
    EXPECT_FALSE(b->engineRunning);

    // The flag is set on the template, so the next copy carries it from the start. The settings
    // still say false, which leaves this flag as the reason for the engine to run.
    prefab->externalController = true;
    auto* c = pf::Instantiate(*prefab->gameObject())->GetComponent<DRV_CarControllerV3>();
    EXPECT_TRUE(c->engineRunning);
    EXPECT_EQ(c->fuelInput, 1.0f);
}

TEST_F(Spawning, RaceSpawnRegistersTheUncontrolledPlayerAtThePose) {
    Settings(false);
    pf::Quaternion rot = pf::Quaternion::Euler(0, 90, 0);
    // The three flags are, in order: register as the player, allow control, run the engine. A race
    // car starts registered and running but cannot be driven yet.
    DRV_CarControllerV3* car = DRV::SpawnDRV(prefab, {3, 0, 10}, rot, true, false, true);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->gameObject()->name, "SpawnProbe(Copy)");
    EXPECT_EQ(car->gameObject()->position(), (pf::Vector3{3, 0, 10}));
    EXPECT_FALSE(car->canControl);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_EQ(DRV_SceneManager::Instance()->activePlayerVehicle.Get(), car);
    EXPECT_EQ(DRV_SceneManager::ActivePlayer(), car);

    DRV_CarControllerV3* showroom =
        DRV::SpawnDRV(prefab, {}, pf::Quaternion::Identity(), false, false, false);
    EXPECT_EQ(DRV_SceneManager::ActivePlayer(), car) << "an unregistered car is not the player";
    // Control can be granted after the spawn and does not depend on being the registered player.
    DRV::SetControl(showroom, true);
    EXPECT_TRUE(showroom->canControl);
}

TEST_F(Spawning, SceneManagerIsCreatedOnceAndForgottenWithItsScene) {
    // This lookup does not create a manager, so it has to come before Instance(), which does.
    EXPECT_EQ(DRV_SceneManager::InstanceIfExists(), nullptr);
    DRV_SceneManager* m = DRV_SceneManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name, "DRV_SceneManager");
    EXPECT_EQ(DRV_SceneManager::Instance(), m);

    // The second scene brings its own manager under another object name. Getting "Managers" back
    // shows that neither the old scene's instance nor a newly created one is returned.
    LoadScene([](pf::Scene& s) { s.CreateObject("Managers")->AddComponent<DRV_SceneManager>(); }, "Next");
    DRV_SceneManager* next = DRV_SceneManager::Instance();
    EXPECT_EQ(next->gameObject()->name, "Managers") << "the new scene's own manager is found";
    EXPECT_EQ(DRV_SceneManager::ActivePlayer(), nullptr);
}

TEST_F(Spawning, MissingTemplateIsLoggedAndSpawnsNothing) {
    pf::LogCapture log;
    EXPECT_EQ(DRV::SpawnDRV(nullptr, {}, pf::Quaternion::Identity(), true, true, true), nullptr);
    EXPECT_TRUE(log.Contains("Vehicle is missing!"));
}

TEST_F(Spawning, SwitchingTheMobileControllerLogsItsName) {
    pf::LogCapture log;
    DRV::SetMobileController(DRV_Settings::MobileController::Gyro);
    EXPECT_EQ(DRV_Settings::Instance()->mobileController, DRV_Settings::MobileController::Gyro);
    EXPECT_TRUE(log.Contains("Mobile Controller has been changed to Gyro"));
    DRV::SetMobileController(3);
    EXPECT_TRUE(log.Contains("Mobile Controller has been changed to Joystick"));
    // 7 matches no controller, so the Joystick chosen by the call before must remain.
    DRV::SetMobileController(7);
    EXPECT_EQ(DRV_Settings::Instance()->mobileController, DRV_Settings::MobileController::Joystick);
}

} // namespace
