/*
 * Builds a stretch of road with standing cars, roadside scenery and a sun, then flips it between
 * day and night. BuildShowcase creates the ShowcaseLook component first and hands it to the
 * builders, which record in it the renderers and night-time objects they make. SetNight works from
 * those records, so a new lamp or glow that is not registered there looks the same in both looks.
 * The N key, the named operations and the automation command all lead to SetNight, and so does
 * Start, which needs the records filled by then.
 */
#include "content/Showcase.h"

#include <string>

#include "content/ShowcasePanel.h"
#include "content/SkyLooks.h"
#include "content/meshes/Drawn.h"
#include "content/meshes/GeneratedMeshes.h"
#include "content/meshes/MeshBuilder.h"
#include "content/textures/GeneratedTextures.h"
#include "platform/app/Automation.h"
#include "platform/app/AutomationArgs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "world/XNightHalo.h"

namespace zx {

using pf::Color;
using pf::GameObject;
using pf::Light;
using pf::Material;
using pf::MeshRenderer;
using pf::Quaternion;
using pf::RenderSettings;
using pf::Vector3;

namespace {

// With these figures the lanes span x -7.2 to 7.2 and the road runs from z -60 to 540. The ground
// opening, barriers, street lamps and gantry width are derived from them; trees, hills and
// buildings use fixed figures and have to be moved by hand if the road gets wider.
constexpr int kLanes = 4;
constexpr float kLaneWidth = 3.6f;
constexpr float kShoulder = 1.6f;
constexpr float kRoadStart = -60.0f;
constexpr float kRoadPiece = 100.0f;
constexpr int kRoadPieces = 6;

// Centre of a lane, counted from 0 at the left edge of the road: lane 0 gives -7.2 + 1.8 = -5.4,
// lane 3 gives 5.4. The index is not checked, so 4 would land on the shoulder or beyond.
float LaneX(int lane) {
    return -kLanes * kLaneWidth * 0.5f + kLaneWidth * (float(lane) + 0.5f);
}

// A row of the car table in BuildShowcase. The name also becomes the scene object's name and the
// start of its paint material's name.
struct CarSpec {
    const char* name;
    CarBodyStyle style;
    Color paint;
    int lane;
    float z;
};

// Puts body, glass, trim and lamps under children of their own, since each needs a different
// material, and records the parts that SetNight switches. The caller makes paintTex once for all
// cars; the tint from the spec tells them apart.
void BuildCar(pf::Scene& scene, ShowcaseLook& look, const CarSpec& spec,
              const std::shared_ptr<const pf::Texture>& paintTex) {
    CarMeshes parts = MakeCar(spec.style);
    GameObject* car = scene.CreateObject(spec.name);
    car->SetPosition({LaneX(spec.lane), 0, spec.z});

    Material paint = Lit(spec.paint, 0.82f, 0.25f);
    paint.name = std::string(spec.name) + " paint";
    paint.mainTexture = paintTex;
    paint.mainTextureScale = {2, 2};
    AddRenderer(car->CreateChild("Body"), parts.body, paint);
    Material glass = Lit(Color::Hex(0x1A222C), 0.95f, 0.0f);
    AddRenderer(car->CreateChild("Glass"), parts.glass, glass);
    AddRenderer(car->CreateChild("Trim"), parts.trim, Lit(Color::White(), 0.3f));
    Material lampMat(Material::Kind::Emissive, Color::White());
    lampMat.EnableKeyword("_EMISSION");
    look.lamps.push_back(AddRenderer(car->CreateChild("Lamps"), parts.lamps, lampMat, false));

    // Same order as parts.wheelPositions: front before rear, left before right. The turn below
    // relies on it, as even indices are the left-hand wheels.
    const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    Material tyre = Lit(Color::White(), 0.45f, 0.35f);
    for (int i = 0; i < 4; ++i) {
        GameObject* w = car->CreateChild(wheelNames[i]);
        w->SetLocalPosition(parts.wheelPositions[i]);
        // The wheel mesh's rim faces +x: turn the left-hand wheels round.
        if (i % 2 == 0) w->SetLocalRotation(Quaternion::Euler(0, 180, 0));
        AddRenderer(w, parts.wheel, tyre);
    }

    // Night: one beam per car keeps the light count low; halos sell the individual lamps.
    GameObject* beam = car->CreateChild("HeadlightBeam");
    // On the car's centre line, slightly above and ahead of the lamps, so that one beam stands for
    // both; the 9 degree pitch then tips it towards the road.
    beam->SetLocalPosition({0, parts.headlampPositions[0].y + 0.1f, parts.headlampPositions[0].z + 0.3f});
    beam->SetLocalRotation(Quaternion::Euler(9, 0, 0));
    auto* spot = beam->AddComponent<Light>();
    spot->type = Light::Type::Spot;
    spot->color = Color::Hex(0xFFF4E0);
    spot->intensity = 3.0f;
    spot->range = 40.0f;
    spot->spotAngle = 55.0f;
    look.nightOnly.push_back(beam);
    // Index 0 is the left lamp and 1 the right, for head and tail positions alike. With the beam,
    // each car adds five entries to nightOnly.
    for (int i = 0; i < 2; ++i) {
        look.nightOnly.push_back(AddLampHalo(car, i ? "HeadlampHaloR" : "HeadlampHaloL",
                                             parts.headlampPositions[i], Color(1.0f, 0.95f, 0.85f, 0.9f),
                                             0.7f));
        look.nightOnly.push_back(AddLampHalo(car, i ? "TaillampHaloR" : "TaillampHaloL",
                                             parts.taillampPositions[i], Color(1.0f, 0.12f, 0.08f, 0.7f),
                                             0.45f));
    }
}

// Lays everything around the cars and leaves the lamp lenses, street lights and building windows
// in look for SetNight.
void BuildRoadside(pf::Scene& scene, ShowcaseLook& look) {
    auto asphaltTex = MakeAsphaltTexture();
    auto paintTex = MakeLanePaintTexture();
    auto grassTex = MakeGrassTexture();

    GameObject* ground = scene.CreateObject("Ground");
    // Just below the road surface at y 0, so the strip of ground that reaches under the kerbs does
    // not flicker through it.
    const Vector3 groundAt{0, -0.03f, 200};
    ground->SetPosition(groundAt);
    Material grass = Lit(Color::Hex(0xC8D8B0), 0.05f);
    grass.mainTexture = grassTex;
    // Open under the road, out to the middle of its kerbs and a metre short of its ends.
    const float kerbs = kLanes * kLaneWidth * 0.5f + kShoulder + 0.15f;
    // The opening is given in the mesh's own space, hence the subtraction of groundAt.z: the near
    // end is -60 + 1 - 200 = -259, which is z -59 in the scene, and the far end 339, which is z
    // 539.
    AddRenderer(ground,
                MakeGroundAroundRoad(1600.0f, kerbs, kRoadStart + 1.0f - groundAt.z,
                                     kRoadStart + kRoadPiece * kRoadPieces - 1.0f - groundAt.z),
                grass, false);

    RoadMeshes road = MakeRoad(kLanes, kLaneWidth, kRoadPiece, kShoulder);
    Material asphalt = Lit(Color::White(), 0.25f);
    asphalt.mainTexture = asphaltTex;
    Material paint = Lit(Color::White(), 0.3f);
    paint.mainTexture = paintTex;
    GameObject* roadRoot = scene.CreateObject("Road");
    // One pair of meshes serves every piece; only the offset differs, from z -60 for the first to
    // 440 for the last.
    for (int i = 0; i < kRoadPieces; ++i) {
        GameObject* piece = roadRoot->CreateChild("Piece" + std::to_string(i));
        piece->SetPosition({0, 0, kRoadStart + kRoadPiece * float(i)});
        AddRenderer(piece, road.asphalt, asphalt, false);
        AddRenderer(piece->CreateChild("Markings"), road.markings, paint, false);
    }

    float roadLength = kRoadPiece * kRoadPieces;
    float barrierX = kLanes * kLaneWidth * 0.5f + kShoulder + 0.6f;
    auto barrier = MakeBarrier(roadLength);
    Material steel = Lit(Color::White(), 0.55f, 0.6f);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* b = scene.CreateObject(side < 0 ? "BarrierLeft" : "BarrierRight");
        b->SetPosition({side * barrierX, 0, kRoadStart});
        // The comma joins both calls into the one statement under the if. Turned half round, the
        // left barrier runs back towards -z, so its origin moves to the far end at z 540 to cover
        // the same stretch as the right one.
        if (side < 0)
            b->SetRotation(Quaternion::Euler(0, 180, 0)),
                b->SetPosition({-barrierX, 0, kRoadStart + roadLength});
        AddRenderer(b, barrier, steel);
    }

