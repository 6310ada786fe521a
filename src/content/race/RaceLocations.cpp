#include "content/race/RaceLocations.h"

#include <cmath>
#include <string>

#include "content/SkyLooks.h"
#include "content/cars/PlayerCars.h"
#include "content/meshes/GeneratedMeshes.h"
#include "content/meshes/MeshBuilder.h"
#include "content/race/RaceLook.h"
#include "content/race/TrafficCars.h"
#include "content/race_ui/RaceInterface.h"
#include "content/textures/GeneratedTextures.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "session/VX_GamePlayHandler.h"
#include "vehicle/DRV_SceneManager.h"
#include "world/VX_BarrierCollisionProtector.h"
#include "world/VX_CarCamera.h"
#include "world/VX_FixFloatingOrigin.h"
#include "world/VX_LightBox.h"
#include "world/VX_RoadPooling.h"
#include "world/VX_TrafficPooling.h"
#include "world/XPlayerHeadlights.h"

namespace zx::race {

namespace {

using pf::Color;
using pf::GameObject;
using pf::Quaternion;
using pf::Vector3;

constexpr float L = kRoadPieceLength;
constexpr float kRoadStartZ = -100.0f;
constexpr int kRoadVariants = 2;
// A band of trees this far off (its middle; its nearest tree is up to half a piece closer) is a
// row of small shapes in the haze, drawn with fewer sides.
constexpr float kFarTrees = 100.0f;
// The painted-on light pools are light already: no lamp shades them again, which also keeps the
// per-pixel light loop off those large see-through quads.
constexpr uint32_t kLitByLamps = ~pf::Layers::Bit(pf::Layers::kTransparentFX);

pf::BoxCollider* AddBox(GameObject* go, const Vector3& center, const Vector3& size, bool trigger = false) {
    auto* box = go->AddComponent<pf::BoxCollider>();
    box->center = center;
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

// A soft oval of lamp light on the ground around `centre` (piece space): bright in the middle,
// fading to nothing at its rim through the vertex alpha. Drawn see-through over the asphalt, it
// lights the road at every quality level, where a real light would need a pixel light per lamp.
void AddLightPool(MeshBuilder& b, const Vector3& centre, float radiusX, float radiusZ) {
    constexpr int kSegments = 14;
    constexpr float kRings[] = {0.0f, 0.45f, 1.0f};
    constexpr float kAlpha[] = {1.0f, 0.62f, 0.0f};
    const uint32_t first = uint32_t(b.vertexCount());
    b.SetColor(Color(1.0f, 0.86f, 0.64f, kAlpha[0]));
    b.Vertex(centre, Vector3::Up(), {0, 0});
    for (int ring = 1; ring < 3; ++ring) {
        b.SetColor(Color(1.0f, 0.86f, 0.64f, kAlpha[ring]));
        for (int i = 0; i < kSegments; ++i) {
            const float a = 6.2831853f * float(i) / float(kSegments);
            b.Vertex(centre + Vector3{std::cos(a) * radiusX * kRings[ring], 0.0f,
                                      std::sin(a) * radiusZ * kRings[ring]},
                     Vector3::Up(), {0, 0});
        }
    }
    // The angle runs from +x towards +z: counter-clockwise seen from above.
    for (int i = 0; i < kSegments; ++i) {
        const uint32_t j = uint32_t((i + 1) % kSegments);
        const uint32_t in0 = first + 1 + uint32_t(i), in1 = first + 1 + j;
        const uint32_t out0 = in0 + kSegments, out1 = in1 + kSegments;
        b.Triangle(first, in0, in1);
        b.Triangle(in0, out0, out1);
        b.Triangle(in0, out1, in1);
    }
}

// One road piece, z from 0 to L: asphalt and markings, the ground it rests on, guard rails with
// their barrier zones, a street lamp on each side and road-side scenery. It is placed in the scene
// as a template of the pool; `variant` picks the scenery, so neighbouring pieces differ.
GameObject* BuildRoadPiece(pf::Scene& scene, Look look, int variant) {
    static auto asphaltTex = MakeAsphaltTexture();
    static auto paintTex = MakeLanePaintTexture();
    static auto grassTex = MakeGrassTexture();
    const RoadMeshes road = MakeRoad(kLanes, kLaneWidth, L, kShoulder);

    const unsigned seed = 7u + unsigned(variant) * 31u;
    GameObject* piece =
        scene.CreateObject(variant == 0 ? "Road Piece" : "Road Piece " + std::to_string(variant + 1));
    piece->SetPosition({0.0f, 0.0f, kRoadStartZ});
    piece->SetLayer(pf::Layers::kRoad);
    pf::Material asphalt = Lit(look == Look::Dusk ? Color::Hex(0xD0D0D8) : Color::White(), 0.25f);
    asphalt.mainTexture = asphaltTex;
    AddRenderer(piece, road.asphalt, asphalt, false);
    AddBox(piece, {0.0f, -0.5f, L * 0.5f}, {2.0f * kBarrierX + 4.0f, 1.0f, L});

    GameObject* markings = piece->CreateChild("Markings");
    // Not on the road layer: a headlight beam lights the paint, not the asphalt around it.
    markings->SetLayer(pf::Layers::kProps);
    pf::Material paint = Lit(Color::White(), 0.3f);
    paint.mainTexture = paintTex;
    AddRenderer(markings, road.markings, paint, false);

    // The ground beside the road: fields by day and night, pavement in the city. It stops under
    // the kerbs: beneath the asphalt it would only be rasterised to fail the depth test. Only the
    // top is built: the sides of a slab this thin are hidden under the kerb or far off.
    // The strip the lamps beside the road reach comes in the road's sections, with vertices for
    // their light; the fields beyond in cells small enough to be fogged per vertex.
    MeshBuilder groundMesh;
    const float verge = kLanes * kLaneWidth * 0.5f + kShoulder + 0.15f, groundEdge = 200.0f;
    const float lit = verge + 18.0f;
    auto field = [&](float from, float to, float z0, float z1) {
        for (float side : {-1.0f, 1.0f}) {
            const float xa = std::min(side * from, side * to), xb = std::max(side * from, side * to);
            const float y = -0.03f;
            const size_t first = groundMesh.vertexCount();
            groundMesh.Quad({xa, y, z0}, {xb, y, z0}, {xb, y, z1}, {xa, y, z1});
            groundMesh.PlanarUv(first, 0.125f, {side > 0 ? verge : -groundEdge, 0.0f});
            // Lusher and drier patches, for where the grass is drawn as its mean colour.
            groundMesh.Mottle(first, 0.12f, look == Look::Dusk ? 0.0f : 0.3f, L);
            groundMesh.EndSection();
        }
    };
    for (float z0 = 0.0f; z0 < L - 1e-3f; z0 += road.sectionLength)
        field(verge, lit, z0, std::min(z0 + road.sectionLength, L));
    // Square-ish cells, their diagonals within the fogged length.
    const int rows = PiecesOf(L, kMaxFoggedLength * 0.7f),
              columns = PiecesOf(groundEdge - lit, kMaxFoggedLength * 0.7f);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const float x0 = lit + (groundEdge - lit) * float(i) / float(columns);
            const float x1 = lit + (groundEdge - lit) * float(i + 1) / float(columns);
            field(x0, x1, L * float(j) / float(rows), L * float(j + 1) / float(rows));
        }
    pf::Material ground =
        look == Look::Dusk ? Lit(Color::Hex(0x6E6A66), 0.1f) : Lit(Color::Hex(0xC8D8B0), 0.05f);
    if (look != Look::Dusk) ground.mainTexture = grassTex;
    AddRenderer(piece->CreateChild("Ground"), groundMesh.Build("RoadsideGround"), ground, false);

    const auto rail = MakeBarrier(L);
    const pf::Material steel = Lit(Color::White(), 0.55f, 0.6f);
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        GameObject* b = piece->CreateChild(side == 0 ? "Barrier Left" : "Barrier Right");
        b->SetLayer(pf::Layers::kBarrier);
        // The rail mesh faces the road from the right-hand side; the left one is turned round.
        if (side == 0) {
            b->SetLocalPosition({-kBarrierX, 0.0f, L});
            b->SetLocalRotation(Quaternion::Euler(0, 180, 0));
        } else
            b->SetLocalPosition({kBarrierX, 0.0f, 0.0f});
        AddRenderer(b, rail, steel);
        GameObject* wall = piece->CreateChild(side == 0 ? "Rail Left" : "Rail Right");
        wall->SetLayer(pf::Layers::kBarrier);
        AddBox(wall, {sign * (kBarrierX + 0.2f), 0.6f, L * 0.5f}, {0.4f, 1.2f, L});
        GameObject* zone = piece->CreateChild(side == 0 ? "Barrier Zone Left" : "Barrier Zone Right");
        AddBox(zone, {sign * (kBarrierX - 0.5f), 0.8f, L * 0.5f}, {1.0f, 1.6f, L}, true);
        zone->AddComponent<VX_BarrierCollisionProtector>()->collisionSide =
            side == 0 ? VX_BarrierCollisionProtector::CollisionSide::Left
                      : VX_BarrierCollisionProtector::CollisionSide::Right;
    }

