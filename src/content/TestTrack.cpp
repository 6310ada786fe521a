/*
 * Lays out a straight road for driving the test car, keeping collision and appearance apart: a few
 * long boxes carry the physics, while separate meshes, repeated along z, are what is drawn.
 * Building the scene registers the car template and places two helper components. One spawns the
 * player's car when the scene starts, and the other moves the camera behind whichever car the
 * scene manager reports as active. Both sides share the same lane and wall measurements, so a
 * change to those constants moves colliders and meshes together.
 */
#include "content/TestTrack.h"

#include <string>

#include "content/TestCar.h"
#include "content/meshes/Drawn.h"
#include "content/meshes/GeneratedMeshes.h"
#include "content/textures/GeneratedTextures.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"

namespace zx {

namespace {

// 3.5 m times 4 lanes, halved, gives 7 m; x = 0 is the middle of the road.
constexpr float kRoadHalfWidth = kTestTrackLaneWidth * kTestTrackLanes * 0.5f;
constexpr float kWallHeight = 1.2f;
constexpr float kWallThickness = 0.5f;
constexpr float kRunUp = 100.0f; // road behind the start line
constexpr int kStartLane = 1;
// Gap between the road's edge and the inner face of each wall.
constexpr float kShoulder = 0.4f;
constexpr float kRoadPiece = 200.0f;

// A plain chase view of the player's car, so the track can be driven on screen.
class TestTrackCamera final : public pf::Component {
    PF_COMPONENT(TestTrackCamera)
public:
    // The car's forward vector is flattened onto the ground plane first, so pitching over bumps or
    // under braking does not swing the camera up or down. The eye sits 7 m behind and 2.6 m above
    // the car and looks at a point 4 m ahead of it.
    void LateUpdate() override {
        DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer();
        // Until a player car exists, the camera keeps the pose BuildLook gave it.
        if (!car) return;
        pf::GameObject* c = car->gameObject();
        pf::Vector3 flat = pf::Vector3::ProjectOnPlane(c->forward(), pf::Vector3::Up()).Normalized();
        pf::Vector3 eye = c->position() - flat * 7.0f + pf::Vector3::Up() * 2.6f;
        pf::Vector3 look = c->position() + flat * 4.0f + pf::Vector3::Up() * 0.8f;
        gameObject()->SetPositionAndRotation(eye, pf::Quaternion::LookRotation(look - eye));
    }
};

// Makes a collider with no renderer, so the box is invisible. The centre is relative to the
// parent, which matches world space here because the World object stays at the origin.
pf::GameObject* MakeBox(pf::Scene& scene, pf::GameObject* parent, const char* name, const pf::Vector3& center,
                        const pf::Vector3& size, int layer) {
    pf::GameObject* go = scene.CreateObject(name, parent);
    go->SetLocalPosition(center);
    go->SetLayer(layer);
    auto* box = go->AddComponent<pf::BoxCollider>();
    box->size = size;
    return go;
}

// Spawns the player's car when the scene starts, as a race scene's session does.
class TestTrackStart final : public pf::Component {
    PF_COMPONENT(TestTrackStart)
public:
    void Start() override {
        pf::GameObject* t = pf::TemplateLibrary::Find(kTestCarTemplate);
        // A missing template and one lacking the controller end the same way: an error is logged
        // and the scene runs without a car.
        auto* prefab = t ? t->GetComponent<DRV_CarControllerV3>() : nullptr;
        if (!prefab) {
            pf::Log::Error("TestTrack", "the test car template has no controller");
            return;
        }
        // Lane 1 puts the car at x = -1.75, dropped from 5 cm above the road so that it settles
        // onto its suspension.
        DRV::SpawnDRV(prefab, {TestTrackLaneX(kStartLane), 0.05f, 0.0f}, pf::Quaternion::Identity(), true,
                      true, true);
    }
};

} // namespace

// Sun, chase camera, grass, road surface and guard rails: what the screen shows.
static void BuildLook(pf::Scene& scene, pf::GameObject* world, float wallX) {
    pf::GameObject* sunObj = scene.CreateObject("Sun");
    sunObj->SetRotation(pf::Quaternion::Euler(40, 50, 0));
    auto* sun = sunObj->AddComponent<pf::Light>();
    sun->type = pf::Light::Type::Directional;
    sun->color = pf::Color::Hex(0xFFF0D8);
    sun->intensity = 1.35f;
    pf::RenderSettings::State& rs = pf::RenderSettings::Get();
    rs.sun = sun;
    rs.fog = true;
    rs.fogStartDistance = 80.0f;
    // Ends short of the camera's 700 m far plane, so with linear fog distant road has faded out
    // before it is clipped.
    rs.fogEndDistance = 600.0f;

    pf::GameObject* cam = scene.CreateObject("Main Camera");
    auto* camera = cam->AddComponent<pf::Camera>();
    camera->taggedMain = true;
    camera->fieldOfView = 60.0f;
    camera->farClipPlane = 700.0f;
    cam->AddComponent<TestTrackCamera>();
    // Same offsets as the chase view for a car at z = 0, so the view barely shifts when the car
    // appears.
    cam->SetPositionAndRotation({TestTrackLaneX(kStartLane), 2.6f, -7.0f}, pf::Quaternion::Euler(10, 0, 0));

    pf::Material grass = Lit(pf::Color::Hex(0xC8D8B0), 0.05f);
    grass.mainTexture = MakeGrassTexture();
    pf::GameObject* ground = scene.CreateObject("Grass", world);
    // Sits 3 cm below the road pieces, so the two surfaces do not flicker through each other.
    ground->SetPosition({0.0f, -0.03f, 0.0f});
    AddRenderer(ground, MakeGround(1600.0f), grass, false);

    // The road is drawn in pieces so the far ones fall outside the view and are not drawn.
    RoadMeshes road = MakeRoad(kTestTrackLanes, kTestTrackLaneWidth, kRoadPiece, kShoulder);
    pf::Material asphalt = Lit(pf::Color::White(), 0.25f);
    asphalt.mainTexture = MakeAsphaltTexture();
    pf::Material paint = Lit(pf::Color::White(), 0.3f);
    paint.mainTexture = MakeLanePaintTexture();
    // Built once, like the road meshes, and shared by all the pieces.
    auto barrier = MakeBarrier(kRoadPiece);
    pf::Material steel = Lit(pf::Color::White(), 0.55f, 0.6f);
    pf::GameObject* pieces = scene.CreateObject("Road Pieces", world);
    int i = 0;
    // Starts behind the start line and steps 200 m at a time: z = -100, 100 and so on up to 7900,
    // which makes 41 pieces.
    for (float z = -kRunUp; z < kTestTrackLength; z += kRoadPiece, ++i) {
        pf::GameObject* piece = pieces->CreateChild("Piece" + std::to_string(i));
        piece->SetPosition({0.0f, 0.0f, z});
        AddRenderer(piece, road.asphalt, asphalt, false);
        AddRenderer(piece->CreateChild("Markings"), road.markings, paint, false);
        pf::GameObject* right = piece->CreateChild("Barrier Right");
        // Positions here are in world space, hence z again although the parent piece is already
        // there. Taking off half the wall's thickness puts the rail on the collider's inner face,
        // x = 7.4.
        right->SetPosition({wallX - kWallThickness * 0.5f, 0.0f, z});
        AddRenderer(right, barrier, steel, false);
        pf::GameObject* left = piece->CreateChild("Barrier Left");
        // The half turn makes the rail face the road from the other side but also run towards -z,
        // so it starts at the far end of the piece to cover the same stretch.
        left->SetPositionAndRotation({-wallX + kWallThickness * 0.5f, 0.0f, z + kRoadPiece},
                                     pf::Quaternion::Euler(0, 180, 0));
        AddRenderer(left, barrier, steel, false);
    }
}

// Lane 0 gives -7 + 1.75 = -5.25 and lane 3 gives 5.25. The index is not checked, so callers keep
// it within 0 to 3.
float TestTrackLaneX(int lane) {
    return -kRoadHalfWidth + kTestTrackLaneWidth * (float(lane) + 0.5f);
}

void BuildTestTrack(pf::Scene& scene) {
    // Must happen before the scene starts, when TestTrackStart looks the template up by name.
    RegisterTestCar();
    const float length = kTestTrackLength + kRunUp;
    // Centre of a strip running from z = -100 to 8000: 4000 - 50 = 3950, with a length of 8100.
    const float midZ = kTestTrackLength * 0.5f - kRunUp * 0.5f;

    pf::GameObject* world = scene.CreateObject("World");
    // Its top lies at y = -0.05, 5 cm under the top of the road box at y = 0, so on the lanes the
    // wheels rest on the road.
    MakeBox(scene, world, "Ground", {0.0f, -0.55f, midZ}, {400.0f, 1.0f, length}, pf::Layers::kRoad);
    MakeBox(scene, world, "Road", {0.0f, -0.05f, midZ}, {kRoadHalfWidth * 2.0f, 0.1f, length},
            pf::Layers::kRoad);
    // Centre line of the wall: 7 + 0.4 + 0.25 = 7.65.
    const float wallX = kRoadHalfWidth + kShoulder + kWallThickness * 0.5f;
    MakeBox(scene, world, "Wall Left", {-wallX, kWallHeight * 0.5f, midZ},
            {kWallThickness, kWallHeight, length}, pf::Layers::kBarrier);
    MakeBox(scene, world, "Wall Right", {wallX, kWallHeight * 0.5f, midZ},
            {kWallThickness, kWallHeight, length}, pf::Layers::kBarrier);

    BuildLook(scene, world, wallX);

    scene.CreateObject("DRV_SceneManager")->AddComponent<DRV_SceneManager>();
    scene.CreateObject("TestTrack")->AddComponent<TestTrackStart>();
}

} // namespace zx
