/*
 * Turns what the player's car does during a race into score, timers and coins, and ends the run
 * once. Awake caches the body, controller, settings and traffic mask that the later callbacks
 * read. Update measures driving, clock and bomb per frame, while FixedUpdate casts the rays that
 * find near misses; both stop when Scoring turns false. A hard traffic hit, an expired clock or a
 * spent bomb leads to GameOver, which latches `gameOver`, pays the coins and raises OnPlayerDied.
 * Near misses and Update share `combo` and `comboTime`, so a chain grows in the physics step and
 * expires in the frame step.
 */
#include "session/VX_PlayerHandler.h"

#include <cmath>
#include <cstring>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/Prefs.h"
#include "session/VX_API.h"
#include "session/VX_CreateAudioSource.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_OriginShift.h"
#include "session/VX_TrafficLayer.h"
#include "session/VX_VelodashProperties.h"
#include "vehicle/DRV_CarControllerV3.h"

// The events are static, shared by all player cars, so each one passes the handler that raised it.
pf::Event<VX_PlayerHandler*> VX_PlayerHandler::OnPlayerSpawned;
pf::Event<VX_PlayerHandler*, int, int> VX_PlayerHandler::OnNearMiss;
pf::Event<VX_PlayerHandler*, std::array<int, 4>> VX_PlayerHandler::OnPlayerDied;

namespace {

using Mode = VX_GamePlayHandler::Mode;

// Writes one float field of a component by its reflected name; the upgrade components belong to
// the garage code, and this is how their ceilings are handed over without knowing their types.
class FloatFieldSetter final : public pf::Reflector {
public:
    // Keeps the name pointer without copying the text, so the string must outlive the setter. The
    // literals in Awake do.
    FloatFieldSetter(const char* name, float value) : _name(name), _value(value) {}
    void Visit(const char* name, float& v) override {
        // Compares the text, not the pointer; a field with another name keeps its value.
        if (std::strcmp(name, _name) == 0) v = _value;
    }

private:
    const char* _name;
    float _value;
};

// Depth-first search that tests the object before its children and returns the first match,
// whether or not it is active.
pf::Component* FindByTypeName(pf::GameObject& go, std::string_view type) {
    if (pf::Component* c = go.GetComponentByName(type)) return c;
    for (size_t i = 0; i < go.childCount(); ++i)
        if (pf::Component* c = FindByTypeName(*go.GetChild(i), type)) return c;
    return nullptr;
}

// A car carries every siren model it can be fitted with, all but the fitted one hidden.
bool HasShownComponent(const pf::GameObject& go, std::string_view type) {
    // A hidden object ends the search of its whole branch, which is how the unfitted models are
    // skipped.
    if (!go.activeInHierarchy()) return false;
    if (const pf::Component* c = go.GetComponentByName(type))
        if (c->isActiveAndEnabled()) return true;
    for (size_t i = 0; i < go.childCount(); ++i)
        if (HasShownComponent(*go.GetChild(i), type)) return true;
    return false;
}

// Lets callers read settings without a null test. With the zeroed fallback the coin multipliers
// are 0 too, so such a run pays nothing.
const VX_VelodashProperties& Props(const VX_VelodashProperties* p) {
    static const VX_VelodashProperties kNone{}; // every threshold 0 when the asset is missing
    return p ? *p : kNone;
}

} // namespace

bool VX_PlayerHandler::gameStarted() const {
    const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance();
    return h && h->gameStarted;
}

// Shared gate of Update and FixedUpdate: false before the countdown ends, after the run ends and
// in a scene without a session handler.
bool VX_PlayerHandler::Scoring() const {
    return VX_GamePlayHandler::Instance() && !gameOver && gameStarted();
}

