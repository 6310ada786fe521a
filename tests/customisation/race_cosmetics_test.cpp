#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/BuildList.h"
#include "customisation/VX_VehicleUpgrade_Neon.h"
#include "customisation/VX_VehicleUpgrade_Siren.h"
#include "customisation/VX_VehicleUpgrade_WheelManager.h"
#include "customisation/XNeonGlow.h"
#include "customisation/XSirenLights.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_PlayerHandler.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_WheelCollider.h"

namespace {

// A race on the real location with the first car of the list, fitted in the garage before.
class RaceCosmetics : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        zx::InstallGame(*engine, true);
        const std::string car = "Kestrel(Copy)";
        pf::Prefs::SetInt("XTutorialState", 2);
        pf::Prefs::SetInt("SelectedPlayerCarIndex", 0);
        pf::Prefs::SetInt(car + "SelectedSiren", 1); // the grille pair: not the first siren model
        pf::Prefs::SetInt(car + "SelectedNeon", 2);
        pf::Prefs::SetInt(car + "SelectedWheel", 3);
    }
    void Race(int scene) {
        engine->LoadSceneImmediate(scene);
        StepSeconds(5.0);
        player = DRV_SceneManager::ActivePlayer();
    }
    static float GlowReach(const XNeonGlow& neon) { return neon.glow->bounds().extents.x; }
    template <class P> P* ShownPart() const {
        for (P* p : player->gameObject()->GetComponentsInChildren<P>(true))
            if (p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
    DRV_CarControllerV3* player = nullptr;
};

TEST_F(RaceCosmetics, TheCarWearsItsPartsAndItsSirenAnswersTheHorn) {
    Race(3); // night
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->gameObject()->name, "Kestrel(Copy)");
    EXPECT_EQ(player->gameObject()->GetComponentInChildren<VX_VehicleUpgrade_WheelManager>()->fittedWheel(),
              3);
    VX_VehicleUpgrade_Neon* neon = ShownPart<VX_VehicleUpgrade_Neon>();
    ASSERT_NE(neon, nullptr);
    EXPECT_EQ(neon->gameObject()->name, "Neon_BLUE");
    const pf::Light* neonLight = neon->GetComponent<XNeonGlow>()->light.Get();
    EXPECT_TRUE(neonLight->isActiveAndEnabled()) << "the car's surroundings are lit at night";
    EXPECT_EQ(neonLight->cullingMask & pf::Layers::Bit(pf::Layers::kRoad), 0u) << "the glow lights the road";
    EXPECT_NE(neonLight->cullingMask & pf::Layers::Bit(pf::Layers::kTrafficCar), 0u);
    // The fitted wheels are part of the car for the lights and the camera, as the stock ones were.
    const float nightReach = GlowReach(*neon->GetComponent<XNeonGlow>());
    EXPECT_GT(nightReach, 1.5f) << "a metre of glow beyond the sills";
    std::vector<DRV_WheelCollider*> wheels;
    player->GetWheels(wheels);
    int fittedWheels = 0;
    for (DRV_WheelCollider* w : wheels)
        for (pf::MeshRenderer* r : w->wheelModel->GetComponentsInChildren<pf::MeshRenderer>()) {
            if (r->gameObject() == w->wheelModel.Get()) continue; // the stock wheel, hidden
            ++fittedWheels;
            EXPECT_EQ(r->gameObject()->layer(), pf::Layers::kPlayer) << r->gameObject()->Path();
        }
    EXPECT_EQ(fittedWheels, 4);
    VX_VehicleUpgrade_Siren* siren = ShownPart<VX_VehicleUpgrade_Siren>();
    ASSERT_NE(siren, nullptr);
    EXPECT_EQ(siren->gameObject()->name, "Siren_2");

    player->highBeamHeadLightsOn = true;
    StepSeconds(0.3);
    const pf::AudioSource* horn = player->GetComponent<VX_PlayerHandler>()->hornSource.Get();
    ASSERT_NE(horn, nullptr);
    ASSERT_NE(horn->clip, nullptr);
    EXPECT_EQ(horn->clip->name, "Siren");
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_TRUE(siren->GetComponent<XSirenLights>()->flashing());
}

// By day the neon's light stays off and its glow keeps closer to the car.
TEST_F(RaceCosmetics, ByDayTheNeonGlowsLessFarAndLightsNothing) {
    Race(2);
    ASSERT_NE(player, nullptr);
    VX_VehicleUpgrade_Neon* neon = ShownPart<VX_VehicleUpgrade_Neon>();
    ASSERT_NE(neon, nullptr);
    const XNeonGlow* glow = neon->GetComponent<XNeonGlow>();
    EXPECT_FALSE(glow->light->isActiveAndEnabled());
    EXPECT_TRUE(glow->glow->isActiveAndEnabled());
    EXPECT_EQ(glow->glow->mesh, glow->dayGlow);
    EXPECT_LT(GlowReach(*glow), glow->nightGlow->bounds().extents.x * 0.9f);
}

} // namespace
