/*
 * Checks that a player car gets one headlight rig in a night session and none by day or without a
 * session, and that pooled lamp halos follow the same rule. The session handler supplies day or
 * night, the spawn event tells the headlight component about the car, and the fitted rig is then
 * found as a child of that car. The rig's beam, halos and light pool are measured against the lamp
 * mesh, which reaches from z = -2.2 to 2.1 in the car's space. A separate test moves the car by
 * hand and calls the late update, which realigns the beam and pool.
 */
#include <gtest/gtest.h>

#include <memory>

#include "world/RaceFixture.h"

#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "world/XNightHalo.h"
#include "world/XPlayerHeadlights.h"

namespace {

using DayOrNight = VX_GamePlayHandler::DayOrNight;

class PlayerHeadlightsTest : public zxtest::RaceFixture {
protected:
    // A player car like the garage's: the scoring component and a lamp mesh under "Body/Lamps"
    // from 2.2 m behind the centre to 2.1 m ahead of it.
    static pf::GameObject* SpawnCar(pf::Scene& s) {
        pf::GameObject* car = s.CreateObject("Player");
        car->SetLayer(pf::Layers::kPlayer);
        auto lampMesh = std::make_shared<pf::Mesh>();
        // The first two vertices are the head lamps and the last two the tail lamps. The limits of
        // 2.1, 2.0 and -2.1 used in the checks below follow from these z values, so change them
        // together.
        lampMesh->vertices = {
            {-0.7f, 0.7f, 2.1f}, {0.7f, 0.7f, 2.1f}, {-0.7f, 0.8f, -2.2f}, {0.7f, 0.8f, -2.2f}};
        lampMesh->indices = {0, 1, 2, 1, 3, 2};
        // Bounds are not derived from the vertices on assignment here, so they are computed once
        // the vertex list is complete.
        lampMesh->RecalculateBounds();
        auto* lamps = car->CreateChild("Body")->CreateChild("Lamps")->AddComponent<pf::MeshRenderer>();
        lamps->mesh = lampMesh;
        lamps->material = pf::Material(pf::Material::Kind::Emissive);
        car->AddComponent<VX_PlayerHandler>(); // raises OnPlayerSpawned when enabled
        return car;
    }
    // Counts the car's direct children that carry the rig's name. A lookup by name would find one
    // rig and hide a second, so fitting twice shows up here as 2.
    static int Rigs(const pf::GameObject& car) {
        int n = 0;
        for (size_t i = 0; i < car.childCount(); ++i)
            n += car.GetChild(i)->name == XPlayerHeadlights::kRigName;
        return n;
    }
    XPlayerHeadlights* headlights = nullptr;
};

TEST_F(PlayerHeadlightsTest, FitsTheSpawnedCarAtNightOnly) {
    for (DayOrNight light : {DayOrNight::Night, DayOrNight::Day}) {
        SCOPED_TRACE(int(light));
        LoadScene([&](pf::Scene& s) {
            AddQuietHandler(s, VX_GamePlayHandler::Mode::OneWay, true, light);
            headlights = s.CreateObject("Player Headlights")->AddComponent<XPlayerHeadlights>();
        });
        // The car appears after the scene is loaded, when the headlight component is already
        // listening. The opposite order has its own test below.
        pf::GameObject* car = SpawnCar(scene());
        StepFrames(2);
        const pf::Color lens =
            car->Find("Body/Lamps")->GetComponent<pf::MeshRenderer>()->material.emissionColor();
        if (light == DayOrNight::Day) {
            EXPECT_EQ(Rigs(*car), 0);
            EXPECT_EQ(headlights->fittedCar.Get(), nullptr);
            // By day the lens must stay dark, which together with the missing rig shows that the
            // car was left untouched.
            EXPECT_FLOAT_EQ(lens.r, 0.0f);
            continue;
        }
        ASSERT_EQ(Rigs(*car), 1);
        EXPECT_EQ(headlights->fittedCar.Get(), car);
        EXPECT_GT(lens.r, 1.0f) << "the lamp lenses are lit";

        pf::GameObject* beam = car->Find(std::string(XPlayerHeadlights::kRigName) + "/Beam");
        ASSERT_NE(beam, nullptr);
        const auto* spot = beam->GetComponent<pf::Light>();
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(spot->type, pf::Light::Type::Spot);
        EXPECT_GT(spot->intensity, 0.0f);
        // The beam's position is taken into the car's space, so the comparison with the front lamp
        // vertices at 2.1 holds wherever the car stands.
        EXPECT_GT(car->InverseTransformPoint(beam->position()).z, 2.1f)
            << "the beam starts ahead of the bumper";
        EXPECT_GT(beam->forward().z, 0.9f) << "and shines forward, a little down";
        EXPECT_LT(beam->forward().y, 0.0f);
        EXPECT_EQ(spot->cullingMask & pf::Layers::Bit(pf::Layers::kPlayer), 0u)
            << "the beam does not light its own car";
        EXPECT_EQ(spot->cullingMask & pf::Layers::Bit(pf::Layers::kRoad), 0u)
            << "nor the asphalt, which its pool paints";
        EXPECT_NE(spot->cullingMask & pf::Layers::Bit(pf::Layers::kTrafficCar), 0u)
            << "but the traffic ahead";

        int front = 0, rear = 0;
        // The list of halos is global, so it is narrowed to those exactly two levels below this
        // car, that is, children of one of its direct children such as the rig.
        for (const pf::Halo* h : pf::Halo::all()) {
            const pf::GameObject* go = h->gameObject();
            if (!go->parent() || go->parent()->parent() != car) continue;
            const float z = car->InverseTransformPoint(go->position()).z;
            // Each comparison adds 0 or 1. A halo between the two limits would count for neither
            // end and make one of the totals fall short.
            front += z > 2.0f;
            rear += z < -2.1f;
        }
        EXPECT_EQ(front, 2) << "on the head lamps";
        EXPECT_EQ(rear, 2) << "on the tail lamps";

        auto* pool =
            car->Find(std::string(XPlayerHeadlights::kRigName) + "/Pool")->GetComponent<pf::MeshRenderer>();
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->material.kind, pf::Material::Kind::Transparent);
        // These bounds are in the pool's own space, so they say how far ahead of the pool's origin
        // the light begins.
        EXPECT_GT(pool->mesh->bounds().Min().z, 2.1f) << "the light pool lies on the road ahead";
    }
}