    // Street lamps on both sides, staggered; all poles are one mesh and all lenses another, each
    // lamp keeping only its light and glow as objects of their own.
    LampMeshes lamp = MakeLampPost(9.0f, 3.2f);
    MeshBuilder poles, lenses;
    GameObject* lampRoot = scene.CreateObject("StreetLamps");
    int n = 0;
    for (float z = -30.0f; z < 420.0f; z += 36.0f)
        for (float side : {-1.0f, 1.0f}) {
            // Left lamps stand at z -30, 6, 42 and so on, the right ones half a step further at
            // -12, 24, 60, so the road passes a lamp every 18 units.
            float zz = z + (side > 0 ? 18.0f : 0.0f);
            Vector3 base{side * (barrierX + 0.9f), 0, zz};
            Quaternion face = side > 0 ? Quaternion::Euler(0, 180, 0) : Quaternion::Identity();
            pf::Matrix4 m = pf::Matrix4::TRS(base, face, Vector3::One());
            // The transform has to be set before each Append, because it bakes the lamp's place
            // into the shared mesh. Poles and lenses take the same matrix, which keeps each lens
            // on its post.
            poles.SetTransform(m);
            poles.Append(*lamp.pole);
            poles.EndSection(); // a lamp at a time, for culling
            lenses.SetTransform(m);
            lenses.Append(*lamp.lens);
            lenses.EndSection();
            GameObject* l = lampRoot->CreateChild("Lamp" + std::to_string(n++));
            // The light is not part of the merged mesh, so the same matrix carries the lens
            // position into the scene for it. The 90 degree pitch points the spot straight down.
            l->SetPosition(m.MultiplyPoint3x4(lamp.lensPosition));
            l->SetRotation(Quaternion::Euler(90, 0, 0));
            auto* light = l->AddComponent<Light>();
            light->type = Light::Type::Spot;
            light->spotAngle = 125.0f;
            light->color = Color::Hex(0xFFC98A);
            light->intensity = 2.6f;
            light->range = 17.0f;
            auto* halo = l->AddComponent<pf::Halo>();
            halo->color = Color(1.0f, 0.78f, 0.5f, 0.85f);
            halo->size = 1.5f;
            look.nightOnly.push_back(l);
        }
    AddRenderer(lampRoot->CreateChild("Poles"), poles.Build("LampPosts"), Lit(Color::White(), 0.4f, 0.5f));
    Material lensMat(Material::Kind::Emissive, Color::White());
    // The lenses are a single renderer, so this one entry switches the glow of the whole row.
    look.lamps.push_back(
        AddRenderer(lampRoot->CreateChild("Lenses"), lenses.Build("LampLenses"), lensMat, false));

