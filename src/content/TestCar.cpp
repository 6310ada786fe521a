/*
 * Assembles a drivable sedan as a reusable template. Registration hands the build function to the
 * template library under a fixed name, and that function fills the root it is given: physics body
 * and controller first, then child objects for the wheels, the painted shell, the hood camera and
 * the engine sound. The controller is the hub, holding pointers to the wheel colliders, the centre
 * of mass and the sound position.
 */
#include "content/TestCar.h"

#include <string>

#include "content/cars/CarAssembly.h"
#include "content/meshes/GeneratedMeshes.h"
#include "content/race/RaceLook.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_HoodCamera.h"
#include "vehicle/DRV_WheelCollider.h"
#include "vehicle/XShoosh.h"

namespace zx {

namespace {

// Chassis geometry, metres in the car's frame (origin on the ground between the axles), matching
// the generated sedan body.
constexpr float kTrackHalfWidth = 0.78f;
constexpr float kFrontAxleZ = 1.35f;
constexpr float kRearAxleZ = -1.35f;
constexpr float kWheelRadius = 0.34f;
// AddCarWheel mounts the collider half this travel above the wheel's radius, 0.34 + 0.1 = 0.44 m,
// while the visible wheel starts at 0.34 m, touching the ground.
constexpr float kSuspensionDistance = 0.2f;

struct WheelSpec {
    const char* name;
    float x, z;
    bool front;
};
// BuildTestCar picks these entries by index, so reordering them would hand the controller the
// wrong wheels.
constexpr WheelSpec kWheels[] = {
    {"FrontLeft", -kTrackHalfWidth, kFrontAxleZ, true},
    {"FrontRight", kTrackHalfWidth, kFrontAxleZ, true},
    {"RearLeft", -kTrackHalfWidth, kRearAxleZ, false},
    {"RearRight", kTrackHalfWidth, kRearAxleZ, false},
};

// The front flag decides both roles: front wheels steer and the rear ones, its negation, are
// powered.
DRV_WheelCollider* MakeWheel(pf::GameObject& colliders, pf::GameObject& models, const WheelSpec& spec,
                             const std::shared_ptr<const pf::Mesh>& wheelMesh) {
    return AddCarWheel(colliders, models,
                       {spec.name, spec.x, spec.z, kWheelRadius, kSuspensionDistance, 35000.0f, 3500.0f,
                        spec.front, !spec.front},
                       wheelMesh);
}

void BuildTestCar(pf::GameObject& root) {
    root.SetLayer(pf::Layers::kPlayer);

    auto* body = root.AddComponent<pf::Rigidbody>();
    body->mass = 1350.0f;
    body->drag = 0.0f;
    body->angularDrag = 0.1f;
    body->maxAngularVelocity = 7.0f;
    body->interpolation = pf::RigidbodyInterpolation::Interpolate;

    auto* box = root.AddComponent<pf::BoxCollider>();
    // The box spans 0.35 m to 1.25 m in height, so its underside clears the road and the wheels
    // carry the car.
    box->center = {0.0f, 0.8f, 0.0f};
    box->size = {1.85f, 0.9f, 4.4f};

    auto* car = root.AddComponent<DRV_CarControllerV3>();
    root.AddComponent<XShoosh>();

    pf::GameObject* com = root.CreateChild("COM");
    // Low and slightly forward: the car sits down on its wheels and stays calm at speed.
    com->SetLocalPosition({0.0f, 0.3f, 0.1f});
    car->COM = com;

    CarBodyStyle style = BodyStyle(CarBody::Sedan);
    CarMeshes parts = MakeCar(style);

    pf::GameObject* colliders = root.CreateChild("Wheel Colliders");
    pf::GameObject* models = root.CreateChild("Wheel Models");
    car->FrontLeftWheelCollider = MakeWheel(*colliders, *models, kWheels[0], parts.wheel);
    car->FrontRightWheelCollider = MakeWheel(*colliders, *models, kWheels[1], parts.wheel);
    car->RearLeftWheelCollider = MakeWheel(*colliders, *models, kWheels[2], parts.wheel);
    car->RearRightWheelCollider = MakeWheel(*colliders, *models, kWheels[3], parts.wheel);

    AddCarBody(root, parts, Lit(pf::Color::Hex(0xC8141E), 0.82f, 0.25f));

    pf::GameObject* hood = root.CreateChild("Hood Camera");
    hood->SetLocalPosition({0.0f, 1.15f, 0.6f});
    hood->AddComponent<DRV_HoodCamera>();

    pf::GameObject* engineSound = root.CreateChild("Engine Sound Position");
    engineSound->SetLocalPosition({0.0f, 0.6f, 1.6f});
    car->engineSoundPosition = engineSound;
    car->engineStartClip = pf::AudioClips::Find("EngineStart");
    car->engineClipIdle = pf::AudioClips::Find("EngineIdle");

    car->CreateDefaultGears();
    // Has to come after the last CreateChild, because it reaches just the children that exist by
    // then; the layer set at the top covers the root alone.
    root.SetLayerRecursively(pf::Layers::kPlayer);
}

} // namespace

void RegisterTestCar() {
    // A repeated call finds the name taken and leaves the first registration in place.
    if (!pf::TemplateLibrary::Has(kTestCarTemplate))
        pf::TemplateLibrary::Register(kTestCarTemplate, BuildTestCar);
}

} // namespace zx
