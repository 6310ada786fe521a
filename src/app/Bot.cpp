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
#include "race_ui/VX_UIOptionsHandler.h"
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
// Outside bomb mode: the speed held in traffic, and on an open road.
constexpr float kCruiseKmh = 130.0f;
constexpr float kOpenRoadKmh = 150.0f;
// In bomb mode: just above the bomb's 80 km/h (see the pedals).
constexpr float kBombCruiseKmh = 90.0f;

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
        float ttc = kInf;     // seconds until we reach the nearest car ahead in the lane
        float gap = kInf;     // metres to it
        float aheadVz = 0;    // its speed along +z (m/s)
        bool blocked = false; // a car beside us, or closing from just behind: no way in
    };
    void Look(const Vector3& pos, float vz, int lanes, const float* laneX, float laneWidth);
    void Horn(bool on);
    void LeaveTutorial();
    Seen _seen[kMaxLanes];
    Seen _corridor;      // what is ahead of the car where it is heading, between lanes too
    float _passX = 0.0f; // x of a car we are about to pass in a neighbouring lane (0: none)
    int _targetLane = -1;
    float _holdLane = 0.0f; // seconds left before another lane change is considered
    bool _horn = false;
    bool _tutorialLeft = false;
};

void XAutopilot::Horn(bool on) {
    if (on == _horn) return;
    _horn = on;
    DRV_InputManager::OnHighBeamHeadlights.Raise(on);
}

// The first race of a new profile is the slow-motion tutorial; a player reads the card and taps
// its leave button, and so does the bot, once the card is up.
void XAutopilot::LeaveTutorial() {
    if (_tutorialLeft) return;
    VX_UIOptionsHandler* ui = gameObject()->scene()->FindObjectOfType<VX_UIOptionsHandler>(true);
    if (!ui || ui->XIsTutorialScene != 1) {
        _tutorialLeft = true;
        return;
    }
    const pf::GameObject* card = ui->XTutorialCanvas.Get();
    if (card && card->activeInHierarchy()) {
        ui->Call("XResumeFromTutorial");
        _tutorialLeft = true;
    }
}

void XAutopilot::Look(const Vector3& pos, float vz, int lanes, const float* laneX, float laneWidth) {
    for (int l = 0; l < lanes; ++l)
        _seen[l] = {};
    _corridor = {};
    _passX = 0.0f;
    const VX_TrafficPooling* pool = VX_TrafficPooling::Instance();
    if (!pool) return;
    constexpr float kOwnHalfLength = 2.4f;
    constexpr float kOwnHalfWidth = 1.0f;
    float bestPass = kInf;
    for (const auto& ref : pool->_trafficCars) {
        const VX_TrafficCar* car = ref.Get();
        // Only what is on the road and in sight: cars not placed yet are not there to see.
        if (!car || !car->isActiveAndEnabled()) continue;
        const pf::GameObject* go = car->gameObject();
        const Vector3 p = go->position();
        const pf::Rigidbody* body = car->rigid.Get();
        const Vector3 carVel = body ? body->velocity() : Vector3::Zero();
        const float dz = p.z - pos.z;
        // Oncoming cars close at the sum of both speeds: they are watched from further away.
        const float range = carVel.z < -1.0f ? 380.0f : 200.0f;
        if (dz < -40.0f || dz > range) continue;
        const pf::BoxCollider* box = car->bodyCollider.Get();
        const Vector3 half = box ? box->bounds().extents : Vector3{1.0f, 1.0f, 2.5f};
        const float aheadGap = dz - half.z - kOwnHalfLength;   // our nose to its tail
        const float behindGap = -dz - half.z - kOwnHalfLength; // its nose to our tail
        const float closing = vz - carVel.z;
        float ttc = kInf;
        if (aheadGap <= 1.0f)
            ttc = 0.0f;
        else if (closing > 0.1f)
            ttc = aheadGap / closing;
        // Beside us, or coming up from behind faster than we go and about to be beside us.
        const bool beside = aheadGap < 3.0f && behindGap < 2.0f;
        const bool closingFromBehind =
            behindGap >= 2.0f && carVel.z > vz && behindGap < 1.8f * (carVel.z - vz) + 3.0f;
        const bool ahead = aheadGap > -1.0f;
        // A blinking signal is where the car is going: it blocks the lane it signals towards too.
        float shift = 0.0f;
        if (car->signalsOn == VX_TrafficCar::SignalsOn::Left) shift = -laneWidth;
        if (car->signalsOn == VX_TrafficCar::SignalsOn::Right) shift = laneWidth;
        const float reach = half.x + 0.5f * laneWidth - 0.3f;
        for (int l = 0; l < lanes; ++l) {
            const float dx = std::fmin(std::fabs(p.x - laneX[l]), std::fabs(p.x + shift - laneX[l]));
            if (dx > reach) continue;
            Seen& s = _seen[l];
            if (beside || closingFromBehind) s.blocked = true;
            if (!ahead) continue;
            if (ttc < s.ttc) s.ttc = ttc;
            if (std::fmax(aheadGap, 0.0f) < s.gap) {
                s.gap = std::fmax(aheadGap, 0.0f);
                s.aheadVz = carVel.z;
            }
        }
        // The corridor: where we will be in a moment, against where it will be.
        const float lateral = std::fabs(p.x - pos.x);
        if (ahead && lateral < half.x + kOwnHalfWidth + 0.4f) {
            _corridor.ttc = std::fmin(_corridor.ttc, ttc);
            if (std::fmax(aheadGap, 0.0f) < _corridor.gap) {
                _corridor.gap = std::fmax(aheadGap, 0.0f);
                _corridor.aheadVz = carVel.z;
            }
        }
        // A car just ahead in the next lane: brushing past it scores a near miss.
        if (lateral > 2.5f && lateral < 4.5f && dz > 0.0f && dz < 30.0f && dz < bestPass && !car->crashed &&
            carVel.z > 0.0f) {
            bestPass = dz;
            _passX = p.x;
        }
    }
}

