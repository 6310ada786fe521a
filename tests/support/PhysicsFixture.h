#pragma once
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace zxtest {

/// An engine with the physics module and an empty loaded scene, plus helpers that build boxes.
/// Physics settings (gravity, layer matrix) are reset around each test.
class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pf::Physics::ResetSettings();
        world = engine->AddModule(std::make_unique<pf::PhysicsWorld>());
        LoadScene([](pf::Scene&) {});
    }
    void TearDown() override {
        EngineFixture::TearDown();
        pf::Physics::ResetSettings();
    }

    /// A top object with a box collider of `size` at `position`.
    pf::GameObject* Box(const std::string& name, const pf::Vector3& position, const pf::Vector3& size,
                        int layer = 0, bool trigger = false) {
        pf::GameObject* go = scene().CreateObject(name);
        go->SetLayer(layer);
        go->SetPosition(position);
        auto* c = go->AddComponent<pf::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return go;
    }
    /// A box with a dynamic rigid body of `mass`.
    pf::Rigidbody* Body(const std::string& name, const pf::Vector3& position, const pf::Vector3& size,
                        float mass = 1.0f, int layer = 0) {
        pf::GameObject* go = Box(name, position, size, layer);
        auto* rb = go->AddComponent<pf::Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    /// A wide fixed ground slab whose top is at y = 0.
    pf::GameObject* Ground(float width = 200.0f, float length = 2000.0f) {
        return Box("Ground", {0, -0.5f, 0}, {width, 1.0f, length});
    }
    /// Runs `n` physics steps through whole frames of exactly one step each.
    void Steps(int n) { engine->StepFrames(n, pf::Time::kFixedStepSeconds); }

    pf::PhysicsWorld* world = nullptr;
};

} // namespace zxtest