    const LampMeshes lamp = MakeLampPost(9.0f, 3.2f);
    const pf::Material pole = Lit(Color::White(), 0.4f, 0.5f);
    const bool lampsLit = look != Look::Day;
    MeshBuilder pools;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        GameObject* post = piece->CreateChild(side == 0 ? "Lamp Post Left" : "Lamp Post Right");
        const Vector3 postAt{sign * (kBarrierX + 0.9f), 0.0f, side == 0 ? 12.0f : 42.0f};
        const Quaternion postTurn = side == 1 ? Quaternion::Euler(0, 180, 0) : Quaternion::Identity();
        post->SetLocalPosition(postAt);
        post->SetLocalRotation(postTurn);
        AddRenderer(post, lamp.pole, pole);
        // The lamp head carries the light and makes the lens glow with it. Pointing down, a wide
        // spot lights the road and the cars under it and leaves the sky side dark.
        GameObject* head = post->CreateChild("Lamp");
        head->SetLocalPosition(lamp.lensPosition);
        const Quaternion down = Quaternion::Inverse(postTurn) * Quaternion::Euler(90, 0, 0);
        head->SetLocalRotation(down);
        auto* light = head->AddComponent<pf::Light>();
        light->type = pf::Light::Type::Spot;
        light->spotAngle = 125.0f;
        light->color = Color::Hex(0xFFC98A);
        light->range = 17.0f;
        light->intensity = lampsLit ? 2.6f : 0.0f;
        light->cullingMask = kLitByLamps;
        GameObject* lens = head->CreateChild("Lens");
        // The lens mesh is authored around the post's foot, in the post's frame.
        lens->SetLocalRotation(Quaternion::Inverse(down));
        lens->SetLocalPosition(Quaternion::Inverse(down) * -lamp.lensPosition);
        AddRenderer(lens, lamp.lens, Glow(Color::Black()), false);
        head->AddComponent<VX_LightBox>();
        if (lampsLit) {
            auto* halo = head->AddComponent<pf::Halo>();
            halo->color = Color(1.0f, 0.78f, 0.5f, look == Look::Night ? 0.85f : 0.7f);
            halo->size = 0.95f;
            const Vector3 under = postAt + postTurn * lamp.lensPosition;
            AddLightPool(pools, {under.x, 0.03f, under.z}, 6.0f, 8.0f);
        }
    }
    if (lampsLit) {
        // Dusk still has daylight of its own: the pools are fainter there.
        pf::Material poolLight(pf::Material::Kind::Transparent,
                               Color(0.0f, 0.0f, 0.0f, look == Look::Night ? 0.8f : 0.35f));
        poolLight.smoothness = 0.0f;
        poolLight.SetColor("_EmissionColor", Color(0.95f, 0.8f, 0.6f));
        GameObject* poolObject = piece->CreateChild("Lamp Light");
        auto* r = AddRenderer(poolObject, pools.Build("LampLightPools"), poolLight, false);
        r->receiveShadows = false;
    }