// Pays 100 until chain / 1.5 reaches 1, then grows with the chain up to 20 times that. A chain of
// 1 gives 100, 2 gives about 133, 3 gives 200, and 30 or more gives 2000.
float VX_PlayerHandler::NearMissPoints(int chain) {
    const float v = float(chain) / 1.5f;
    return v >= 1.0f ? 100.0f * std::fmin(v, 20.0f) : 100.0f;
}

void VX_PlayerHandler::Awake() {
    _props = VX_VelodashProperties::Instance();
    _trafficMask = VX_TrafficLayer::Mask();
    carController = GetComponent<DRV_CarControllerV3>();
    pf::Rigidbody* body = GetComponent<pf::Rigidbody>();
    rigid = body;
    if (body) {
        body->drag = 0.0f;
        body->angularDrag = 0.1f;
    }
    const struct {
        const char* type;
        const char* field;
        float value;
    } ceilings[] = {{"VX_VehicleUpgrade_Engine", "maxEngine", maxEngineTorque},
                    {"VX_VehicleUpgrade_Brake", "maxBrake", maxBrakeTorque},
                    {"VX_VehicleUpgrade_Handling", "maxHandling", maxHandlingStrength},
                    {"VX_VehicleUpgrade_Speed", "maxSpeed", maxSpeed}};
    // An upgrade component may sit anywhere in the car's hierarchy; a car without one simply skips
    // that ceiling.
    for (const auto& c : ceilings)
        if (pf::Component* upgrade = FindByTypeName(*gameObject(), c.type)) {
            FloatFieldSetter set(c.field, c.value);
            upgrade->Reflect(set);
        }
}

// Listeners of OnPlayerSpawned run first, before this call has started the engine, made the horn
// or corrected the height.
void VX_PlayerHandler::OnEnable() {
    OnPlayerSpawned.Raise(this);
    DRV_CarControllerV3* car = carController.Get();
    if (car && !car->engineRunning) car->StartEngine();
    const VX_VelodashProperties* props = _props;
    hornSource =
        VX_CreateAudioSource::NewAudioSource(gameObject(), "Horn", 10.0f, 100.0f, 1.0f,
                                             props ? props->hornClip.get() : nullptr, true, false, false);
    CheckGroundGap();
    // Distance is what the car drove: the floating origin's jump back is not driving.
    VX_OriginShift::OnShifted.Add(this, [this](pf::Vector3 shift) { previousPosition += shift; });
}

// The shift handler captures `this`, so it must not stay registered once the component is
// disabled.
void VX_PlayerHandler::OnDisable() {
    VX_OriginShift::OnShifted.Remove(this);
}

// Stacks the ground height, wheel radius, pivot-to-wheel height and half the suspension travel.
// With ground at 0, radius 0.35, a pivot 0.1 from the wheel centre and travel 0.2, the car is
// placed at y = 0.55. Without a wheel, or ground within 10 m below it, the height stays as it is.
void VX_PlayerHandler::CheckGroundGap() {
    const pf::WheelCollider* wheel = GetComponentInChildren<pf::WheelCollider>(true);
    if (!wheel) return;
    pf::GameObject* go = gameObject();
    const pf::Vector3 wheelPos = wheel->gameObject()->position();
    pf::RaycastHit hit;
    if (!pf::Physics::Raycast(wheelPos, pf::Vector3::Down(), hit, 10.0f)) return;
    pf::Vector3 p = go->position();
    p.y = hit.point.y + wheel->radius + std::fabs(p.y - wheelPos.y) + wheel->suspensionDistance / 2.0f;
    go->SetPosition(p);
}

