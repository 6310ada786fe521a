#include "content/race/TrafficCars.h"

#include "content/meshes/GeneratedMeshes.h"
#include "content/meshes/MeshBuilder.h"
#include "content/race/RaceLook.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Halo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "world/VX_TrafficCar.h"
#include "world/XNightHalo.h"

namespace zx::race {

namespace {

void AddNightHalo(pf::Light* lamp, const pf::Color& color, float size) {
    if (!lamp) return;
    auto* halo = lamp->gameObject()->AddComponent<pf::Halo>();
    halo->color = color;
    halo->size = size;
    lamp->gameObject()->AddComponent<XNightHalo>();
}

using pf::Color;
using pf::Vector3;

const Color kHeadColor = Color::Hex(0xFFF6E0);
const Color kBrakeColor = Color::Hex(0xFF1A10);
const Color kSignalColor = Color::Hex(0xFFA010);

// A vehicle's measures: a car-shaped body from the shared generator, or a boxy one built here.
struct Spec {
    const char* name;
    bool carShaped;
    CarBodyStyle style;                     // car-shaped bodies
    float length, width, height, cabLength; // boxy bodies; cabLength > 0 splits cab and load
    float wheelRadius;
    Color paint, load;
    // m/s, the base before each placement's roll. A free car settles at 0.6 to 0.9 times it (80 %
    // of the roll, less the body's drag against the velocity it is given): 75-115 km/h for a
    // sedan, 60-90 for a lorry.
    float topSpeed;
    float mass;
    bool taxiSign;
    bool keepsRight = false; // slow vehicles stay in the outer lanes
};

CarBodyStyle Styled(CarBodyStyle s, float length, float width) {
    s.length = length;
    s.width = width;
    return s;
}

std::vector<Spec> Specs() {
    return {
        {"Sedan",
         true,
         BodyStyle(CarBody::Sedan),
         0,
         0,
         0,
         0,
         0,
         Color::Hex(0x8A1E24),
         {},
         35.0f,
         1450.0f,
         false},
        {"Hatchback",
         true,
         BodyStyle(CarBody::Hatchback),
         0,
         0,
         0,
         0,
         0,
         Color::Hex(0x2F6FB4),
         {},
         33.0f,
         1150.0f,
         false},
        {"SUV",
         true,
         BodyStyle(CarBody::Suv),
         0,
         0,
         0,
         0,
         0,
         Color::Hex(0x3B3F44),
         {},
         34.0f,
         2100.0f,
         false},
        {"Taxi",
         true,
         Styled(BodyStyle(CarBody::Sedan), 4.6f, 1.8f),
         0,
         0,
         0,
         0,
         0,
         Color::Hex(0xF2C12E),
         {},
         34.0f,
         1500.0f,
         true},
        {"Van",
         false,
         {},
         5.0f,
         2.0f,
         2.2f,
         0.0f,
         0.36f,
         Color::Hex(0xE8E8E2),
         {},
         31.0f,
         2400.0f,
         false,
         true},
        {"Pickup",
         false,
         {},
         5.3f,
         1.95f,
         1.8f,
         2.6f,
         0.40f,
         Color::Hex(0x5B7A3A),
         Color::Hex(0x3A3A36),
         32.0f,
         2200.0f,
         false},
        {"Bus",
         false,
         {},
         11.5f,
         2.5f,
         3.1f,
         0.0f,
         0.5f,
         Color::Hex(0x2A8F8A),
         {},
         30.0f,
         11000.0f,
         false,
         true},
        {"Lorry",
         false,
         {},
         11.0f,
         2.5f,
         3.6f,
         2.4f,
         0.52f,
         Color::Hex(0xB9412E),
         Color::Hex(0xD8D2C4),
         29.0f,
         14000.0f,
         false,
         true},
    };
}

// A boxy body: a cab (with a windscreen band) and, when `cabLength` > 0, a load bed or box behind.
struct BoxyMeshes {
    std::shared_ptr<const pf::Mesh> body, glass;
    Vector3 wheels[4];
    float front, rear, lampY;
};

BoxyMeshes MakeBoxy(const Spec& s) {
    const float ride = s.wheelRadius * 0.9f;
    const float front = s.length * 0.5f, rear = -s.length * 0.5f;
    MeshBuilder body, glass;
    body.SetColor(s.paint);
    if (s.cabLength <= 0.0f) {
        body.Box({0, ride + (s.height - ride) * 0.5f, 0}, {s.width, s.height - ride, s.length});
        glass.Box({0, s.height * 0.72f, front - 0.02f}, {s.width * 0.9f, s.height * 0.28f, 0.06f});
        const float bandY = s.height * 0.72f;
        glass.Box({-s.width * 0.5f, bandY, 0.4f}, {0.04f, s.height * 0.22f, s.length * 0.8f});
        glass.Box({s.width * 0.5f, bandY, 0.4f}, {0.04f, s.height * 0.22f, s.length * 0.8f});
    } else {
        const float cabH = std::min(s.height, 2.6f);
        const float cabZ = front - s.cabLength * 0.5f;
        body.Box({0, ride + (cabH - ride) * 0.5f, cabZ}, {s.width, cabH - ride, s.cabLength});
        glass.Box({0, cabH * 0.78f, front - 0.02f}, {s.width * 0.88f, cabH * 0.26f, 0.06f});
        const float loadL = s.length - s.cabLength - 0.15f;
        const float loadZ = rear + loadL * 0.5f;
        body.SetColor(s.load);
        if (s.height > cabH)
            body.Box({0, ride + (s.height - ride) * 0.5f, loadZ}, {s.width, s.height - ride, loadL});
        else {
            body.Box({0, ride + 0.15f, loadZ}, {s.width, 0.3f, loadL});             // bed floor
            body.Box({-s.width * 0.48f, ride + 0.5f, loadZ}, {0.08f, 0.6f, loadL}); // sides
            body.Box({s.width * 0.48f, ride + 0.5f, loadZ}, {0.08f, 0.6f, loadL});
            body.Box({0, ride + 0.5f, rear + 0.04f}, {s.width, 0.6f, 0.08f}); // tailgate
        }
    }
    body.SetColor(Color::Hex(0x202124));
    body.Box({0, ride * 0.9f, front - 0.08f}, {s.width * 1.01f, 0.3f, 0.18f}); // bumpers
    body.Box({0, ride * 0.9f, rear + 0.08f}, {s.width * 1.01f, 0.3f, 0.18f});
    BoxyMeshes m;
    m.body = body.Build((std::string(s.name) + "Body").c_str());
    m.glass = glass.Build((std::string(s.name) + "Glass").c_str());
    const float axleF = front - std::max(1.0f, s.length * 0.16f),
                axleR = rear + std::max(1.0f, s.length * 0.2f);
    const float x = s.width * 0.5f - 0.12f;
    m.wheels[0] = {-x, s.wheelRadius, axleF};
    m.wheels[1] = {x, s.wheelRadius, axleF};
    m.wheels[2] = {-x, s.wheelRadius, axleR};
    m.wheels[3] = {x, s.wheelRadius, axleR};
    m.front = front;
    m.rear = rear;
    m.lampY = ride + 0.45f;
    return m;
}

// Traffic is mostly far ahead, a few pixels tall: beyond these distances its parts take coarser
// stand-ins. Beyond the last the trim's bumpers, plates and mirrors are under a pixel, and a wheel
// is a dot of three or four mostly hidden by the body: both go. A software rasteriser pays for
// every triangle on screen, however small.
constexpr float kFarWheel = 40.0f;
constexpr float kFarBody = 80.0f;
constexpr float kFarTrim = 120.0f;

void BuildTraffic(pf::GameObject& root, const Spec& s) {
    root.SetLayer(pf::Layers::kTrafficCar);
    auto* body = root.AddComponent<pf::Rigidbody>();
    body->mass = s.mass;
    body->drag = 0.0f;
    body->angularDrag = 0.0f;
    body->useGravity = false; // traffic glides on its set velocity; its height is frozen anyway
    body->interpolation = pf::RigidbodyInterpolation::Interpolate;
    body->constraints = pf::kFreezePositionY | pf::kFreezeRotationX | pf::kFreezeRotationZ;

    auto* car = root.AddComponent<VX_TrafficCar>();
    car->maximumSpeed = s.topSpeed;
    car->keepsRight = s.keepsRight;
    car->engineSound = pf::AudioClips::Find("TrafficEngine");

    std::shared_ptr<const pf::Mesh> wheel, farWheel;
    Vector3 wheels[4];
    float front, rear, width, height, lampY;
    pf::GameObject* look = root.CreateChild("Body");
    if (s.carShaped) {
        CarMeshes parts = MakeCar(s.style);
        pf::Material paint = Lit(s.paint, 0.75f, 0.2f);
        AddRenderer(look, parts.body, paint)->SetFarMesh(parts.farBody, kFarBody);
        AddRenderer(look->CreateChild("Glass"), parts.glass, Lit(Color::Hex(0x1A222C), 0.95f))
            ->SetFarMesh(parts.farGlass, kFarBody);
        AddRenderer(look->CreateChild("Trim"), parts.trim, Lit(Color::White(), 0.3f))->cullDistance =
            kFarTrim;
        wheel = parts.wheel;
        farWheel = parts.farWheel;
        for (int i = 0; i < 4; ++i)
            wheels[i] = parts.wheelPositions[i];
        front = s.style.length * 0.5f;
        rear = -front;
        width = s.style.width;
        height = s.style.roofHeight;
        lampY = parts.headlampPositions[0].y;
    } else {
        BoxyMeshes parts = MakeBoxy(s);
        AddRenderer(look, parts.body, Lit(Color::White(), 0.4f, 0.1f));
        AddRenderer(look->CreateChild("Glass"), parts.glass, Lit(Color::Hex(0x1A222C), 0.95f));
        wheel = MakeWheel(s.wheelRadius, 0.3f, 6);
        farWheel = MakeFarWheel(s.wheelRadius, 0.3f);
        for (int i = 0; i < 4; ++i)
            wheels[i] = parts.wheels[i];
        front = parts.front;
        rear = parts.rear;
        width = s.width;
        height = s.height;
        lampY = parts.lampY;
    }
    if (s.taxiSign) {
        MeshBuilder sign;
        sign.SetColor(Color::Hex(0xFFE9A0));
        sign.Box({0, height + 0.1f, -0.1f}, {0.6f, 0.2f, 0.25f});
        AddRenderer(look->CreateChild("Taxi Sign"), sign.Build("TaxiSign"), Glow(Color::Hex(0xFFE9A0)),
                    false);
    }

    // The solid body box sits a little above the road so the car never touches the asphalt it
    // glides over (a touch would count as a crash).
    auto* box = root.AddComponent<pf::BoxCollider>();
    const float bottom = 0.2f;
    box->size = {width, height - bottom, front - rear};
    box->center = {0.0f, bottom + (height - bottom) * 0.5f, (front + rear) * 0.5f};

    const pf::Material tyre = Lit(Color::White(), 0.45f, 0.35f);
    const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    pf::GameObject* wheelRoot = root.CreateChild("Wheels");
    for (int i = 0; i < 4; ++i) {
        // A pivot per wheel takes the spin about x; the model under it keeps its mirror turn.
        pf::GameObject* pivot = wheelRoot->CreateChild(wheelNames[i]);
        pivot->SetLocalPosition(wheels[i]);
        pf::GameObject* model = pivot->CreateChild("Model");
        if (i % 2 == 0) model->SetLocalRotation(pf::Quaternion::Euler(0, 180, 0));
        pf::MeshRenderer* r = AddRenderer(model, wheel, tyre);
        r->SetFarMesh(farWheel, kFarWheel);
        r->cullDistance = kFarTrim;
        car->wheelModels.push_back(pivot);
    }

    const float lx = width * 0.5f - 0.28f;
    const Vector3 lampSize{0.34f, 0.14f, 0.06f};
    pf::GameObject* lamps = &root;
    car->headLights = {AddLamp(lamps, "HeadLeft", {-lx, lampY, front + 0.01f}, lampSize, kHeadColor, 0.0f),
                       AddLamp(lamps, "HeadRight", {lx, lampY, front + 0.01f}, lampSize, kHeadColor, 0.0f)};
    car->brakeLights = {
        AddLamp(lamps, "BrakeLeft", {-lx, lampY + 0.05f, rear - 0.01f}, lampSize, kBrakeColor, 0.0f),
        AddLamp(lamps, "BrakeRight", {lx, lampY + 0.05f, rear - 0.01f}, lampSize, kBrakeColor, 0.0f)};
    const Vector3 signalSize{0.12f, 0.1f, 0.06f};
    const float sx = width * 0.5f - 0.06f;
    car->signalLights = {
        AddLamp(lamps, "SignalLeft", {-sx, lampY + 0.05f, rear - 0.02f}, signalSize, kSignalColor, 0.0f),
        AddLamp(lamps, "SignalRight", {sx, lampY + 0.05f, rear - 0.02f}, signalSize, kSignalColor, 0.0f),
        AddLamp(lamps, "SignalFrontLeft", {-sx, lampY, front + 0.02f}, signalSize, kSignalColor, 0.0f),
        AddLamp(lamps, "SignalFrontRight", {sx, lampY, front + 0.02f}, signalSize, kSignalColor, 0.0f)};
    // Glow on the headlamps for night races, so oncoming traffic reads from afar. The tail lamps
    // make do with their lit housings: halos are drawn per pixel and forty cars' worth add up.
    for (const auto& head : car->headLights)
        AddNightHalo(head.Get(), Color(1.0f, 0.95f, 0.85f, 0.75f), 0.45f);
    root.SetLayerRecursively(pf::Layers::kTrafficCar);
}

} // namespace

void RegisterTrafficTemplates() {
    for (const Spec& s : Specs()) {
        if (pf::TemplateLibrary::Has(s.name)) continue;
        pf::TemplateLibrary::Register(s.name, [s](pf::GameObject& root) { BuildTraffic(root, s); });
    }
}

const std::vector<TrafficKind>& DefaultTrafficMix() {
    static const std::vector<TrafficKind> mix = {{"Sedan", 8}, {"Hatchback", 7}, {"SUV", 6}, {"Taxi", 4},
                                                 {"Van", 5},   {"Pickup", 4},    {"Bus", 3}, {"Lorry", 3}};
    return mix;
}

} // namespace zx::race