    GameObject* scenery = piece->CreateChild("Scenery");
    if (look == Look::Dusk) {
        const BuildingMeshes right = MakeBuildings(28.0f, 0.0f, L, 11u + seed);
        const BuildingMeshes left = MakeBuildings(-28.0f, 0.0f, L, 23u + seed);
        const pf::Material walls = Lit(Color::Hex(0xB0A8A0), 0.15f);
        pf::Material windows = Glow(Color(0.15f, 0.15f, 0.15f));
        windows.SetColor("_EmissionColor", Color(0.9f, 0.76f, 0.5f));
        AddRenderer(scenery->CreateChild("Buildings Right"), right.walls, walls, false);
        AddRenderer(scenery->CreateChild("Windows Right"), right.windows, windows, false);
        AddRenderer(scenery->CreateChild("Buildings Left"), left.walls, walls, false);
        AddRenderer(scenery->CreateChild("Windows Left"), left.windows, windows, false);
    } else {
        const pf::Material leaves = Lit(look == Look::Day ? Color::White() : Color::Hex(0x8090B0), 0.1f);
        for (int side = 0; side < 2; ++side) {
            const TreeMeshes trees = side == 0 ? MakeTrees(14.0f, 40.0f, 2.0f, L - 2.0f, 9, seed)
                                               : MakeTrees(-40.0f, -14.0f, 2.0f, L - 2.0f, 9, seed + 12u);
            AddRenderer(scenery->CreateChild(side == 0 ? "Trees Right" : "Trees Left"), trees.near, leaves)
                ->SetFarMesh(trees.far, kFarTrees);
        }
        // Far hills close the horizon; at night they stand as dark shapes against the sky glow.
        const pf::Material hill = Lit(look == Look::Day ? Color::White() : Color::Hex(0x56607A), 0.05f);
        AddRenderer(scenery->CreateChild("Hills"), MakeHills(210.0f, float(variant) * 25.0f, L, seed + 3u),
                    hill, false);
        if (variant == 0) {
            // A town off to the left on every other piece: by night its windows are the far lights.
            const BuildingMeshes town = MakeBuildings(-115.0f, 0.0f, L, seed + 41u);
            AddRenderer(scenery->CreateChild("Town"), town.walls,
                        Lit(look == Look::Day ? Color::Hex(0xC8C4BE) : Color::Hex(0x707890), 0.1f), false);
            pf::Material windows =
                Glow(look == Look::Day ? Color(0.55f, 0.6f, 0.68f) : Color(0.12f, 0.12f, 0.14f));
            if (look == Look::Night) windows.SetColor("_EmissionColor", Color(0.75f, 0.62f, 0.42f));
            AddRenderer(scenery->CreateChild("Town Windows"), town.windows, windows, false);
        }
    }
    if (variant == 1) {
        // An overhead sign gantry on every other piece.
        GameObject* gantry = scenery->CreateChild("Sign Gantry");
        gantry->SetLocalPosition({0.0f, 0.0f, 26.0f});
        AddRenderer(gantry, MakeSignGantry(kBarrierX * 2.0f + 1.0f, 6.4f),
                    Lit(look == Look::Day ? Color::White() : Color::Hex(0xD8DCE6), 0.3f, 0.2f), false);
    }
    // Only the asphalt is on the road layer: the pool measures the piece by it, and the wheels and
    // the crash test have no business with trees or lamp posts.
    for (const char* name : {"Ground", "Scenery", "Lamp Post Left", "Lamp Post Right"})
        if (GameObject* g = piece->Find(name)) g->SetLayerRecursively(pf::Layers::kProps);
    if (GameObject* g = piece->Find("Lamp Light")) g->SetLayer(pf::Layers::kTransparentFX);
    piece->Find("Ground")->SetLayer(pf::Layers::kDefault);
    return piece;
}

