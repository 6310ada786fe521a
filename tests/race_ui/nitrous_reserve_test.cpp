#include <gtest/gtest.h>

#include "RaceUiFixture.h"
#include "content/race_ui/RaceInterface.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Image.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"

namespace {

class NitrousReserve : public zxtest::RaceUiFixture {
protected:
    void TearDown() override {
        RaceUiFixture::TearDown();
        pf::Resources::Forget<DRV_Settings>("DRV_Settings"); // the touch controls switched on here
    }
};

// The nitrous button of the real layout fills its rim with the player's reserve.
TEST_F(NitrousReserve, TheNitrousRimShowsTheReserveLeft) {
    pf::Prefs::SetInt("XTutorialState", 2);
    DRV_Settings::Instance()->mobileControllerEnabled = true;
    DRV_Settings::Instance()->mobileController = DRV_Settings::MobileController::TouchScreen;
    BuildRace([](pf::Scene& s) { zx::BuildRaceInterface(s); });
    auto* car = scene().CreateObject("Car")->AddComponent<DRV_CarControllerV3>();
    car->useNOS = true;
    DRV_SceneManager::Instance()->RegisterPlayer(car);
    StepFrames(2); // the car has started and the controls are shown
    for (float reserve : {40.0f, 4.0f, 100.0f}) {
        car->NoS = reserve;
        StepFrames(1);
        pf::GameObject* rim = scene().Find("RaceUI/GameCanvas/Controls/NOS/Reserve");
        ASSERT_NE(rim, nullptr);
        ASSERT_TRUE(rim->activeInHierarchy());
        // The reserve regenerates while it is read: the rim shows it to the whole percent.
        EXPECT_NEAR(rim->GetComponent<pf::Image>()->fillAmount, car->NoS / 100.0f, 0.006f) << reserve;
        EXPECT_NEAR(car->NoS, reserve, 1.0f);
    }
}

} // namespace
