#include "content/TestTrack.h"

#include "content/TestCar.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "vehicle/DRV.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"

namespace zx {

namespace {

constexpr float kRoadHalfWidth = kTestTrackLaneWidth * kTestTrackLanes * 0.5f;
constexpr float kWallHeight = 1.2f;
constexpr float kWallThickness = 0.5f;
constexpr float kRunUp = 100.0f; // road behind the start line
constexpr int kStartLane = 1;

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
        auto* prefab = t ? t->GetComponent<DRV_CarControllerV3>() : nullptr;
        if (!prefab) {
            pf::Log::Error("TestTrack", "the test car template has no controller");
            return;
        }
        DRV::SpawnDRV(prefab, {TestTrackLaneX(kStartLane), 0.05f, 0.0f}, pf::Quaternion::Identity(), true, true,
                      true);
    }
};

} // namespace

float TestTrackLaneX(int lane) { return -kRoadHalfWidth + kTestTrackLaneWidth * (float(lane) + 0.5f); }

void BuildTestTrack(pf::Scene& scene) {
    RegisterTestCar();
    const float length = kTestTrackLength + kRunUp;
    const float midZ = kTestTrackLength * 0.5f - kRunUp * 0.5f;

    pf::GameObject* world = scene.CreateObject("World");
    MakeBox(scene, world, "Ground", {0.0f, -0.55f, midZ}, {400.0f, 1.0f, length}, pf::Layers::kRoad);
    MakeBox(scene, world, "Road", {0.0f, -0.05f, midZ}, {kRoadHalfWidth * 2.0f, 0.1f, length}, pf::Layers::kRoad);
    const float wallX = kRoadHalfWidth + kWallThickness * 0.5f;
    MakeBox(scene, world, "Wall Left", {-wallX, kWallHeight * 0.5f, midZ}, {kWallThickness, kWallHeight, length},
            pf::Layers::kBarrier);
    MakeBox(scene, world, "Wall Right", {wallX, kWallHeight * 0.5f, midZ}, {kWallThickness, kWallHeight, length},
            pf::Layers::kBarrier);

    scene.CreateObject("DRV_SceneManager")->AddComponent<DRV_SceneManager>();
    scene.CreateObject("TestTrack")->AddComponent<TestTrackStart>();
}

} // namespace zx