void SetSky(Look look, pf::Light& sun) {
    switch (look) {
    case Look::Day:
        ApplySkyLook(SkyLookId::RaceDay, &sun);
        break;
    case Look::Night:
        ApplySkyLook(SkyLookId::RaceNight, &sun);
        break;
    case Look::Dusk:
        ApplySkyLook(SkyLookId::RaceDusk, &sun);
        break;
    }
    // Verges and hills run with the road to the horizon: below it there is never sky to see.
    pf::RenderSettings::Get().groundHidesLowerSky = true;
}

} // namespace

void RegisterRaceTemplates() {
    RegisterTrafficTemplates();
    RegisterPlayerCars();
    if (!pf::TemplateLibrary::Has("Explosion"))
        pf::TemplateLibrary::Register("Explosion", [](GameObject& root) {
            MeshBuilder fire;
            fire.SetColor(Color::Hex(0xFF8A20));
            fire.Ellipsoid({0, 1.2f, 0}, {2.4f, 1.8f, 2.4f}, 6, 10);
            AddRenderer(&root, fire.Build("Fireball"), Glow(Color(2.0f, 1.2f, 0.4f)), false);
            auto* light = root.AddComponent<pf::Light>();
            light->type = pf::Light::Type::Point;
            light->color = Color::Hex(0xFF9030);
            light->intensity = 4.0f;
            light->range = 25.0f;
            light->cullingMask = kLitByLamps;
        });
}

