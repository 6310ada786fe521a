#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_PlayerHandler.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_InputManager.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"
#include "world/VX_TrafficCar.h"
#include "world/VX_TrafficPooling.h"

namespace zx {

namespace {

using pf::Vector3;
using Mode = VX_GamePlayHandler::Mode;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kMaxLanes = 8;

/// The autopilot: each frame it looks at the road ahead and fills the on-screen controls' input
/// record as a player's thumbs would. Runs after the on-screen controls (it is created after the
/// scene's interface), before the car reads its inputs.
class XAutopilot final : public pf::Component {
    PF_COMPONENT(XAutopilot)
public:
    void Update() override;
    void OnDisable() override { Horn(false); }

private:
    struct Seen {
        float ttc = kInf;     // seconds until we reach the nearest car in the lane
        float gap = kInf;     // metres to it
        float alongside = 0;  // a car overlapping us lengthwise in that lane
        float aheadVz = 0;    // m/s along +z of the nearest car
    };
    void Look(const Vector3& pos, float vz, int lanes, const float* laneX);
    void Horn(bool on);
    Seen seen_[kMaxLanes];
    Seen corridor_; // what is ahead of the car where it is now, between lanes too
    float passX_ = 0.0f; // x of a car we are about to pass in a neighbouring lane (0: none)
    int targetLane_ = -1;
    float holdLane_ = 0.0f; // seconds left before another lane change is considered
    bool horn_ = false;
};

void XAutopilot::Horn(bool on) {
    if (on == horn_) return;
    horn_ = on;
    DRV_InputManager::OnHighBeamHeadlights.Raise(on);
}

void XAutopilot::Look(const Vector3& pos, float vz, int lanes, const float* laneX) {
    for (int l = 0; l < lanes; ++l) seen_[l] = {};
    corridor_ = {};
    passX_ = 0.0f;
    const VX_TrafficPooling* pool = VX_TrafficPooling::Instance();
    if (!pool) return;
    float bestPass = kInf;
    for (const auto& ref : pool->_trafficCars) {
        const VX_TrafficCar* car = ref.Get();
        // Only what is on the road and in sight: cars not placed yet are not there to see.
        if (!car || !car->isActiveAndEnabled()) continue;
        const pf::GameObject* go = car->gameObject();
        const Vector3 p = go->position();
        const float dz = p.z - pos.z;
        if (dz < -20.0f || dz > 200.0f) continue;
        const pf::BoxCollider* box = car->bodyCollider.Get();
        const Vector3 half = box ? box->bounds().extents : Vector3{1.0f, 1.0f, 2.5f};
        const pf::Rigidbody* body = car->rigid.Get();
        const float carVz = body ? body->velocity().z : 0.0f;
        const float lengthGap = dz - half.z - 2.4f; // our nose to its tail (negative: beside or behind)
        const float closing = vz - carVz;
        const float ttc = lengthGap <= 1.0f ? 0.0f : (closing > 0.1f ? lengthGap / closing : kInf);
        const bool besideOrAhead = dz > -half.z - 3.5f;
        // A blinking signal is where the car is going: it blocks the lane it signals towards too.
        float reach = half.x + 1.2f;
        float shift = 0.0f;
        if (car->signalsOn == VX_TrafficCar::SignalsOn::Left) shift = -1.75f;
        if (car->signalsOn == VX_TrafficCar::SignalsOn::Right) shift = 1.75f;
        for (int l = 0; l < lanes; ++l) {
            const float dx = std::fmin(std::fabs(p.x - laneX[l]), std::fabs(p.x + shift - laneX[l]));
            if (dx > reach || !besideOrAhead) continue;
            Seen& s = seen_[l];
            if (lengthGap <= 1.0f) s.alongside = 1.0f;
            s.ttc = std::fmin(s.ttc, ttc);
            s.gap = std::fmin(s.gap, std::fmax(lengthGap, 0.0f));
        }
        if (besideOrAhead && std::fabs(p.x - pos.x) < half.x + 1.2f) {
            corridor_.ttc = std::fmin(corridor_.ttc, ttc);
            if (std::fmax(lengthGap, 0.0f) < corridor_.gap) {
                corridor_.gap = std::fmax(lengthGap, 0.0f);
                corridor_.aheadVz = carVz;
            }
        }
        // A car just ahead in the next lane: brushing past it scores a near miss.
        const float lateral = std::fabs(p.x - pos.x);
        if (lateral > 2.5f && lateral < 4.5f && dz > 0.0f && dz < 30.0f && dz < bestPass && !car->crashed) {
            bestPass = dz;
            passX_ = p.x;
        }
    }
}

void XAutopilot::Update() {
    DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer();
    const VX_GamePlayHandler* session = VX_GamePlayHandler::Instance();
    const VX_TrafficPooling* pool = VX_TrafficPooling::Instance();
    if (!car || !session || !pool || pool->lines.empty()) return;
    DRV_Settings::Instance()->mobileControllerEnabled = true; // the bot's thumbs are on the screen
    DRV_Inputs& in = DRV_InputManager::mobileInputs;

    const pf::GameObject* go = car->gameObject();
    const pf::Rigidbody* body = car->rigid();
    const Vector3 pos = go->position();
    const Vector3 vel = body ? body->velocity() : Vector3::Zero();
    const float kmh = car->speed;
    const float dt = pf::Time::deltaTime();
    const bool bomb = session->mode == Mode::Bomb;

    const int lanes = std::min(int(pool->lines.size()), kMaxLanes);
    float laneX[kMaxLanes];
    for (int l = 0; l < lanes; ++l) laneX[l] = pool->lines[size_t(l)] ? pool->lines[size_t(l)]->position().x : 0.0f;
    Look(pos, vel.z, lanes, laneX);

    int current = 0;
    for (int l = 1; l < lanes; ++l)
        if (std::fabs(pos.x - laneX[l]) < std::fabs(pos.x - laneX[current])) current = l;
    if (targetLane_ < 0 || targetLane_ >= lanes) targetLane_ = current;

    // Lane choice: the reachable lane with the most time to spare; a lane is reachable when no car
    // is alongside on the way to it. Switching needs a clear gain, and a change is held a moment.
    holdLane_ -= dt;
    const float hereTtc = std::fmin(seen_[targetLane_].ttc, 9.0f);
    if (holdLane_ <= 0.0f || hereTtc < 1.2f) {
        int best = targetLane_;
        float bestScore = hereTtc + 0.6f;
        for (int l = std::max(0, current - 2); l <= std::min(lanes - 1, current + 2); ++l) {
            bool open = true;
            for (int k = std::min(l, current); k <= std::max(l, current); ++k)
                if (k != current && seen_[k].alongside > 0.0f) open = false;
            if (!open || l == targetLane_) continue;
            float score = std::fmin(seen_[l].ttc, 9.0f) - 0.3f * float(std::abs(l - current));
            if (session->mode == Mode::TwoWay && laneX[l] <= 0.0f) score -= 5.0f; // oncoming: a last resort
            if (score > bestScore) {
                best = l;
                bestScore = score;
            }
        }
        if (best != targetLane_) {
            targetLane_ = best;
            holdLane_ = 1.0f;
        }
    }

    // Aim a little off the lane centre towards a car about to be passed, when the way is clear.
    float targetX = laneX[targetLane_];
    if (passX_ != 0.0f && corridor_.ttc > 3.0f && seen_[targetLane_].ttc > 3.0f && targetLane_ == current)
        targetX += (passX_ > pos.x ? 1.0f : -1.0f) * 0.6f;

    // Steering: a spring on the lateral error, damped by the sideways speed and the heading.
    const float heading = go->forward().x;
    const float soft = 1.0f / (1.0f + kmh / 90.0f);
    const float steer = (0.55f * (targetX - pos.x) - 0.45f * vel.x) * soft - 2.2f * heading;
    in.steerInput = pf::Mathf::Clamp(steer, -1.0f, 1.0f);

    // Pedals: a wanted speed, from the cruise down to the speed of the car ahead as the gap to it
    // closes (with a margin that grows with speed), held by gas and brake. In bomb mode never
    // below the bomb's 80 km/h plus a margin unless a crash is right ahead. Nitrous on an open road.
    const float threat = std::fmin(corridor_.ttc, seen_[targetLane_].ttc);
    // Over the overspeed threshold only on an open road.
    const bool open = threat > 7.0f && corridor_.gap > 120.0f;
    const float cruise = bomb ? 125.0f : (open ? 150.0f : 130.0f);
    float wanted = cruise;
    if (corridor_.gap < 80.0f) {
        const float margin = 10.0f + kmh * 0.12f;
        wanted = std::fmin(wanted, corridor_.aheadVz * 3.6f + 3.0f * (corridor_.gap - margin));
    }
    if (threat < 1.2f) wanted = std::fmin(wanted, kmh - 30.0f);
    if (bomb && corridor_.gap > 8.0f) wanted = std::fmax(wanted, 95.0f);
    wanted = std::fmax(wanted, 0.0f);
    in.throttleInput = pf::Mathf::Clamp01((wanted - kmh) / 8.0f);
    in.brakeInput = pf::Mathf::Clamp01((kmh - wanted) / 12.0f);
    in.handbrakeInput = 0.0f;
    in.boostInput = (threat > 6.0f && kmh > 60.0f && kmh < cruise - 15.0f && std::fabs(targetX - pos.x) < 0.8f) ? 1.0f : 0.0f;

    // Honk at a slow car ahead in our lane: it may move over.
    Horn(corridor_.gap < 40.0f && corridor_.ttc < 4.0f);
}

class BotModule final : public pf::EngineModule {
public:
    explicit BotModule(bool keepRacing) : keepRacing_(keepRacing) {
        VX_PlayerHandler::OnPlayerDied.Add(this, [this](VX_PlayerHandler*, std::array<int, 4>) {
            restartAt_ = pf::Time::unscaledTime() + 2.0;
        });
    }
    ~BotModule() override { VX_PlayerHandler::OnPlayerDied.Remove(this); }

    void SceneBuilt(pf::Scene& scene) override {
        restartAt_ = -1.0;
        if (!scene.FindObjectOfType<VX_GamePlayHandler>(true)) return;
        scene.CreateObject("Autopilot")->AddComponent<XAutopilot>();
    }
    void EndFrame() override {
        if (!keepRacing_ || restartAt_ < 0.0 || pf::Time::unscaledTime() < restartAt_) return;
        restartAt_ = -1.0;
        if (VX_GamePlayHandler* session = VX_GamePlayHandler::Instance()) session->RestartGame();
    }

private:
    bool keepRacing_;
    double restartAt_ = -1.0;
};

} // namespace

void EnableBot(pf::Engine& engine, bool keepRacing) { engine.AddModule(std::make_unique<BotModule>(keepRacing)); }

void SetRunSelection(std::optional<int> mode, std::optional<int> car) {
    VX_GamePlayHandler::commandLineMode = mode;
    VX_GamePlayHandler::commandLineCar = car;
}

} // namespace zx