void VX_PlayerHandler::Update() {
    if (!Scoring()) return;
    const VX_GamePlayHandler* handler = VX_GamePlayHandler::Instance();
    const VX_VelodashProperties& props = Props(_props);
    const DRV_CarControllerV3* car = carController.Get();
    const float dt = pf::Time::deltaTime();
    const pf::Vector3 pos = gameObject()->position();

    speed = car ? car->speed : 0.0f;
    raceSeconds += dt;
    // The first scoring frame only takes the start point: the car did not drive from the origin.
    if (_scoringStarted) distance += (pos - previousPosition).Magnitude() / 1000.0f;
    previousPosition = pos;
    _scoringStarted = true;

    // The rate follows speed: 100 km/h held for one second adds 5 points.
    if (speed >= float(props._minimumSpeedForGainScore)) score += speed * dt * 0.05f;
    // Dropping below the threshold clears the current stretch but keeps the run total, which
    // GameOver pays from.
    if (speed < float(props._minimumSpeedForHighSpeed)) {
        highSpeedCurrent = 0.0f;
    } else {
        highSpeedCurrent += dt;
        highSpeedTotal += dt;
    }
    // Driving against traffic counts from half the overspeed threshold, at x of 0 or less, in
    // two-way mode. With a threshold of 100, 50 km/h is enough.
    if (speed >= 0.5f * float(props._minimumSpeedForHighSpeed) && pos.x <= 0.0f &&
        handler->mode == Mode::TwoWay) {
        opposideDirectionCurrent += dt;
        opposideDirectionTotal += dt;
    } else {
        opposideDirectionCurrent = 0.0f;
    }
    // Clamped to 0 so the clock never shows a negative time. GameOver sets `gameOver` here, which
    // also skips the CheckStatus call at the end of this frame.
    if (handler->mode == Mode::TimeAttack) {
        timeLeft -= dt;
        if (timeLeft < 0.0f) {
            timeLeft = 0.0f;
            GameOver(EndCause::Clock);
        }
    }
    comboTime += dt;
    if (handler->mode == Mode::Bomb && !gameOver) {
        // The first frame above 80 km/h arms the bomb without changing its health. From then on it
        // gains 5 per second above 80 and loses 10 per second at 80 or below, so full health lasts
        // 10 seconds of slow driving.
        if (speed > 80.0f) {
            if (!bombTriggered)
                bombTriggered = true;
            else
                bombHealth += 5.0f * dt;
        } else if (bombTriggered) {
            bombHealth -= 10.0f * dt;
        }
        // Also catches health that a collision took below zero since the last frame. The other
        // branch caps it at 100 and handles exactly 0.
        if (bombHealth < 0.0f) {
            bombHealth = 0.0f;
            Explode();
        } else {
            bombHealth = std::fmin(bombHealth, 100.0f);
            if (bombHealth <= 0.0f) Explode();
        }
    }
    // The chain breaks after 2 seconds without a near miss; `maxCombo` keeps the longest.
    if (comboTime >= 2.0f) combo = 0;
    if (!gameOver) CheckStatus(); // a finished car stays where the run ended
}

// Freezes the body before ending the run, so the car stays where the effect was spawned. Without
// an effect template the run still ends.
void VX_PlayerHandler::Explode() {
    pf::GameObject* go = gameObject();
    if (pf::GameObject* effect = Props(_props).ExplosionEffectTemplate())
        pf::Instantiate(*effect, go->position(), go->rotation());
    if (pf::Rigidbody* body = rigid.Get()) body->isKinematic = true;
    GameOver(EndCause::Bomb);
}

// Does nothing for a kinematic body, the state a crash or explosion leaves. A car at (12, 0, 300)
// is too far sideways and goes to (0, 2, 310), facing forward.
void VX_PlayerHandler::CheckStatus() {
    pf::Rigidbody* body = rigid.Get();
    if ((body && body->isKinematic) || !gameStarted()) return;
    pf::GameObject* go = gameObject();
    const pf::Vector3 p = go->position();
    if (speed < 5.0f || std::fabs(p.x) > 10.0f || std::fabs(p.y) > 10.0f) {
        const pf::Vector3 to{0.0f, 2.0f, p.z + 10.0f};
        go->SetPositionAndRotation(to, pf::Quaternion::Identity());
        if (body) {
            // The body gets the same pose as the object and loses its spin. It restarts at 20 m/s,
            // or 72 km/h, well above the 5 km/h limit that triggers a reset.
            body->SetPosition(to);
            body->SetRotation(pf::Quaternion::Identity());
            body->SetAngularVelocity(pf::Vector3::Zero());
            body->SetVelocity({0.0f, 0.0f, 20.0f});
        }
    }
}