void BuildRaceLocation(pf::Scene& scene, Look look) {
    RegisterRaceTemplates();
    pf::RenderSettings::Reset();

    GameObject* sunObject = scene.CreateObject("Sun");
    auto* sun = sunObject->AddComponent<pf::Light>();
    sun->type = pf::Light::Type::Directional;
    sun->shadows = pf::Light::Shadows::Soft;
    pf::RenderSettings::Get().sun = sun;
    SetSky(look, *sun);

    scene.CreateObject("DRV_SceneManager")->AddComponent<DRV_SceneManager>();

    GameObject* spawn = scene.CreateObject("Spawn Location");
    spawn->SetPosition({LaneX(2), 0.05f, 0.0f});
    auto* session = scene.CreateObject("GamePlay Handler")->AddComponent<VX_GamePlayHandler>();
    session->dayOrNight =
        look == Look::Day ? VX_GamePlayHandler::DayOrNight::Day : VX_GamePlayHandler::DayOrNight::Night;
    session->mode = VX_GamePlayHandler::Mode::OneWay;
    session->spawnLocation = spawn;

    GameObject* lines = scene.CreateObject("Lines");
    auto* traffic = scene.CreateObject("Traffic Pool")->AddComponent<VX_TrafficPooling>();
    for (int i = 0; i < kLanes; ++i) {
        GameObject* marker = lines->CreateChild("Line " + std::to_string(i));
        marker->SetPosition({LaneX(i), 0.0f, 0.0f});
        traffic->lines.push_back(marker);
    }
    for (const TrafficKind& k : DefaultTrafficMix())
        traffic->trafficCars.push_back({pf::TemplateLibrary::Find(k.name), k.frequence});
    // The fast lane about 10 % above the mix's pace, the slow lane as far below.
    traffic->laneSpeedSpread = 0.1f;
    // Two-way: the oncoming half is as busy as a real road's, so the whole pool is a little
    // thinner. Bomb: the car must hold 80 km/h, so the traffic runs quicker and sparser, or a
    // wall of slow lorries would be a certain end rather than a challenge.
    traffic->modeTraffic[int(VX_GamePlayHandler::Mode::TwoWay)] = {1.0f, 0.8f};
    traffic->modeTraffic[int(VX_GamePlayHandler::Mode::Bomb)] = {1.1f, 0.8f};

    // Two kinds of piece taken in turn, so the scenery does not repeat every piece length.
    auto* road = scene.CreateObject("Road Pool")->AddComponent<VX_RoadPooling>();
    road->roadAmountInPool = kRoadPieces / kRoadVariants;
    road->asphaltLayer = pf::Layers::Bit(pf::Layers::kRoad);
    for (int v = 0; v < kRoadVariants; ++v)
        road->roadObjects.push_back({BuildRoadPiece(scene, look, v)});
    scene.CreateObject("Player Headlights")->AddComponent<XPlayerHeadlights>();

    scene.CreateObject("Floating Origin")->AddComponent<VX_FixFloatingOrigin>();

    GameObject* camObject = scene.CreateObject("Main Camera");
    auto* cam = camObject->AddComponent<pf::Camera>();
    cam->taggedMain = true;
    cam->nearClipPlane = 0.2f;
    cam->farClipPlane = 400.0f;
    cam->fieldOfView = 50.0f;
    camObject->AddComponent<pf::AudioListener>();
    camObject->AddComponent<VX_CarCamera>();

    BuildRaceInterface(scene);
}

} // namespace zx::race