TEST_F(PlayerHeadlightsTest, TheLightPoolLiesFlatOnTheRoadHoweverTheCarSits) {
    // Tipped with the car, one side of the pool sank under the asphalt and was cut off along a
    // hard line; laid at the car's origin, a car settled 3 cm low on its springs put the pool
    // level with the asphalt, which won the depth test in ragged dark patches. It turns with the
    // car's heading and nothing else, and lies 3 cm over the road found under the car.
    struct Pose {
        float y, pitch, yaw, roll;
    };
    // The poses go from a single change to a mix: settled low, rolled, pitched, all three angles
    // at once, and a large turn with roll. The y values differ, so a pool that followed the car's
    // height would be caught.
    constexpr Pose kPoses[] = {
        {-0.03f, 0, 0, 0}, {0.02f, 0, 0, 6}, {-0.05f, -3, 0, 0}, {0.1f, 4, 30, -7}, {0.0f, 0, -120, 5}};
    for (const bool road : {true, false}) {
        LoadScene([&](pf::Scene& s) {
            AddQuietHandler(s, VX_GamePlayHandler::Mode::OneWay, true, DayOrNight::Night);
            headlights = s.CreateObject("Player Headlights")->AddComponent<XPlayerHeadlights>();
            if (!road) return;
            pf::GameObject* slab = s.CreateObject("Road");
            slab->SetLayer(pf::Layers::kRoad);
            auto* box = slab->AddComponent<pf::BoxCollider>();
            // The slab reaches 10 m to each side and 100 m along z from the origin, so the car at
            // x = 1.75, z = 40 stands above it in each pose.
            box->size = {20.0f, 1.0f, 200.0f};
            box->center = {0.0f, -0.5f, 0.0f}; // its top at y = 0
        });
        pf::GameObject* car = SpawnCar(scene());
        StepFrames(1);
        // The pool and beam are looked up once per scene and reused for all poses, so the late
        // update has to move the existing objects and not replace them.
        pf::GameObject* pool = car->Find(std::string(XPlayerHeadlights::kRigName) + "/Pool");
        pf::GameObject* beam = car->Find(std::string(XPlayerHeadlights::kRigName) + "/Beam");
        ASSERT_NE(pool, nullptr);
        ASSERT_NE(beam, nullptr);
        for (const Pose& p : kPoses) {
            SCOPED_TRACE(testing::Message()
                         << road << ": " << p.y << " " << p.pitch << " " << p.yaw << " " << p.roll);
            car->SetPosition({1.75f, p.y, 40.0f});
            car->SetRotation(pf::Quaternion::Euler(p.pitch, p.yaw, p.roll));
            headlights->LateUpdate(); // as the frame's late step does, after physics moved the car
            // An up vector with y = 1 leaves no room for pitch or roll, so the heading is the one
            // rotation the pool may take from the car.
            EXPECT_NEAR(pool->up().y, 1.0f, 1e-4f);
            const float yaw = p.yaw * pf::Mathf::kDeg2Rad;
            // For a yaw of 30 the expected forward is about (0.5, 0, 0.87); for -120 it is about
            // (-0.87, 0, -0.5).
            EXPECT_NEAR(pool->forward().x, std::sin(yaw), 1e-3f);
            EXPECT_NEAR(pool->forward().z, std::cos(yaw), 1e-3f);
            // For the pose at y = 0.1 this expects 0.03 with a road, whose top is at 0, and 0.13
            // without one.
            EXPECT_NEAR(pool->position().y, (road ? 0.0f : p.y) + 0.03f, 1e-4f)
                << "no road found: at the car";
            EXPECT_NEAR(pool->position().x, 1.75f, 1e-4f);
            // The beam leans with no roll of the body, and still points where the car heads.
            EXPECT_NEAR(beam->right().y, 0.0f, 1e-4f);
            // A dot product above 0.98 keeps the beam within about 11 degrees of the car's nose,
            // while the next check demands that it point lower than the nose.
            EXPECT_GT(pf::Vector3::Dot(beam->forward(), car->forward()), 0.98f);
            EXPECT_LT(beam->forward().y, car->forward().y) << "dipped below the nose";
        }
    }
}