    GameObject* gantry = scene.CreateObject("SignGantry");
    gantry->SetPosition({0, 0, 78});
    // barrierX is 9.4, which makes the gantry 19.8 wide and sets it half a unit outside the
    // barriers on either side.
    AddRenderer(gantry, MakeSignGantry(barrierX * 2.0f + 1.0f, 6.4f), Lit(Color::White(), 0.3f, 0.2f));

    // In stretches of road, so the far ones can take their coarser stand-in.
    GameObject* trees = scene.CreateObject("Trees");
    for (int stretch = 0; stretch < 4; ++stretch) {
        const float z0 = -20.0f + 100.0f * float(stretch);
        for (int side = 0; side < 2; ++side) {
            // Gives each band its own seed, so that no two repeat: stretch 0 uses 7 and 19,
            // stretch 1 uses 38 and 50, up to 100 and 112.
            const unsigned seed = 7u + 12u * unsigned(side) + 31u * unsigned(stretch);
            const TreeMeshes band = side == 0 ? MakeTrees(14.0f, 46.0f, z0, z0 + 100.0f, 9, seed)
                                              : MakeTrees(-46.0f, -14.0f, z0, z0 + 100.0f, 9, seed);
            AddRenderer(trees->CreateChild(side == 0 ? "Right" : "Left"), band.near,
                        Lit(Color::White(), 0.1f))
                ->SetFarMesh(band.far, 100.0f);
        }
    }
    GameObject* hills = scene.CreateObject("Hills");
    AddRenderer(hills, MakeHills(230.0f, -100.0f, 800.0f, 5u), Lit(Color::White(), 0.05f), false);

    BuildingMeshes city = MakeBuildings(-80.0f, 120.0f, 520.0f, 3u);
    GameObject* buildings = scene.CreateObject("Buildings");
    AddRenderer(buildings, city.walls, Lit(Color::White(), 0.15f), false);
    Material windowMat(Material::Kind::Emissive, Color::White());
    look.windows = AddRenderer(buildings->CreateChild("Windows"), city.windows, windowMat, false);
}

} // namespace