void XAutopilot::Update() {
    LeaveTutorial();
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
    const bool twoWay = session->mode == Mode::TwoWay;

    const int lanes = std::min(int(pool->lines.size()), kMaxLanes);
    float laneX[kMaxLanes];
    for (int l = 0; l < lanes; ++l)
        laneX[l] = pool->lines[size_t(l)] ? pool->lines[size_t(l)]->position().x : 0.0f;
    const float laneWidth = lanes > 1 ? std::fabs(laneX[1] - laneX[0]) : 3.5f;
    Look(pos, vel.z, lanes, laneX, laneWidth);

    int current = 0;
    for (int l = 1; l < lanes; ++l)
        if (std::fabs(pos.x - laneX[l]) < std::fabs(pos.x - laneX[current])) current = l;
    if (_targetLane < 0 || _targetLane >= lanes) _targetLane = current;

    // How good a lane is: the time to spare in it, capped. In two-way the left half is against the
    // traffic: a place for an overtake with plenty of time to spare and nothing else.
    auto oncoming = [&](int l) { return twoWay && laneX[l] <= 0.0f; };
    // The lane we are in is also reckoned at the cruise: behind a slow car we have slowed down for,
    // the time to spare at its speed is endless, and the lane is still the one to leave. (Bomb
    // mode keeps its own pace, and weaves past at the bomb's limit.)
    const float cruiseVz = kCruiseKmh / 3.6f;
    auto worth = [&](int l) {
        const Seen& s = _seen[l];
        const float atCruise =
            !bomb && l == current && s.gap < kInf ? s.gap / std::fmax(cruiseVz - s.aheadVz, 0.1f) : kInf;
        float w = std::fmin(std::fmin(s.ttc, atCruise), 8.0f) + 0.01f * std::fmin(s.gap, 100.0f);
        // An overtake against the traffic needs time to finish it, more from a low speed, and the
        // brakes do little below 30 km/h.
        const float spare = kmh > 70.0f ? 5.5f : 9.0f;
        if (oncoming(l)) w -= s.ttc > spare && kmh > 30.0f ? 3.0f : 12.0f;
        return w;
    };
    // A lane can be reached when no car is beside us in it or in a lane on the way there.
    auto reachable = [&](int l) {
        for (int k = std::min(l, current); k <= std::max(l, current); ++k) {
            if (k == current) continue;
            if (_seen[k].blocked) return false;
            if (k != l && _seen[k].ttc < 1.5f) return false;
        }
        return true;
    };

    // A change under way into a lane that filled up is called off.
    if (_targetLane != current && _seen[_targetLane].blocked) _targetLane = current;
    _holdLane -= dt;
    const float hereTtc = _seen[_targetLane].ttc;
    if (_holdLane <= 0.0f || hereTtc < 1.5f || (oncoming(_targetLane) && hereTtc < 5.5f)) {
        int best = _targetLane;
        float bestScore = worth(_targetLane) + 0.6f;
        for (int l = std::max(0, current - 2); l <= std::min(lanes - 1, current + 2); ++l) {
            if (l == _targetLane || !reachable(l)) continue;
            const float score = worth(l) - 0.3f * float(std::abs(l - current));
            if (score > bestScore) {
                best = l;
                bestScore = score;
            }
        }
        if (best != _targetLane) {
            _targetLane = best;
            _holdLane = 0.8f;
        }
    }

    // Aim a little off the lane centre towards a car about to be passed, when the way is clear.
    float targetX = laneX[_targetLane];
    if (_passX != 0.0f && _corridor.ttc > 3.0f && _seen[_targetLane].ttc > 3.0f && _targetLane == current &&
        !oncoming(current))
        targetX += (_passX > pos.x ? 1.0f : -1.0f) * 0.6f;

    // Steering: the controls set a heading against the road, so the bot asks for the heading that
    // gives the sideways speed it wants, that speed growing with the distance to the aim and
    // capped harder at speed. A little of the sideways speed still missing is added on top.
    const float along = std::fmax(vel.z, 5.0f);
    const float maxSide = kmh > 150.0f ? 5.0f : 6.5f;
    const float wantSide = pf::Mathf::Clamp(1.8f * (targetX - pos.x), -maxSide, maxSide);
    const float headingDeg = std::atan2(wantSide + 0.4f * (wantSide - vel.x), along) * 57.29578f;
    in.steerInput = pf::Mathf::Clamp(headingDeg / std::fmax(car->steerAngle, 1.0f), -1.0f, 1.0f);

    // Pedals: a wanted speed, from the cruise down to the speed of the car ahead as the gap to it
    // closes (with a margin that grows with speed), held by gas and brake. Oncoming cars are not
    // followed (braking does not open a gap to them) unless there is no way out. In bomb mode
    // stay above the bomb's 80 km/h unless a crash is right ahead, and only just: the bomb heals as
    // fast at 90 as at 150, while every km/h more closes faster on the slow traffic and leaves less
    // time to find a way past it. Nitrous on an open road.
    const Seen& lane = _seen[_targetLane];
    const float threat = std::fmin(_corridor.ttc, lane.ttc);
    const bool open = threat > 7.0f && _corridor.gap > 120.0f;
    const float cruise = bomb ? kBombCruiseKmh : (open ? kOpenRoadKmh : kCruiseKmh);
    float wanted = cruise;
    auto follow = [&](const Seen& s) {
        if (s.gap >= 90.0f || s.aheadVz < 0.0f) return;
        const float margin = 8.0f + kmh * 0.12f;
        wanted = std::fmin(wanted, s.aheadVz * 3.6f + 3.0f * (s.gap - margin));
    };
    follow(_corridor);
    follow(lane);
    // Against the traffic with no way back yet: drop back behind the cars on our own side.
    if (oncoming(current) && lane.ttc < 3.5f) {
        bool wayBack = false;
        for (int l = 0; l < lanes; ++l)
            if (!oncoming(l) && reachable(l) && _seen[l].ttc > 1.5f) wayBack = true;
        // Slow already, the brakes cannot drop us behind: then past the car beside is the way.
        if (!wayBack) wanted = kmh > 45.0f ? std::fmin(wanted, kmh - 40.0f) : cruise;
    }
    if (threat < 1.2f) wanted = std::fmin(wanted, kmh - 30.0f);
    // Every car is slower than the bomb allows: the bot slows for the car ahead only down to the
    // bomb's limit and weaves past, unless a crash is right ahead.
    if (bomb && threat > 1.2f) wanted = std::fmax(wanted, 86.0f);
    wanted = std::fmax(wanted, 0.0f);
    in.throttleInput = pf::Mathf::Clamp01((wanted - kmh) / 8.0f);
    in.brakeInput = pf::Mathf::Clamp01((kmh - wanted) / 12.0f);
    in.handbrakeInput = 0.0f;
    // Only a car with nitrous bought has the button to press.
    in.boostInput = (car->useNOS && threat > 6.0f && kmh > 60.0f && kmh < cruise - 15.0f &&
                     std::fabs(targetX - pos.x) < 0.8f)
                        ? 1.0f
                        : 0.0f;

    // Honk at a slow car ahead in our lane: it may move over.
    Horn(_corridor.gap < 40.0f && _corridor.ttc < 4.0f && _corridor.aheadVz > 0.0f);
}

