/*
 * Three unrelated world helpers are tested here, each against a scene small enough to work out by
 * hand. The light box test runs real frames and reads the housing's material afterwards. The
 * barrier test hands colliders straight to the trigger callback, so no physics step stands between
 * the velocities it sets and those it reads. The bounds test builds its objects in the template
 * library and needs no loaded scene.
 */
#include <gtest/gtest.h>

#include "world/RaceFixture.h"

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "world/VX_BarrierCollisionProtector.h"
#include "world/VX_GetBounds.h"
#include "world/VX_LightBox.h"

namespace {

class ExtrasTest : public zxtest::RaceFixture {};

TEST_F(ExtrasTest, LightBoxGlowsInColourTimesIntensity) {
    pf::Light* light = nullptr;
    pf::MeshRenderer* housing = nullptr;
    LoadScene([&](pf::Scene& s) {
        pf::GameObject* lamp = s.CreateObject("Lamp");
        light = lamp->AddComponent<pf::Light>();
        light->color = {1.0f, 0.8f, 0.5f, 1.0f};
        // Half intensity keeps the products apart: green becomes 0.8 x 0.5 = 0.4 and alpha 1.0 x
        // 0.5 = 0.5.
        light->intensity = 0.5f;
        housing = lamp->CreateChild("Housing")->AddComponent<pf::MeshRenderer>();
        lamp->AddComponent<VX_LightBox>();
    });
    StepFrames(1);
    EXPECT_FLOAT_EQ(housing->material.color().g, 0.4f);
    EXPECT_FLOAT_EQ(housing->material.emissionColor().a, 0.5f) << "alpha is scaled too";
    light->intensity = 0.0f;
    StepFrames(1);
    EXPECT_EQ(housing->material.color(), pf::Color(0, 0, 0, 0));
    EXPECT_EQ(housing->material.emissionColor(), pf::Color(0, 0, 0, 0));
}

TEST_F(ExtrasTest, BarrierKillsSidewaysMotionAndSpinOfCarsOnly) {
    VX_BarrierCollisionProtector* barrier = nullptr;
    pf::Rigidbody* body = nullptr;
    pf::BoxCollider* wheelBox = nullptr;
    pf::Rigidbody* crate = nullptr;
    LoadScene([&](pf::Scene& s) {
        pf::GameObject* zone = s.CreateObject("Barrier Zone");
        auto* box = zone->AddComponent<pf::BoxCollider>();
        box->isTrigger = true;
        barrier = zone->AddComponent<VX_BarrierCollisionProtector>();
        barrier->collisionSide = VX_BarrierCollisionProtector::CollisionSide::Right;
        pf::GameObject* car = s.CreateObject("Car");
        body = car->AddComponent<pf::Rigidbody>();
        car->AddComponent<DRV_CarControllerV3>();
        wheelBox = car->CreateChild("Body")->AddComponent<pf::BoxCollider>();
        pf::GameObject* prop = s.CreateObject("Crate");
        crate = prop->AddComponent<pf::Rigidbody>();
        prop->AddComponent<pf::BoxCollider>();
    });
    body->SetVelocity({5.0f, 0.0f, 30.0f});
    // Three different non-zero components show which axes are cleared: the spin about x survives,
    // those about y and z go to zero.
    body->SetAngularVelocity({0.3f, 1.0f, 2.0f});
    barrier->OnTriggerStay(*wheelBox); // a collider below the car's top object
    EXPECT_EQ(body->velocity(), pf::Vector3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(body->angularVelocity(), pf::Vector3(0.3f, 0.0f, 0.0f));
    // The crate has a body and a box but no car controller, so the same callback must leave its 5
    // along x alone.
    crate->SetVelocity({5.0f, 0.0f, 0.0f});
    barrier->OnTriggerStay(*crate->GetComponent<pf::BoxCollider>());
    EXPECT_EQ(crate->velocity(), pf::Vector3(5.0f, 0.0f, 0.0f));
}

TEST_F(ExtrasTest, BoundsCentreOverAllRenderersOrTheOrigin) {
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, 1, 1}};
    mesh->RecalculateBounds();
    pf::GameObject* root = pf::TemplateLibrary::Create("Props");
    EXPECT_EQ(VX_GetBounds::GetBoundsCenter(*root), pf::Vector3::Zero());
    root->CreateChild("A")->AddComponent<pf::MeshRenderer>()->mesh = mesh;
    pf::GameObject* b = root->CreateChild("B");
    b->AddComponent<pf::MeshRenderer>()->mesh = mesh;
    b->SetPosition({10, 0, 0});
    // A spans -1 to 1 along x and B spans 9 to 11, so the joint box runs from -1 to 11 and its
    // centre is at 5.
    EXPECT_EQ(VX_GetBounds::GetBoundsCenter(*root), pf::Vector3(5, 0, 0));
}

} // namespace