void VX_PlayerHandler::FixedUpdate() {
    if (!Scoring()) return;
    CheckNearMiss(pf::Time::deltaTime());
}

// Works over successive steps: a traffic car within 2 m is remembered, and the near miss counts
// when the ray next comes up clear. If another car fills the ray with no gap, the name is replaced
// and both count as one. A pass that ends at or below the speed threshold is forgotten without
// points.
void VX_PlayerHandler::Side(const pf::Vector3& origin, const pf::Vector3& dir,
                            std::optional<std::string>& seen, int side) {
    pf::RaycastHit hit;
    const int mask = int(_trafficMask);
    if (pf::Physics::Raycast(origin, dir, hit, 2.0f, mask) && !hit.isTrigger && hit.gameObject) {
        seen = hit.gameObject->name;
        return;
    }
    if (seen && speed > float(Props(_props)._minimumSpeedForGainScore)) {
        nearMisses += 1;
        combo += 1;
        comboTime = 0.0f;
        if (maxCombo <= combo) maxCombo = combo;
        // `combo` is already raised here, so the first near miss is priced as a chain of 1. A
        // chain of 2 adds 133.33 to the score, but the event carries 133.
        const float points = NearMissPoints(combo);
        score += points;
        OnNearMiss.Raise(this, int(points), side);
    }
    seen.reset();
}

// Casts from the centre-of-mass object when the controller has one, otherwise from the car's own
// position.
void VX_PlayerHandler::CheckNearMiss(float dt) {
    DRV_CarControllerV3* car = carController.Get();
    pf::GameObject* go = gameObject();
    const pf::GameObject* com = car ? car->COM.Get() : nullptr;
    const pf::Vector3 origin = com ? com->position() : go->position();
    const pf::Vector3 right = go->right();
    Side(origin, -right, currentTrafficCarNameLeft, kSideLeft);
    Side(origin, right, currentTrafficCarNameRight, kSideRight);

    // The high beam doubles as the horn request: it asks a traffic car up to 40 m ahead to change
    // lanes and sounds the horn.
    const bool highBeam = car && car->highBeamHeadLightsOn;
    pf::RaycastHit hit;
    if (pf::Physics::Raycast(origin, go->forward(), hit, 40.0f, int(_trafficMask)) && !hit.isTrigger &&
        hit.gameObject && highBeam)
        hit.gameObject->SendMessage("ChangeLines");

    pf::AudioSource* horn = hornSource.Get();
    if (!horn) return;
    // The blend depends on the step length: at 0.02 s it closes half the remaining gap per step.
    // The clamp stops a long step from overshooting.
    horn->volume = pf::Mathf::Lerp(horn->volume, highBeam ? 1.0f : 0.0f, pf::Mathf::Clamp01(dt * 25.0f));
    if (highBeam) {
        // Once the siren is fitted, the clip comparison fails first and spares the hierarchy
        // search on later steps.
        if (_props && horn->clip != _siren && HasShownComponent(*go, "VX_VehicleUpgrade_Siren"))
            horn->clip = _siren = _props->sirenAudioClip.get();
        if (!horn->isPlaying()) horn->Play();
    } else {
        horn->Stop();
    }
}