class BotModule final : public pf::EngineModule {
public:
    explicit BotModule(bool keepRacing) : _keepRacing(keepRacing) {
        VX_PlayerHandler::OnPlayerDied.Add(this, [this](VX_PlayerHandler*, std::array<int, 4>) {
            _restartAt = pf::Time::unscaledTime() + 2.0;
        });
    }
    ~BotModule() override { VX_PlayerHandler::OnPlayerDied.Remove(this); }

    void SceneBuilt(pf::Scene& scene) override {
        _restartAt = -1.0;
        if (!scene.FindObjectOfType<VX_GamePlayHandler>(true)) return;
        scene.CreateObject("Autopilot")->AddComponent<XAutopilot>();
    }
    void EndFrame() override {
        if (!_keepRacing || _restartAt < 0.0 || pf::Time::unscaledTime() < _restartAt) return;
        _restartAt = -1.0;
        if (VX_GamePlayHandler* session = VX_GamePlayHandler::Instance()) session->RestartGame();
    }

private:
    bool _keepRacing;
    double _restartAt = -1.0;
};

} // namespace

void EnableBot(pf::Engine& engine, bool keepRacing) {
    engine.AddModule(std::make_unique<BotModule>(keepRacing));
}

void SetRunSelection(std::optional<int> mode, std::optional<int> car) {
    VX_GamePlayHandler::commandLineMode = mode;
    VX_GamePlayHandler::commandLineCar = car;
}

} // namespace zx
