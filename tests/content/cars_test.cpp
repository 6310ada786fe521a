/*
 * Holds the shipped car and wheel lists to the templates behind their entries. The fixture
 * registers the player cars' templates before each test; the tests then walk the shared lists,
 * turn entries into templates and read components straight off them, with no race running. Lists
 * are checked by position as well as content, so reordering the cars matters as much as editing
 * one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "content/cars/PlayerCars.h"
#include "content/meshes/GeneratedMeshes.h"
#include "customisation/VX_ModApplier.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "customisation/VX_Wheels.h"
#include "customisation/XRaceMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_PlayerCars.h"
#include "session/VX_PlayerHandler.h"
#include "support/EngineFixture.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_HoodCamera.h"
#include "vehicle/DRV_WheelCollider.h"
#include "vehicle/XShoosh.h"

namespace {

class ShippedCars : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        zx::RegisterPlayerCars();
    }
};

// The shipped list against the templates: every car must spawn in garage and race alike.
TEST_F(ShippedCars, EveryEntryIsADrivableCustomisableTemplate) {
    const VX_PlayerCars* list = VX_PlayerCars::Instance();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->cars.size(), 27u);
    std::set<std::string> names, templates;
    // Both figures are cut to whole numbers, so 400.2 and 400.9 count as the same torque. Two cars
    // may share one figure, but not both.
    std::set<std::pair<int, int>> feel; // torque and top speed
    int unlockedStarters = 0;
    for (size_t i = 0; i < list->cars.size(); ++i) {
        const auto& entry = list->cars[i];
        SCOPED_TRACE(entry.playerCar);
        names.insert(entry.vehicleName);
        templates.insert(entry.playerCar);
        unlockedStarters += entry.unlocked ? 1 : 0;
        // Entry i must match spec i, because other code picks a car by its index in either list.
        EXPECT_EQ(entry.playerCar, zx::PlayerCarSpecs()[i].templateName);
        pf::GameObject* t = entry.PlayerCarTemplate();
        // An ASSERT ends the whole test, so the cars after a failing one go unchecked; an EXPECT
        // lets the loop go on.
        ASSERT_NE(t, nullptr);
        auto* car = t->GetComponent<DRV_CarControllerV3>();
        ASSERT_NE(car, nullptr);
        EXPECT_NE(t->GetComponent<VX_ModApplier>(), nullptr);
        EXPECT_NE(t->GetComponent<XShoosh>(), nullptr);
        EXPECT_NE(t->GetComponent<VX_PlayerHandler>(), nullptr);
        EXPECT_NE(t->GetComponentInChildren<DRV_HoodCamera>(true), nullptr);
        auto* upgrades = t->GetComponentInChildren<VX_VehicleUpgrade_UpgradeManager>(true);
        ASSERT_NE(upgrades, nullptr);
        EXPECT_EQ(upgrades->XIsTutorialCar, i == 26);
        EXPECT_TRUE(car->FrontLeftWheelCollider && car->RearRightWheelCollider);
        feel.insert({int(car->maxEngineTorque), int(car->maxspeed)});
        auto* player = t->GetComponent<VX_PlayerHandler>();
        // The handler's figures may equal the car's own but never lie below them.
        EXPECT_GE(player->maxEngineTorque, car->maxEngineTorque);
        EXPECT_GE(player->maxSpeed, car->maxspeed);
    }
    EXPECT_EQ(names.size(), 27u);
    EXPECT_EQ(templates.size(), 27u);
    EXPECT_EQ(feel.size(), 27u);
    EXPECT_GE(unlockedStarters, 2);
    EXPECT_EQ(list->cars[26].vehicleName, "ZX TRAINER");
}

TEST_F(ShippedCars, PricesClimbFromStartersToSupercars) {
    const VX_PlayerCars* list = VX_PlayerCars::Instance();
    ASSERT_NE(list, nullptr);
    // With 27 cars, i runs from 1 to 25: the last entry, the tutorial car, stays out of the climb
    // and may cost anything. Equal neighbours pass.
    for (size_t i = 1; i + 1 < list->cars.size(); ++i)
        EXPECT_GE(list->cars[i].price, list->cars[i - 1].price) << list->cars[i].playerCar;
    // The tutorial's reward buys a second car, but not the top of the list.
    int affordable = 0;
    for (const auto& c : list->cars)
        affordable += (!c.unlocked && c.price > 0 && c.price <= 20000) ? 1 : 0;
    EXPECT_GE(affordable, 2);
    EXPECT_GE(list->cars[25].price, 200000);
}

TEST_F(ShippedCars, WheelListOffersGeneratedDesigns) {
    const VX_Wheels* wheels = VX_Wheels::Instance();
    ASSERT_NE(wheels, nullptr);
    EXPECT_GE(wheels->wheels.size(), 8u);
    for (const auto& w : wheels->wheels) {
        pf::GameObject* t = w.WheelTemplate();
        ASSERT_NE(t, nullptr) << w.wheel;
        auto* r = t->GetComponentInChildren<pf::MeshRenderer>(true);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->mesh);
        // In a race every design, the fourteen spokes too, costs no more than the stock wheel.
        auto* lod = r->gameObject()->GetComponent<XRaceMesh>();
        ASSERT_NE(lod, nullptr) << w.wheel;
        // The template's renderer must hold the full mesh, with the race mesh kept beside it as a
        // separate one.
        EXPECT_EQ(lod->fullMesh, r->mesh);
        ASSERT_TRUE(lod->raceMesh);
        // The yardstick is the index count of a freshly built five-spoke wheel, so the limit
        // follows the generator when its detail changes.
        EXPECT_LE(lod->raceMesh->indices.size(), zx::MakeWheel(0.34f, 0.24f, 5)->indices.size()) << w.wheel;
        EXPECT_NEAR(lod->raceMesh->bounds().extents.y, r->mesh->bounds().extents.y, 1e-3f)
            << "the same size: the radius is taken from the full one";
    }
}

} // namespace