// Applies the look in full even when it is already the current one. Start depends on that: night
// begins as false, and an early return on an equal value would leave the beams and halos switched
// on by day. References that no longer resolve are skipped.
void ShowcaseLook::SetNight(bool on) {
    night = on;
    if (Light* s = sun.Get()) ApplySkyLook(on ? SkyLookId::ShowcaseNight : SkyLookId::ShowcaseDay, s);
    for (auto& g : nightOnly)
        if (GameObject* go = g.Get()) go->SetActive(on);
    // By day the lenses keep a faint glow instead of going black; at night the value above 1 makes
    // them brighter than plain white.
    for (auto& l : lamps)
        if (MeshRenderer* r = l.Get())
            r->material.SetColor("_EmissionColor", on ? Color(2.2f, 2.2f, 2.2f) : Color(0.08f, 0.08f, 0.08f));
    // At night the glow carries the panes and the base colour drops nearly to black; by day the
    // glow is off and a blue-grey base stands for glass.
    if (MeshRenderer* w = windows.Get()) {
        w->material.SetColor("_EmissionColor", on ? Color(0.9f, 0.9f, 0.9f) : Color::Black());
        w->material.SetBaseColor(on ? Color(0.15f, 0.15f, 0.15f) : Color(0.55f, 0.6f, 0.68f));
    }
}

void ShowcaseLook::Update() {
    if (pf::Input::GetKeyDown("N")) SetNight(!night);
}

// Returns false for a name it does not know and changes nothing in that case; the match is exact,
// including case.
bool ShowcaseLook::Call(std::string_view operation) {
    if (operation == "SetDay")
        SetNight(false);
    else if (operation == "SetNight")
        SetNight(true);
    else
        return false;
    return true;
}

// The order matters: look must exist before the builders that fill it, and the sun before
// ApplySkyLook, which takes it as an argument.
void BuildShowcase(pf::Scene& scene) {
    GameObject* director = scene.CreateObject("Showcase");
    auto* look = director->AddComponent<ShowcaseLook>();

    GameObject* sunObj = scene.CreateObject("Sun");
    auto* sun = sunObj->AddComponent<Light>();
    sun->type = Light::Type::Directional;
    sun->shadows = Light::Shadows::Soft;
    look->sun = sun;
    RenderSettings::Get().sun = sun;
    // The camera looks along the road over a ground that reaches the horizon.
    RenderSettings::Get().groundHidesLowerSky = true;
    ApplySkyLook(SkyLookId::ShowcaseDay, sun);

    GameObject* camObj = scene.CreateObject("Main Camera");
    camObj->SetPosition({-5.2f, 2.3f, 1.5f});
    // From above lane 0, the view turns about 14 degrees right and 4 degrees down, which brings
    // the staggered cars into frame.
    camObj->SetRotation(Quaternion::LookRotation(Vector3{3.4f, -1.1f, 14.0f}));
    auto* cam = camObj->AddComponent<pf::Camera>();
    cam->taggedMain = true;
    cam->fieldOfView = 55.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 900.0f;

    BuildRoadside(scene, *look);

    auto paintTex = MakeCarPaintTexture();
    const CarSpec cars[] = {
        {"Sedan", BodyStyle(CarBody::Sedan), Color::Hex(0xC8141E), 1, 9.0f},
        {"Coupe", BodyStyle(CarBody::Coupe), Color::Hex(0xF2A81C), 2, 17.0f},
        {"Hatchback", BodyStyle(CarBody::Hatchback), Color::Hex(0x1E5FD0), 0, 27.0f},
        {"Suv", BodyStyle(CarBody::Suv), Color::Hex(0xE8EAEC), 3, 36.0f},
    };
    for (const CarSpec& c : cars)
        BuildCar(scene, *look, c, paintTex);

    // Looks the component up on each call instead of capturing look, so the command does not hold
    // a pointer into a scene that may have been unloaded. Without an argument it only reports the
    // current look; words after the first are ignored.
    pf::Automation::Register("showcase", [](std::string_view args) {
        auto words = pf::automation::Words(args);
        auto* l = pf::ActiveScene().FindObjectOfType<ShowcaseLook>();
        // The lines below use l unchecked and so count on Fail not returning.
        if (!l) pf::automation::Fail("the showcase scene is not loaded");
        if (!words.empty()) {
            if (words[0] == "night")
                l->SetNight(true);
            else if (words[0] == "day")
                l->SetNight(false);
            else
                pf::automation::Fail("showcase takes day or night");
        }
        return nlohmann::json{{"look", l->night ? "night" : "day"}};
    });

    BuildShowcasePanel(scene);
}

} // namespace zx