void VX_PlayerHandler::OnCollisionEnter(const pf::Collision& collision) {
    if (!VX_GamePlayHandler::Instance() || gameOver) return;
    // Strength is the impulse divided by 1000, the scale the game-over threshold is compared in.
    const float strength = collision.impulse.Magnitude() / 1000.0f;
    if (strength < float(Props(_props)._minimumCollisionForGameOver)) return;
    // A hard hit on anything breaks the chain; what follows needs a hit on the traffic layer.
    combo = 0;
    if (!collision.gameObject || pf::Layers::Bit(collision.gameObject->layer()) != _trafficMask) return;
    if (VX_GamePlayHandler::Instance()->mode == Mode::Bomb) {
        // A hit of strength 10 costs 30 health. The explosion itself is left to the next Update,
        // which checks the health.
        bombHealth -= 3.0f * strength;
        return;
    }
    if (pf::Rigidbody* body = rigid.Get()) body->isKinematic = true;
    GameOver(EndCause::Crash);
}

// The latch is set before anything else, so a second cause, or a listener calling back in, returns
// at once and coins are paid once.
void VX_PlayerHandler::GameOver(EndCause cause) {
    if (gameOver) return;
    gameOver = true;
    endCause = cause;
    if (DRV_CarControllerV3* car = carController.Get()) {
        car->canControl = false;
        car->engineRunning = false;
    }
    const VX_VelodashProperties& p = Props(_props);
    // Fractions are dropped per category: 2.5 km at a multiplier of 15 pays 37. Near misses are
    // multiplied as double, so the product cannot overflow an int.
    paidScores = {
        pf::Mathf::SaturatingInt(std::floor(distance * float(p._totalDistanceMoneyMP))),
        pf::Mathf::SaturatingInt(double(nearMisses) * p._totalNearMissMoneyMP),
        pf::Mathf::SaturatingInt(std::floor(highSpeedTotal * float(p._totalOverspeedMoneyMP))),
        pf::Mathf::SaturatingInt(std::floor(opposideDirectionTotal * float(p._totalOppositeDirectionMP)))};
    {
        // The run's coins and its mode's record are one write: a crash or a quit at any moment
        // keeps all of them or none, never some categories paid and others not.
        pf::PrefsBatch batch;
        for (int coins : paidScores)
            VX_API::AddCurrency(coins);
        // A mode whose key is empty stores no record.
        if (const VX_GamePlayHandler* h = VX_GamePlayHandler::Instance())
            if (const char* key = VX_API::BestScoreKey(int(h->mode)); *key)
                pf::Prefs::SetInt(key, pf::Mathf::SaturatingInt(score)); // the latest run, higher or lower
    }
    // Raised after the batch has closed and with `endCause` and `paidScores` set, so listeners can
    // read the finished result.
    OnPlayerDied.Raise(this, paidScores);
}

// These strings are what a Reflector matches on, as FloatFieldSetter does, so renaming one breaks
// lookups by the old name.
void VX_PlayerHandler::Reflect(pf::Reflector& r) {
    r.Field("carController", carController);
    r.Field("rigid", rigid);
    r.Field("maxEngineTorque", maxEngineTorque);
    r.Field("maxBrakeTorque", maxBrakeTorque);
    r.Field("maxHandlingStrength", maxHandlingStrength);
    r.Field("maxSpeed", maxSpeed);
    r.Field("gameOver", gameOver);
    r.Field("score", score);
    r.Field("timeLeft", timeLeft);
    r.Field("combo", combo);
    r.Field("maxCombo", maxCombo);
    r.Field("speed", speed);
    r.Field("distance", distance);
    r.Field("raceSeconds", raceSeconds);
    r.Field("highSpeedCurrent", highSpeedCurrent);
    r.Field("highSpeedTotal", highSpeedTotal);
    r.Field("opposideDirectionCurrent", opposideDirectionCurrent);
    r.Field("opposideDirectionTotal", opposideDirectionTotal);
    r.Field("previousPosition", previousPosition);
    r.Field("nearMisses", nearMisses);
    r.Field("comboTime", comboTime);
    r.Field("bombTriggered", bombTriggered);
    r.Field("bombHealth", bombHealth);
    r.Field("hornSource", hornSource);
}