TEST_F(PlayerHeadlightsTest, NoSessionOrNoPlayerChangesNothing) {
    LoadScene([&](pf::Scene& s) {
        headlights = s.CreateObject("Player Headlights")->AddComponent<XPlayerHeadlights>();
    });
    // A null car must be refused, both when passed directly and when it arrives through the spawn
    // event on the next line.
    EXPECT_FALSE(headlights->Fit(nullptr));
    VX_PlayerHandler::OnPlayerSpawned.Raise(nullptr);
    pf::GameObject* car = SpawnCar(scene()); // no session handler: nobody says it is night
    StepFrames(2);
    EXPECT_EQ(Rigs(*car), 0);
    EXPECT_EQ(headlights->fittedCar.Get(), nullptr);
}

TEST_F(PlayerHeadlightsTest, CarSpawnedFirstIsFittedOnceThoughItsHandlerWakesAgain) {
    pf::GameObject* car = nullptr;
    LoadScene([&](pf::Scene& s) {
        AddQuietHandler(s, VX_GamePlayHandler::Mode::OneWay, true, DayOrNight::Night);
        // The car is added before the component that fits it, so the rig must not depend on the
        // component having been there first.
        car = SpawnCar(s);
        headlights = s.CreateObject("Player Headlights")->AddComponent<XPlayerHeadlights>();
    });
    StepFrames(1);
    EXPECT_EQ(Rigs(*car), 1);
    auto* player = car->GetComponent<VX_PlayerHandler>();
    player->SetEnabled(false);
    // The event names a car that already has its rig, and the count must stay at 1.
    player->SetEnabled(true); // raises OnPlayerSpawned again
    StepFrames(1);
    EXPECT_EQ(Rigs(*car), 1);

    // Once switched off, the component no longer listens.
    headlights->SetEnabled(false);
    // It is still night and the session still runs, so a rig on this second car could only come
    // from a component that kept its subscription.
    pf::GameObject* second = SpawnCar(scene());
    StepFrames(1);
    EXPECT_EQ(Rigs(*second), 0);
}

TEST_F(PlayerHeadlightsTest, LampHalosShineOnlyInNightRaces) {
    struct Case {
        bool session;
        DayOrNight light;
        bool shines;
    };
    // A halo shines when there is a session and it is night. In the last row no handler is
    // created, so its Night value reaches nothing and the halo must stay dark.
    for (const Case& c : {Case{true, DayOrNight::Night, true}, Case{true, DayOrNight::Day, false},
                          Case{false, DayOrNight::Night, false}}) {
        SCOPED_TRACE(testing::Message() << c.session << int(c.light));
        LoadScene([&](pf::Scene& s) {
            if (c.session) AddQuietHandler(s, VX_GamePlayHandler::Mode::OneWay, true, c.light);
        });
        // The lamp is created after the scene has loaded, so the session handler is already
        // present when the lamp makes its choice. The halo is added before the component that
        // switches it.
        pf::GameObject* lamp = scene().CreateObject("Lamp");
        auto* halo = lamp->AddComponent<pf::Halo>();
        lamp->AddComponent<XNightHalo>();
        // No frame is stepped before this check, so the choice has to be made as soon as the
        // component is added.
        EXPECT_EQ(halo->isActiveAndEnabled(), c.shines);
        // A pooled car leaving and re-entering the road decides again.
        lamp->SetActive(false);
        lamp->SetActive(true);
        EXPECT_EQ(halo->isActiveAndEnabled(), c.shines);
    }
}

} // namespace
