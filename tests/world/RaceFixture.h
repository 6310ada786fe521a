#pragma once
#include <memory>
#include <string>

#include "support/EngineFixture.h"

#include "platform/app/Backends.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerCars.h"
#include "session/VX_PlayerHandler.h"
#include "session/VX_VelodashProperties.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "world/VX_TrafficCar.h"

namespace zxtest {

/// A headless engine with physics, the two settings assets installed with known values, and
/// helpers for the smallest race scenes: a main camera, a session handler, lane markers,
/// traffic and player car templates.
class RaceFixture : public EngineFixture {
protected:
    static constexpr int kTrafficLayer = pf::Layers::kTrafficCar;
    static constexpr float kLaneX[4] = {-5.25f, -1.75f, 1.75f, 5.25f};

    void SetUp() override {
        EngineFixture::SetUp();
        pf::Physics::ResetSettings();
        engine->AddModule(pf::CreatePhysicsModule());
        auto props = std::make_unique<VX_VelodashProperties>();
        props->_minimumSpeedForGainScore = 80;
        props->_minimumSpeedForHighSpeed = 140;
        props->_minimumCollisionForGameOver = 6;
        props->_totalDistanceMoneyMP = 100;
        props->_totalNearMissMoneyMP = 20;
        props->_totalOverspeedMoneyMP = 5;
        props->_totalOppositeDirectionMP = 10;
        props->trafficCarsLayer = int(pf::Layers::Bit(kTrafficLayer));
        pf::Resources::Put("VX_VelodashProperties", std::move(props));
        auto cars = std::make_unique<VX_PlayerCars>();
        for (const char* name : {"TestRacerA", "TestRacerB"}) {
            VX_PlayerCars::Cars c;
            c.vehicleName = name;
            c.playerCar = name;
            cars->cars.push_back(c);
            pf::TemplateLibrary::Register(name, [](pf::GameObject& root) { BuildPlayerCar(root); });
        }
        pf::Resources::Put("VX_PlayerCars", std::move(cars));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        pf::Resources::Forget<VX_VelodashProperties>("VX_VelodashProperties");
        pf::Resources::Forget<VX_PlayerCars>("VX_PlayerCars");
        pf::TemplateLibrary::Clear();
    }

    /// A drivable stand-in for a player car: controller, body, box and the scoring component.
    static void BuildPlayerCar(pf::GameObject& root) {
        root.SetLayer(pf::Layers::kPlayer);
        auto* body = root.AddComponent<pf::Rigidbody>();
        body->mass = 1200.0f;
        auto* box = root.AddComponent<pf::BoxCollider>();
        box->size = {1.8f, 1.4f, 4.2f};
        box->center = {0.0f, 0.7f, 0.0f};
        root.AddComponent<DRV_CarControllerV3>();
        root.AddComponent<VX_PlayerHandler>();
    }

    /// A traffic car template with a body box 2 × 1.5 × 4 m on its top object.
    static pf::GameObject* TrafficTemplate(const std::string& name, float topSpeed = 10.0f) {
        pf::GameObject* root = pf::TemplateLibrary::Create(name);
        root->SetLayer(kTrafficLayer);
        auto* body = root->AddComponent<pf::Rigidbody>();
        body->mass = 1500.0f;
        body->useGravity = false;
        auto* box = root->AddComponent<pf::BoxCollider>();
        box->size = {2.0f, 1.5f, 4.0f};
        auto* car = root->AddComponent<VX_TrafficCar>();
        car->maximumSpeed = topSpeed;
        return root;
    }

    /// The main camera at `z`.
    static pf::GameObject* AddCamera(pf::Scene& s, float z = 0.0f) {
        pf::GameObject* go = s.CreateObject("Main Camera");
        go->AddComponent<pf::Camera>()->taggedMain = true;
        go->SetPosition({0.0f, 3.0f, z});
        return go;
    }

    /// A session handler that does not spawn a car (disabled): the flags other parts read.
    static VX_GamePlayHandler*
    AddQuietHandler(pf::Scene& s, VX_GamePlayHandler::Mode mode, bool started = true,
                    VX_GamePlayHandler::DayOrNight light = VX_GamePlayHandler::DayOrNight::Day) {
        pf::GameObject* go = s.CreateObject("GamePlay Handler");
        auto* h = go->AddComponent<VX_GamePlayHandler>();
        h->SetEnabled(false);
        pf::Prefs::SetInt("SelectedModeIndex", int(mode)); // start-up takes the stored mode
        h->mode = mode;
        h->gameStarted = started;
        h->dayOrNight = light;
        return h;
    }

    /// Four lane markers at `kLaneX`.
    template <class Pool> static void AddLanes(pf::Scene& s, Pool& pool, const float (&xs)[4] = kLaneX) {
        for (int i = 0; i < 4; ++i) {
            pf::GameObject* m = s.CreateObject("Lane " + std::to_string(i));
            m->SetPosition({xs[i], 0.5f, 0.0f});
            pool.lines.push_back(m);
        }
    }
};

} // namespace zxtest
