#include <gtest/gtest.h>

#include <cmath>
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
#include "platform/physics/BoxCollider.h"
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
    // The glow's opacity at (x, z) in its mesh's frame, as the rasteriser blends it; -1 where no
    // triangle covers the point.
    static float GlowAt(const pf::Mesh& m, float x, float z) {
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const pf::Vector3 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                              &c = m.vertices[m.indices[i + 2]];
            const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (std::fabs(d) < 1e-9f) continue;
            const float u = ((b.x - x) * (c.z - z) - (c.x - x) * (b.z - z)) / d,
                        v = ((c.x - x) * (a.z - z) - (a.x - x) * (c.z - z)) / d, w = 1.0f - u - v;
            if (u < -1e-5f || v < -1e-5f || w < -1e-5f) continue;
            auto alpha = [&](size_t k) { return float(m.colors[m.indices[k]] >> 24) / 255.0f; };
            return u * alpha(i) + v * alpha(i + 1) + w * alpha(i + 2);
        }
        return -1.0f;
    }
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
            EXPECT_EQ(r->mesh->name, "RaceWheel") << "the race draws the lean wheel";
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

// The race's glow leaves out only the ground the body hides from the race camera, and the
// garage's, seen from low down all round, is whole.
TEST_F(RaceCosmetics, TheRaceGlowHasAHoleOnlyWhereTheBodyHidesTheRoad) {
    Race(3);
    ASSERT_NE(player, nullptr);
    const XNeonGlow* glow = ShownPart<VX_VehicleUpgrade_Neon>()->GetComponent<XNeonGlow>();
    ASSERT_EQ(glow->glow->mesh, glow->nightGlow);
    ASSERT_TRUE(glow->studioGlow && glow->nightGlow != glow->studioGlow);
    const pf::Mesh &race = *glow->nightGlow, &studio = *glow->studioGlow;
    const auto* box = player->GetComponent<pf::BoxCollider>();
    const float half = box->size.z / 0.98f * 0.5f, ride = box->center.y - box->size.y * 0.5f;
    EXPECT_NEAR(GlowAt(studio, 0.0f, 0.0f), 1.0f, 1e-3f);
    EXPECT_EQ(GlowAt(race, 0.0f, 0.0f), -1.0f) << "no blended pixels under the body";
    // From behind the chase camera (about 20 degrees down) sees under the rear this deep.
    EXPECT_NEAR(GlowAt(race, 0.0f, -(half - 2.5f * ride)), 1.0f, 1e-3f);
    // Round the hole the two shapes are the same light.
    const pf::Vector3 reach = studio.bounds().extents;
    const pf::Vector3 raceReach = race.bounds().extents; // the hole is inside
    EXPECT_NEAR(raceReach.x, reach.x, 1e-4f);
    EXPECT_NEAR(raceReach.z, reach.z, 1e-4f);
    for (float fx = -1.0f; fx <= 1.0f; fx += 0.1f)
        for (float fz = -1.0f; fz <= 1.0f; fz += 0.1f) {
            const float x = fx * reach.x, z = fz * reach.z;
            if (std::fabs(z) < half - 2.5f * ride && std::fabs(x) < 0.5f * box->size.x - 1.5f * ride)
                continue;
            EXPECT_NEAR(GlowAt(race, x, z), GlowAt(studio, x, z), 1e-3f) << x << ", " << z;
        }
    // Each corner fades along its diagonal; its far half, which would blend nothing, is left out.
    const float fade = reach.x - std::fabs(race.vertices[5].x); // the footprint's corner outwards
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const float cx = sx * (reach.x - fade), cz = sz * (reach.z - fade);
            EXPECT_NEAR(GlowAt(studio, cx + sx * fade * 0.25f, cz + sz * fade * 0.25f), 0.5f, 1e-3f)
                << sx << sz;
            EXPECT_EQ(GlowAt(studio, cx + sx * fade * 0.9f, cz + sz * fade * 0.9f), -1.0f) << sx << sz;
        }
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
