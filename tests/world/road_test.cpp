/*
 * Checks how road pieces are laid and recycled, how lightmap settings are copied between two
 * objects, and how the world is pulled back to the origin. The road tests build a scene through
 * BuildRoad, then move the camera by hand and step frames, because the pool reacts to the camera's
 * z. The floating origin test loads a fuller scene with road, traffic, camera and player, and
 * drives it through the player's z instead. In both, positions are read only after a frame has
 * been stepped or the scene has been loaded.
 */
#include <gtest/gtest.h>

#include <memory>

#include "world/RaceFixture.h"

#include "platform/render/MeshRenderer.h"
#include "vehicle/DRV_SceneManager.h"
#include "world/VX_CarCamera.h"
#include "world/VX_FixFloatingOrigin.h"
#include "world/VX_RoadPooling.h"
#include "world/VX_SetLightmapsManually.h"
#include "world/VX_TrafficPooling.h"

namespace {

// RoadPiece puts the slab on this layer and BuildRoad builds the pool's mask from it; the two must
// agree or there is no asphalt to measure.
constexpr int kAsphalt = pf::Layers::kRoad;

// The slab is centred on its pivot, so a length of 60 spans z from -30 to 30. Bounds are
// recalculated after the vertices are filled in, so that they match them.
std::shared_ptr<const pf::Mesh> SlabMesh(float length) {
    auto m = std::make_shared<pf::Mesh>();
    m->vertices = {{-8, 0, -length / 2}, {8, 0, -length / 2}, {8, 0, length / 2}, {-8, 0, length / 2}};
    m->indices = {0, 2, 1, 0, 3, 2};
    m->RecalculateBounds();
    return m;
}

// A road piece: a short marking on its top object and an asphalt slab `length` long below it.
pf::GameObject* RoadPiece(pf::Scene& s, const char* name, float length, int lightmap = -1) {
    pf::GameObject* root = s.CreateObject(name);
    // The 10 m marking here and the 200 m tree below differ from the slab lengths the tests use,
    // so measuring the wrong mesh cannot give the expected result by chance.
    root->AddComponent<pf::MeshRenderer>()->mesh = SlabMesh(10.0f);
    pf::GameObject* slab = root->CreateChild("Asphalt");
    slab->SetLayer(kAsphalt);
    auto* r = slab->AddComponent<pf::MeshRenderer>();
    r->mesh = SlabMesh(length);
    r->lightmapIndex = lightmap;
    r->lightmapScaleOffset = {0.5f, 0.5f, 0.25f, 0.0f};
    // Scenery off the asphalt layer does not count towards the length.
    pf::GameObject* tree = root->CreateChild("Tree");
    tree->AddComponent<pf::MeshRenderer>()->mesh = SlabMesh(200.0f);
    return root;
}

class RoadTest : public zxtest::RaceFixture {
protected:
    // Takes at most three lengths, one for each entry in `names`. The fields are set inside the
    // scene callback, so the pool is configured by the time LoadScene returns. The scene owns the
    // pool, and the returned pointer is good until the next BuildRoad loads another scene.
    VX_RoadPooling* BuildRoad(std::initializer_list<float> lengths, bool automatic = true) {
        VX_RoadPooling* pool = nullptr;
        LoadScene([&](pf::Scene& s) {
            camera = AddCamera(s, 0.0f);
            pf::GameObject* go = s.CreateObject("Road Pool");
            pool = go->AddComponent<VX_RoadPooling>();
            pool->asphaltLayer = pf::Layers::Bit(kAsphalt);
            pool->automaticRoadLength = automatic;
            int i = 0;
            for (float l : lengths) {
                const char* names[] = {"RoadA", "RoadB", "RoadC"};
                pool->roadObjects.push_back({RoadPiece(s, names[i++], l, 3)});
            }
        });
        return pool;
    }
    pf::GameObject* camera = nullptr;
};

TEST_F(RoadTest, LaysPiecesEndToEndAndMeasuresOnlyTheAsphalt) {
    VX_RoadPooling* pool = BuildRoad({60.0f});
    // One template gives five clones, and two templates give ten in the alternating test below.
    ASSERT_EQ(pool->roads.size(), 5u);
    EXPECT_FLOAT_EQ(pool->roadLength[0], 60.0f);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(pool->roads[i]->position().z, 60.0f * float(i)) << i;
    EXPECT_EQ(pool->roads[0]->parent(), pool->allRoads.Get());
    EXPECT_EQ(pool->allRoads->name, "All Roads");
    EXPECT_FALSE(scene().Find("RoadA")->activeSelf()) << "the template is switched off once cloned";
    // Clones carry the template's baked lighting.
    auto* r = pool->roads[2]->Find("Asphalt")->GetComponent<pf::MeshRenderer>();
    EXPECT_EQ(r->lightmapIndex, 3);
    EXPECT_FLOAT_EQ(r->lightmapScaleOffset.z, 0.25f);
}

// With 60 m pieces the limit for the piece at z 0 is 2 * 60 = 120. A camera at exactly 120 leaves
// it alone and 120.01 moves it.
TEST_F(RoadTest, RecyclesAPieceOnlyOnceTheCameraIsStrictlyTwoLengthsPast) {
    VX_RoadPooling* pool = BuildRoad({60.0f});
    camera->SetPosition({0, 3, 120.0f});
    StepFrames(1);
    EXPECT_FLOAT_EQ(pool->roads[0]->position().z, 0.0f);
    camera->SetPosition({0, 3, 120.01f});
    StepFrames(1);
    // The piece moves on by the whole row, 5 * 60 = 300, which puts it right behind the last one
    // at 240.
    EXPECT_FLOAT_EQ(pool->roads[0]->position().z, 300.0f);
    EXPECT_FLOAT_EQ(pool->roads[1]->position().z, 60.0f);
    EXPECT_EQ(pool->index, 0);
    // Driving back never brings a piece back.
    camera->SetPosition({0, 3, -500.0f});
    StepFrames(3);
    EXPECT_FLOAT_EQ(pool->roads[0]->position().z, 300.0f);
}

TEST_F(RoadTest, ManualLengthAndAlternatingTemplates) {
    VX_RoadPooling* pool = BuildRoad({60.0f, 40.0f}, /*automatic=*/false);
    ASSERT_EQ(pool->roads.size(), 10u);
    // The second slab is 40 m long, yet its length reads 60: with measuring off the geometry is
    // ignored, and the test relies on the default manual length.
    EXPECT_FLOAT_EQ(pool->roadLength[1], 60.0f) << "manualRoadLength whatever the geometry";
    for (size_t i = 0; i < pool->roads.size(); ++i)
        EXPECT_EQ(pool->roads[i]->name, i % 2 ? "RoadB(Copy)" : "RoadA(Copy)") << i;

    // This loads a new scene, so `pool` must not be used from here on.
    VX_RoadPooling* measured = BuildRoad({60.0f, 40.0f});
    EXPECT_FLOAT_EQ(measured->roads[1]->position().z, 60.0f);
    // A 60 m piece followed by a 40 m piece puts the third at 60 + 40 = 100. Using one common
    // length would give 120.
    EXPECT_FLOAT_EQ(measured->roads[2]->position().z, 100.0f)
        << "each piece follows its own template's length";
}

// The pooled clones carry the same name as the measuring copy but hang under "All Roads", so
// counting scene roots alone tells them apart. A frame is stepped first so that a removal put off
// to the end of the frame has taken effect.
TEST_F(RoadTest, TheMeasuringCopyIsGone) {
    BuildRoad({60.0f});
    StepFrames(1);
    int copies = 0;
    for (size_t i = 0; i < scene().rootCount(); ++i)
        if (scene().GetRoot(i)->name == "RoadA(Copy)") ++copies;
    EXPECT_EQ(copies, 0) << "only the pooled clones (under All Roads) remain";
}

TEST(LightmapsTest, CopiesIndexAndScaleOffsetByHierarchyOrder) {
    pf::GameObject* a = pf::TemplateLibrary::Create("LmA");
    pf::GameObject* b = pf::TemplateLibrary::Create("LmB");
    // Both objects get the same hierarchy, since the copy pairs renderers by order. The different
    // indices 1 and 7 would show a swapped pair.
    for (pf::GameObject* g : {a, b}) {
        g->AddComponent<pf::MeshRenderer>();
        g->CreateChild("Kerb")->AddComponent<pf::MeshRenderer>();
    }
    a->GetComponent<pf::MeshRenderer>()->lightmapIndex = 1;
    a->Find("Kerb")->GetComponent<pf::MeshRenderer>()->lightmapIndex = 7;
    VX_SetLightmapsManually::AlignLightmaps(*a, *b);
    EXPECT_EQ(b->GetComponent<pf::MeshRenderer>()->lightmapIndex, 1);
    EXPECT_EQ(b->Find("Kerb")->GetComponent<pf::MeshRenderer>()->lightmapIndex, 7);
    // The templates belong to the library and not to a scene, so the test empties it itself.
    pf::TemplateLibrary::Clear();
}

class FloatingOriginTest : public zxtest::RaceFixture {};

TEST_F(FloatingOriginTest, ShiftsTheWholeFieldBackAtTheLimitKeepingRelativePositions) {
    DRV_CarControllerV3* car = nullptr;
    VX_TrafficPooling* traffic = nullptr;
    VX_RoadPooling* road = nullptr;
    pf::GameObject* cam = nullptr;
    pf::GameObject* bystander = nullptr;
    LoadScene([&](pf::Scene& s) {
        // The race is not started, which keeps the traffic pool from recycling the car that the
        // test places by hand.
        AddQuietHandler(s, VX_GamePlayHandler::Mode::OneWay, /*started=*/false);
        cam = AddCamera(s, 0.0f);
        cam->AddComponent<VX_CarCamera>();
        road = s.CreateObject("Road Pool")->AddComponent<VX_RoadPooling>();
        road->automaticRoadLength = false;
        road->roadObjects.push_back({RoadPiece(s, "RoadA", 60.0f)});
        traffic = s.CreateObject("Traffic Pool")->AddComponent<VX_TrafficPooling>();
        AddLanes(s, *traffic);
        traffic->trafficCars.push_back({TrafficTemplate("Sedan"), 2});
        s.CreateObject("Floating Origin")->AddComponent<VX_FixFloatingOrigin>();
        bystander = s.CreateObject("Smoke");
        pf::GameObject* player = s.CreateObject("Player");
        car = player->AddComponent<DRV_CarControllerV3>();
    });
    DRV_SceneManager::Instance()->RegisterPlayer(car);
    StepFrames(1);
    pf::GameObject* player = car->gameObject();
    pf::GameObject* someCar = traffic->_trafficCars[1]->gameObject();
    someCar->SetPosition({1.75f, 0.5f, 1200.0f});
    bystander->SetPosition({0, 0, 990.0f});
    player->SetPosition({1.0f, 0.5f, 999.9f});
    StepFrames(1);
    EXPECT_FLOAT_EQ(player->position().z, 999.9f) << "below the limit nothing moves";

    // Reaching the limit is enough: 999.9 left the world in place, and exactly 1000 shifts it.
    player->SetPosition({1.0f, 0.5f, 1000.0f});
    const pf::Vector3 roadBefore = road->roads[3]->position();
    const pf::Vector3 camBefore = cam->position();
    StepFrames(1);
    EXPECT_NEAR(player->position().z, 0.0f, 1e-3f);
    // The shift equals the player's z, so 1200 - 1000 = 200 and the distance to the player is
    // kept.
    EXPECT_NEAR(someCar->position().z, 200.0f, 1e-3f);
    EXPECT_NEAR(road->roads[3]->position().z, roadBefore.z - 1000.0f, 1e-3f);
    // The right side is the camera's offset from the player before the shift. The tolerance is
    // wider than for the others because the camera has its own script, which may also move it in
    // this frame.
    EXPECT_NEAR(cam->position().z - player->position().z, camBefore.z - 1000.0f, 0.1f);
    EXPECT_FLOAT_EQ(bystander->position().z, 990.0f) << "objects outside the four targets stay";
    // The shift must leave the hierarchy as it was: the player is a root again and the car is back
    // in its container.
    EXPECT_EQ(player->parent(), nullptr);
    EXPECT_EQ(someCar->parent(), traffic->container.Get());
    StepFrames(1);
    // The temporary "Parent" object is looked for one frame later, when its removal has taken
    // effect.
    EXPECT_EQ(scene().Find("Parent"), nullptr);
}

} // namespace
