/*
 * Turns a table of car specifications into templates that each build a complete drivable car on
 * request. Registration stores one builder per table row, and nothing is assembled until the
 * library runs that builder on a root object. A build first scales the stock body style by the
 * row's factors, and nearly every later position and size is taken from that scaled style, so
 * collider, wheels, cameras, bomb and cosmetics stay in step. Order matters towards the end of a
 * build, because the cosmetics take their layer from the object they hang below.
 */
#include "content/cars/PlayerCars.h"

#include <algorithm>
#include <string>

#include "content/cars/CarAssembly.h"
#include "content/cars/CarCosmetics.h"
#include "content/cars/WheelDesigns.h"
#include "content/meshes/Drawn.h"
#include "content/meshes/GeneratedMeshes.h"
#include "customisation/VX_ModApplier.h"
#include "customisation/VX_VehicleUpgrade_UpgradeManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "session/VX_Bomb.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_HoodCamera.h"
#include "vehicle/DRV_WheelCollider.h"
#include "vehicle/XShoosh.h"

namespace zx {

namespace {

using Body = PlayerCarSpec::Body;

// Cheap starters are soft and slow, the supercars at the end of the list pull hard, stop short
// and hold the road; the body type bends that line (vans and 4x4s heavy, hatchbacks nimble).
// Bars in the garage read torque / 1000, handling, brakes / 6000 and top speed / 400.
constexpr std::array<PlayerCarSpec, 27> kSpecs = {{
    //  template   name            body          len    wid    roof   paint     sp  mass   torque top   brakes
    //  hand  steer
    {"Kestrel", "KESTREL GT", Body::Sedan, 1.00f, 1.00f, 1.00f, 0xC8141E, 5, 1350, 320, 215, 2200, 0.12f, 38},
    {"Pipit", "PIPIT", Body::Hatchback, 0.96f, 0.98f, 1.02f, 0xF2C01E, 4, 1080, 250, 195, 1900, 0.16f, 42},
    {"Wren", "WREN SPORT", Body::Hatchback, 1.02f, 1.02f, 0.97f, 0x2E9E5B, 6, 1120, 290, 205, 2100, 0.18f,
     42},
    {"Bramble", "BRAMBLE 4X4", Body::Suv, 1.00f, 1.00f, 1.00f, 0x5B6B3A, 6, 1780, 420, 190, 2600, 0.10f, 34},
    {"Mako", "MAKO R", Body::Coupe, 1.00f, 1.00f, 1.00f, 0x1E5BC8, 5, 1300, 380, 235, 2400, 0.14f, 38},
    {"Marten", "MARTEN LS", Body::Sedan, 1.06f, 1.02f, 0.98f, 0x2B2F36, 7, 1450, 400, 225, 2500, 0.13f, 36},
    {"Ibex", "IBEX TRAIL", Body::Suv, 1.04f, 1.03f, 1.04f, 0xD9822B, 5, 1820, 470, 200, 2800, 0.12f, 34},
    {"Corvid", "CORVID", Body::Coupe, 0.97f, 0.98f, 0.96f, 0x111317, 10, 1280, 430, 245, 2700, 0.17f, 38},
    {"Quill", "QUILL RS", Body::Hatchback, 0.98f, 1.04f, 0.94f, 0xE8E8EC, 8, 1150, 380, 225, 2600, 0.22f, 42},
    {"Vanta", "VANTA S", Body::Coupe, 1.03f, 1.02f, 0.95f, 0x6A1B9A, 6, 1340, 480, 255, 2900, 0.18f, 37},
    {"Tarn", "TARN EXECUTIVE", Body::Sedan, 1.10f, 1.04f, 0.99f, 0x0F3D5E, 9, 1560, 500, 245, 3000, 0.15f,
     35},
    {"Nimbus", "NIMBUS XL", Body::Suv, 1.08f, 1.05f, 1.02f, 0xB0B7BF, 10, 1900, 560, 220, 3100, 0.15f, 33},
    {"Osprey", "OSPREY GTS", Body::Coupe, 1.02f, 1.01f, 0.97f, 0xF26B1D, 5, 1360, 540, 265, 3200, 0.20f, 37},
    {"Ferro", "FERRO V8", Body::Sedan, 1.04f, 1.05f, 0.95f, 0x7A0E12, 12, 1600, 600, 260, 3200, 0.18f, 35},
    {"Halcyon", "HALCYON", Body::Coupe, 1.05f, 1.00f, 0.93f, 0x24B3C9, 7, 1330, 580, 275, 3400, 0.22f, 37},
    {"Skua", "SKUA HOT", Body::Hatchback, 1.00f, 1.06f, 0.93f, 0xD7263D, 3, 1180, 520, 250, 3300, 0.27f, 42},
    {"Basalt", "BASALT RAM", Body::Suv, 1.06f, 1.07f, 0.98f, 0x3A3D42, 8, 2050, 700, 235, 3500, 0.16f, 33},
    {"Gannet", "GANNET TOURER", Body::Sedan, 1.12f, 1.03f, 0.97f, 0xE4D8C0, 14, 1580, 640, 275, 3500, 0.21f,
     35},
    {"Cinder", "CINDER", Body::Coupe, 0.98f, 1.04f, 0.92f, 0x3C3C3C, 4, 1290, 660, 285, 3700, 0.24f, 37},
    {"Petrel", "PETREL RS", Body::Coupe, 1.04f, 1.03f, 0.92f, 0xFFFFFF, 6, 1310, 700, 292, 3800, 0.26f, 37},
    {"Obsidia", "OBSIDIA", Body::Sedan, 1.08f, 1.06f, 0.93f, 0x151A2E, 10, 1620, 740, 290, 3900, 0.24f, 35},
    {"Kelvin", "KELVIN E", Body::Coupe, 1.02f, 1.02f, 0.94f, 0x00A6A6, 12, 1420, 760, 295, 4000, 0.27f, 37},
    {"Vireo", "VIREO GT3", Body::Coupe, 1.06f, 1.06f, 0.90f, 0x8BC34A, 5, 1250, 800, 305, 4200, 0.30f, 36},
    {"Draconis", "DRACONIS", Body::Coupe, 1.08f, 1.07f, 0.89f, 0xB71C1C, 7, 1280, 860, 315, 4400, 0.32f, 36},
    {"Helion", "HELION HYPER", Body::Coupe, 1.10f, 1.08f, 0.88f, 0xFFB300, 6, 1240, 920, 325, 4600, 0.34f,
     36},
    {"Apex", "ZX APEX", Body::Coupe, 1.12f, 1.10f, 0.87f, 0x0D47A1, 8, 1200, 980, 340, 4800, 0.36f, 36},
    {"Trainer", "ZX TRAINER", Body::Sedan, 1.00f, 1.00f, 1.00f, 0x1FA2FF, 5, 1350, 340, 220, 2400, 0.16f, 38},
}};

// Metres of travel, the same for every wheel of every car; the wheel is hung to rest half way, so
// about 0.1 m is left in each direction.
constexpr float kSuspensionDistance = 0.2f;

// Works on a copy of the stock style, so the shared one for the body type stays as it is.
// Wheelbase scales with length and track with width, which keeps the wheels in proportion to the
// body; wheel radius and ride height are left alone.
CarBodyStyle StyleOf(const PlayerCarSpec& s) {
    CarBodyStyle style = BodyStyle(s.body);
    style.length *= s.lengthScale;
    style.wheelBase *= s.lengthScale;
    style.width *= s.widthScale;
    style.track *= s.widthScale;
    // Only the part above the belt line is scaled: a factor of 0.87 takes 13 % off the cabin's
    // height and leaves the doors and deck where they were. A factor of 1 gives the stock roof
    // back.
    style.roofHeight = style.beltHeight + (style.roofHeight - style.beltHeight) * s.roofScale;
    return style;
}

DRV_WheelCollider* MakeWheelSet(pf::GameObject& colliders, pf::GameObject& models, const char* name,
                                const pf::Vector3& centre, bool front, const PlayerCarSpec& spec,
                                float radius, const std::shared_ptr<const pf::Mesh>& mesh) {
    // The rear wheels are powered on every car; this decides whether the front ones are too. The
    // torque limit is inclusive, so a coupe with 800 has four driven wheels and one with 760 has
    // two.
    const bool allWheelDrive = spec.body == Body::Suv || spec.torque >= 800.0f;
    // Springs follow the weight, so heavy cars sit as level as light ones.
    return AddCarWheel(colliders, models,
                       {name, centre.x, centre.z, radius, kSuspensionDistance, 26.0f * spec.mass,
                        2.6f * spec.mass, front, allWheelDrive || !front},
                       mesh);
}

// An empty manager object below the car; its parts are fitted by the customisation set-up.
template <class Manager> Manager* AddManager(pf::GameObject& root, const char* name) {
    return root.CreateChild(name)->AddComponent<Manager>();
}

// Expects a fresh root object, since it adds components and children without looking for existing
// ones. `tutorial` only reaches the upgrade manager; the rest of the car is built alike.
void BuildCar(pf::GameObject& root, const PlayerCarSpec& spec, bool tutorial) {
    const CarBodyStyle style = StyleOf(spec);
    const CarMeshes parts = MakeCar(style);

    auto* body = root.AddComponent<pf::Rigidbody>();
    body->mass = spec.mass;
    body->drag = 0.0f;
    body->angularDrag = 0.1f;
    body->maxAngularVelocity = 7.0f;
    // Shows the body between physics steps, so it moves smoothly when frames and steps don't line
    // up.
    body->interpolation = pf::RigidbodyInterpolation::Interpolate;

    auto* box = root.AddComponent<pf::BoxCollider>();
    // The box spans from ride height to roof, not from the road, so the wheels carry the car and
    // the box stays clear of the ground.
    const float height = style.roofHeight - style.rideHeight;
    box->center = {0.0f, style.rideHeight + height * 0.5f, 0.0f};
    box->size = {style.width, height, style.length * 0.98f};

    auto* car = root.AddComponent<DRV_CarControllerV3>();
    car->maxEngineTorque = spec.torque;
    car->maxspeed = spec.topSpeed;
    car->brakeTorque = spec.brakes;
    car->steerHelperAngularVelStrength = spec.handling;
    car->steerHelperLinearVelStrength = spec.handling;
    // Both angles start from the same value, so the current one agrees with the stored original.
    car->orgSteerAngle = spec.steerAngle;
    car->steerAngle = spec.steerAngle;
    // Grows gently with top speed: 215 gives 35.75 and 340 gives 42.
    car->downForce = 25.0f + spec.topSpeed * 0.05f;
    car->useNOS = false; // the nitrous upgrade decides, from what was bought
    root.AddComponent<XShoosh>();
    root.AddComponent<VX_ModApplier>();

    // The ceilings the upgrades climb to: every car can be made about half as strong again, and
    // the supercars, whose stock torque fills the garage's bar already, still gain a quarter.
    auto* player = root.AddComponent<VX_PlayerHandler>();
    // The inner minimum stops the half-again gain at 1000, and the outer maximum still guarantees
    // a quarter. Stock 320 gives 480, 700 gives 1000, and 980 gives 1225, past the 1000 mark.
    player->maxEngineTorque = std::max(spec.torque * 1.25f, std::min(1000.0f, spec.torque * 1.5f));
    // Here the cap is hard: 2200 rises to 3080, but 4800 would reach 6720 and is held at 6000.
    player->maxBrakeTorque = std::min(6000.0f, spec.brakes * 1.4f);
    player->maxHandlingStrength = std::min(1.0f, spec.handling + 0.15f);
    player->maxSpeed = std::min(400.0f, spec.topSpeed + 40.0f);

    pf::GameObject* com = root.CreateChild("COM");
    // Kept only 5 cm above the ride height, well below the middle of the collider box, so the car
    // resists rolling over in bends; it also sits slightly forward.
    com->SetLocalPosition({0.0f, style.rideHeight + 0.05f, 0.1f});
    car->COM = com;

    pf::GameObject* colliders = root.CreateChild("Wheel Colliders");
    pf::GameObject* models = root.CreateChild("Wheel Models");
    // One mesh serves all four wheels; the left models are turned round when they are added.
    const auto wheelMesh = MakeWheel(style.wheelRadius, style.wheelWidth, spec.spokes);
    // This order must match `parts.wheelPositions`, the `i < 2` test for front wheels and the four
    // assignments to the controller below.
    static constexpr const char* kNames[4] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    DRV_WheelCollider* wheels[4];
    for (int i = 0; i < 4; ++i)
        wheels[i] = MakeWheelSet(*colliders, *models, kNames[i], parts.wheelPositions[i], i < 2, spec,
                                 style.wheelRadius, wheelMesh);
    car->FrontLeftWheelCollider = wheels[0];
    car->FrontRightWheelCollider = wheels[1];
    car->RearLeftWheelCollider = wheels[2];
    car->RearRightWheelCollider = wheels[3];

    // The returned renderer is kept because the paint part fitted at the end needs it to recolour
    // the body.
    pf::MeshRenderer* bodyPaint = AddCarBody(root, parts, Lit(pf::Color::Hex(spec.paint), 0.85f, 0.3f));

    pf::GameObject* hood = root.CreateChild("Hood Camera");
    hood->SetLocalPosition({0.0f, style.beltHeight + 0.2f, style.length * 0.12f});
    hood->AddComponent<DRV_HoodCamera>();

    pf::GameObject* engineSound = root.CreateChild("Engine Sound Position");
    engineSound->SetLocalPosition({0.0f, style.rideHeight + 0.3f, style.length * 0.36f});
    car->engineSoundPosition = engineSound;
    car->engineStartClip = pf::AudioClips::Find("EngineStart");
    car->engineClipIdle = pf::AudioClips::Find("EngineIdle");

    // The bomb of the bomb mode rides on the roof; it switches itself off in the other modes.
    pf::GameObject* bomb = root.CreateChild("Bomb");
    // The 0.06 is half the case's height of 0.12, so the case stands on the roof instead of
    // sinking into it.
    bomb->SetLocalPosition({0.0f, style.roofHeight + 0.06f, -style.length * 0.08f});
    pf::GameObject* bombCase = bomb->CreateChild("Bomb Case");
    bombCase->SetLocalScale({0.34f, 0.12f, 0.26f});
    AddRenderer(bombCase, MakeCube(), Lit(pf::Color::Hex(0x2A2A2E), 0.4f, 0.2f), true);
    pf::GameObject* bombLamp = bomb->CreateChild("Bomb Light");
    bombLamp->SetLocalPosition({0.0f, 0.1f, 0.0f});
    pf::Material blink(pf::Material::Kind::Emissive, pf::Color::Hex(0xFF2010));
    blink.SetColor("_EmissionColor", pf::Color::Hex(0xFF2010));
    pf::GameObject* lens = bombLamp->CreateChild("Lens");
    lens->SetLocalScale({0.1f, 0.06f, 0.1f});
    AddRenderer(lens, MakeCube(), blink, false);
    auto* light = bombLamp->AddComponent<pf::Light>();
    light->type = pf::Light::Type::Point;
    light->color = pf::Color::Hex(0xFF2010);
    light->range = 6.0f;
    // The lamp starts dark, though its lens is emissive from the start.
    light->intensity = 0.0f;
    bomb->AddComponent<VX_Bomb>();

    pf::GameObject* mods = root.CreateChild("Modifications");
    auto* upgrades = AddManager<VX_VehicleUpgrade_UpgradeManager>(*mods, "Upgrades");
    // Set before the parts are created, so the flag is already in place when they are made.
    upgrades->XIsTutorialCar = tutorial;
    upgrades->CreateParts();

    car->CreateDefaultGears();
    // Must come before the cosmetics are fitted. They copy the layer of "Modifications" to their
    // own parts and then move the neon glows to another layer; run afterwards, this call would
    // pull the glows back onto the player layer.
    root.SetLayerRecursively(pf::Layers::kPlayer);
    FitCosmetics(*mods, spec, style, bodyPaint);
}

} // namespace

// The table lives as long as the program, so callers may keep the reference or pointers to its
// rows.
const std::array<PlayerCarSpec, 27>& PlayerCarSpecs() {
    return kSpecs;
}

// Can be called again without harm to the car templates: a name that is already registered is
// skipped and its existing builder stays.
void RegisterPlayerCars() {
    RegisterWheelDesigns();
    for (size_t i = 0; i < kSpecs.size(); ++i) {
        const PlayerCarSpec& spec = kSpecs[i];
        if (pf::TemplateLibrary::Has(spec.templateName)) continue;
        // The tutorial car is known only by being the last row, index 26 of 27. A row added after
        // it would take over the flag.
        const bool tutorial = i + 1 == kSpecs.size();
        // The row is captured by reference, which holds because the table is static; `tutorial` is
        // a loop local and has to be copied, as the builder runs after the loop has ended.
        pf::TemplateLibrary::Register(
            spec.templateName, [&spec, tutorial](pf::GameObject& root) { BuildCar(root, spec, tutorial); });
    }
}

} // namespace zx
