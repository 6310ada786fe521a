#include "content/TestCar.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_HoodCamera.h"
#include "vehicle/DRV_WheelCollider.h"
#include "vehicle/XShoosh.h"

namespace zx {

namespace {

// Chassis geometry, metres in the car's frame (origin on the ground between the axles).
constexpr float kTrackHalfWidth = 0.8f;
constexpr float kFrontAxleZ = 1.35f;
constexpr float kRearAxleZ = -1.3f;
constexpr float kWheelMountY = 0.55f; // where each suspension hangs from
constexpr float kWheelRadius = 0.34f;
constexpr float kSuspensionDistance = 0.2f;

struct WheelSpec {
    const char* name;
    float x, z;
    bool front;
};
constexpr WheelSpec kWheels[] = {
    {"FrontLeft", -kTrackHalfWidth, kFrontAxleZ, true},
    {"FrontRight", kTrackHalfWidth, kFrontAxleZ, true},
    {"RearLeft", -kTrackHalfWidth, kRearAxleZ, false},
    {"RearRight", kTrackHalfWidth, kRearAxleZ, false},
};

DRV_WheelCollider* MakeWheel(pf::GameObject& colliders, pf::GameObject& models, const WheelSpec& spec) {
    pf::GameObject* w = colliders.CreateChild(spec.name);
    w->SetLocalPosition({spec.x, kWheelMountY, spec.z});
    auto* wc = w->AddComponent<pf::WheelCollider>();
    wc->radius = kWheelRadius;
    wc->suspensionDistance = kSuspensionDistance;
    wc->suspensionSpring.spring = 35000.0f;
    wc->suspensionSpring.damper = 3500.0f;
    wc->suspensionSpring.targetPosition = 0.5f;
    wc->mass = 20.0f;
    // Arcade grip: stiff sideways so lane changes are crisp; the forward curve allows some spin.
    wc->forwardFriction = {0.4f, 1.0f, 0.8f, 0.75f, 1.5f};
    wc->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.8f, 1.6f};

    auto* d = w->AddComponent<DRV_WheelCollider>();
    d->canPower = !spec.front;
    d->canSteer = spec.front;
    d->canBrake = true;
    d->brakingMultiplier = spec.front ? 1.0f : 0.6f;
    d->canHandbrake = !spec.front;

    pf::GameObject* model = models.CreateChild(spec.name);
    model->SetLocalPosition({spec.x, kWheelMountY - kSuspensionDistance * 0.5f, spec.z});
    d->wheelModel = model;
    return d;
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
    box->center = {0.0f, 0.8f, 0.0f};
    box->size = {1.85f, 0.9f, 4.4f};

    auto* car = root.AddComponent<DRV_CarControllerV3>();
    root.AddComponent<XShoosh>();

    pf::GameObject* com = root.CreateChild("COM");
    // Low and slightly forward: the car sits down on its wheels and stays calm at speed.
    com->SetLocalPosition({0.0f, 0.3f, 0.1f});
    car->COM = com;

    pf::GameObject* colliders = root.CreateChild("Wheel Colliders");
    pf::GameObject* models = root.CreateChild("Wheel Models");
    car->FrontLeftWheelCollider = MakeWheel(*colliders, *models, kWheels[0]);
    car->FrontRightWheelCollider = MakeWheel(*colliders, *models, kWheels[1]);
    car->RearLeftWheelCollider = MakeWheel(*colliders, *models, kWheels[2]);
    car->RearRightWheelCollider = MakeWheel(*colliders, *models, kWheels[3]);

    // The look of the car goes here.
    root.CreateChild("Body");

    pf::GameObject* hood = root.CreateChild("Hood Camera");
    hood->SetLocalPosition({0.0f, 1.15f, 0.6f});
    hood->AddComponent<DRV_HoodCamera>();

    pf::GameObject* engineSound = root.CreateChild("Engine Sound Position");
    engineSound->SetLocalPosition({0.0f, 0.6f, 1.6f});
    car->engineSoundPosition = engineSound;

    car->CreateDefaultGears();
    root.SetLayerRecursively(pf::Layers::kPlayer);
}

} // namespace

void RegisterTestCar() {
    if (!pf::TemplateLibrary::Has(kTestCarTemplate)) pf::TemplateLibrary::Register(kTestCarTemplate, BuildTestCar);
}

} // namespace zx
