#include "world/VX_TrafficCar.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneSingleton.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "session/VX_CreateAudioSource.h"
#include "session/VX_GamePlayHandler.h"
#include "session/VX_TrafficLayer.h"
#include "world/VX_TrafficLanes.h"
#include "world/VX_VectorMath.h"

using pf::Mathf::Clamp;
using pf::Mathf::Clamp01;

namespace {
constexpr float kNothingAhead = 50.0f;
// Nearly stopped behind something for this long, a car looks for a way round it.
constexpr float kHeldUpSeconds = 1.5f;
} // namespace

VX_GamePlayHandler* VX_TrafficCar::Handler() {
    // The lookup is repeated only while the reference is empty, so a handler that appears after
    // this car woke is still found.
    if (!VX_GamePlayHandlerInstance) VX_GamePlayHandlerInstance = VX_GamePlayHandler::Instance();
    return VX_GamePlayHandlerInstance.Get();
}

VX_TrafficLanes* VX_TrafficCar::Pool() {
    return pf::SceneSingleton(VX_TrafficPoolingInstance);
}

bool VX_TrafficCar::TwoWay() {
    VX_GamePlayHandler* h = Handler();
    // Without a handler the car behaves as in one-way traffic and may change lanes.
    return h && h->mode == VX_GamePlayHandler::Mode::TwoWay;
}

void VX_TrafficCar::Awake() {
    pf::GameObject* go = gameObject();
    pf::Rigidbody* body = GetComponent<pf::Rigidbody>();
    rigid = body;
    if (body) {
        body->drag = 1.0f;
        body->angularDrag = 4.0f;
        body->maxAngularVelocity = 2.5f;
        body->constraints = pf::kFreezePositionY | pf::kFreezeRotationX | pf::kFreezeRotationZ;
    }
    // Lamps only glow (their housings do the showing); lighting the world per car would cost a
    // light per lamp on every phone.
    for (pf::Light* l : go->GetComponentsInChildren<pf::Light>(true)) {
        l->renderMode = pf::Light::RenderMode::ForceVertex;
        l->cullingMask = 0;
    }
    distance = 50.0f;
    if (!bodyCollider) bodyCollider = GetComponentInChildren<pf::BoxCollider>(true);

    if (pf::BoxCollider* body = bodyCollider.Get()) {
        pf::GameObject* bodyObject = body->gameObject();
        pf::GameObject* tv = go->CreateChild("TriggerVolume");
        tv->SetPositionAndRotation(body->bounds().center, bodyObject->rotation());
        tv->SetLocalScale(bodyObject->localScale());
        pf::BoxCollider* trigger = tv->AddComponent<pf::BoxCollider>();
        trigger->isTrigger = true;
        const pf::Vector3 s = body->size, c = body->center;
        trigger->size = {1.5f * s.x, s.y, 4.0f * s.z};
        trigger->center = {c.x, 0.0f, c.z + 1.5f * s.z};
        triggerCollider = trigger;
    } else {
        pf::Log::Error("VX_TrafficCar", go->name + " has no body box; it cannot look ahead");
    }

    VX_GamePlayHandler* h = Handler();
    headlightsOn = h && h->dayOrNight == VX_GamePlayHandler::DayOrNight::Night;

    if (pf::AudioSource* src = VX_CreateAudioSource::NewAudioSource(go, "Engine Sound", 2.0f, 5.0f, 1.0f,
                                                                    engineSound, true, true, false)) {
        src->pitch = 1.5f;
        engineSoundSource = src;
    }
    _maximumSpeed = maximumSpeed;

    _trafficMask = VX_TrafficLayer::Mask();
    const int trafficLayer = VX_TrafficLayer::Index();
    for (size_t i = 0; i < go->childCount(); ++i)
        go->GetChild(i)->SetLayer(trafficLayer);
    const int volume = pf::Layers::NameToLayer("TrafficCarVolume");
    if (pf::BoxCollider* trigger = triggerCollider.Get()) trigger->gameObject()->SetLayer(volume);
    // The look-ahead boxes meet only the traffic: what else they overlap (the road under them,
    // the barriers' zones, each other) nobody listens to, and each such pair cost a box test
    // every physics step. Set once, for every car.
    if (volume >= 0 && pf::Physics::LayerCollisionMask(volume) != _trafficMask)
        for (int layer = 0; layer < pf::Layers::kCount; ++layer)
            pf::Physics::IgnoreLayerCollision(volume, layer, !(_trafficMask & pf::Layers::Bit(layer)));
}

void VX_TrafficCar::Start() {
    InvokeRepeating("SpeedUp", 4.0f, 4.0f);
    // Random start and period keep the cars from changing lanes in unison.
    const int first = pf::Random::Range(15, 45);
    const int period = pf::Random::Range(15, 45);
    InvokeRepeating("ChangeLines", float(first), float(period));
}

void VX_TrafficCar::Update() {
    // Counts the seconds since the car was last placed; OnCollisionEnter ignores hits until it
    // reaches 0.5.
    spawnProtection += pf::Time::deltaTime();
    Lights();
    Wheels();
}

void VX_TrafficCar::Lights() {
    const float dt = pf::Time::deltaTime();
    signalTimer += dt;
    for (const auto& ref : signalLights) {
        pf::Light* l = ref.Get();
        if (!l) continue;
        const float x = l->gameObject()->localPosition().x;
        const float blink = signalTimer < 0.5f ? 1.0f : 0.0f;
        switch (signalsOn) {
        case SignalsOn::Off:
            l->intensity = 0.0f;
            break;
        case SignalsOn::Left:
            if (x < 0.0f) l->intensity = blink;
            break;
        case SignalsOn::Right:
            if (x > 0.0f) l->intensity = blink;
            break;
        case SignalsOn::All:
            l->intensity = blink;
            break;
        }
        if (signalsOn != SignalsOn::Off && signalTimer >= 1.0f) signalTimer = 0.0f;
    }
    for (const auto& ref : headLights)
        if (pf::Light* l = ref.Get()) l->intensity = headlightsOn ? 1.0f : 0.0f;
    for (const auto& ref : brakeLights)
        if (pf::Light* l = ref.Get()) l->intensity = brakingOn ? 1.0f : (headlightsOn ? 0.6f : 0.0f);
}

void VX_TrafficCar::Wheels() {
    const float dt = pf::Time::deltaTime();
    for (const auto& ref : wheelModels) {
        wheelRotation += desiredSpeed * 20.0f * dt;
        // Whole turns change nothing on screen; dropping them keeps the angle precise in long runs.
        // A step of a frame is a few degrees: past 360 it is one turn, taken off exactly as fmod does.
        if (wheelRotation >= 360.0f)
            wheelRotation =
                wheelRotation < 720.0f ? wheelRotation - 360.0f : std::fmod(wheelRotation, 360.0f);
        if (pf::GameObject* w = ref.Get())
            w->SetLocalRotation(pf::Quaternion::Euler(wheelRotation, 0.0f, 0.0f));
    }
}

float VX_TrafficCar::HalfLength() const {
    const pf::BoxCollider* box = bodyCollider.Get();
    return box ? box->bounds().extents.z : 2.25f;
}

void VX_TrafficCar::FixedUpdate() {
    const float dt = pf::Time::deltaTime();
    pf::GameObject* go = gameObject();
    if (crashed)
        desiredSpeed = pf::Mathf::Lerp(desiredSpeed, 0.0f, Clamp01(dt));
    else
        desiredSpeed = Clamp(maximumSpeed * Clamp01((distance - 10.0f) / 50.0f), 0.0f, maximumSpeed);
    brakingOn = distance < kNothingAhead;
    const bool held = !crashed && distance < kNothingAhead && desiredSpeed < 0.2f * maximumSpeed;
    _heldUp = held ? _heldUp + dt : 0.0f;
    // The gap is measured afresh every step (the trigger reports follow this callback): a car that
    // has pulled away or left the lane no longer holds this one back.
    distance = kNothingAhead;
    _nearestAhead = kNoneSeen;

    const bool twoWay = TwoWay();
    pf::Rigidbody* body = rigid.Get();
    pf::Quaternion heading = go->rotation();
    if (!crashed && !twoWay) {
        heading = pf::Quaternion::Lerp(heading, steeringAngle, Clamp01(3.0f * dt));
        // Turned through the body, in this step: turning the transform instead made physics take
        // every car on a one-way road over as a teleport each step, its boxes worked out twice.
        if (body)
            body->MoveRotation(heading);
        else
            go->SetRotation(heading);
    }

    if (body) {
        body->SetVelocity(VX_VectorMath::Slerp(body->velocity(),
                                               heading * pf::Vector3::Forward() * desiredSpeed, 3.0f * dt));
        body->SetAngularVelocity(
            VX_VectorMath::Slerp(body->angularVelocity(), pf::Vector3::Zero(), 10.0f * dt));
    }

    if (crashed || twoWay) return;
    currentLine = Clamp(currentLine, 0, 3);
    VX_TrafficLanes* pool = Pool();
    // Held up behind a slow or stopped car: round it, on whichever side is free.
    if (changingLines == ChangingLines::Straight && _heldUp > kHeldUpSeconds && pool) {
        _heldUp = 0.0f;
        if (currentLine > 0 && !pool->LaneTaken(*this, currentLine - 1))
            changingLines = ChangingLines::Left;
        else if (currentLine < 3 && !pool->LaneTaken(*this, currentLine + 1))
            changingLines = ChangingLines::Right;
    }
    switch (changingLines) {
    case ChangingLines::Straight:
        steeringAngle = pf::Quaternion::Identity();
        _backingOut = false;
        break;
    case ChangingLines::Right:
    case ChangingLines::Left:
        Steer(changingLines, pool);
        break;
    }
}

void VX_TrafficCar::Steer(ChangingLines side, VX_TrafficLanes* pool) {
    const bool right = side == ChangingLines::Right;
    const int step = right ? 1 : -1;
    if (right ? currentLine >= 3 : currentLine <= 0) {
        changingLines = ChangingLines::Straight;
        _backingOut = false;
        return;
    }
    const pf::GameObject* lane = pool ? pool->Lane(currentLine + step) : nullptr;
    if (!lane) return;
    const float x = gameObject()->position().x;
    const float targetX = lane->position().x;
    if (right ? x >= targetX - 0.5f : x <= targetX + 0.5f) {
        signalsOn = SignalsOn::Off;
        currentLine += step;
        changingLines = ChangingLines::Straight;
        _backingOut = false;
        return;
    }
    // Never into the side of a car in the target lane: not started while the car is still in its
    // own lane, and turned back to it once it has begun to drift over.
    if (!_backingOut && pool->LaneTaken(*this, currentLine + step)) {
        const pf::GameObject* own = pool->Lane(currentLine);
        if (!own || std::fabs(x - own->position().x) <= 0.5f) {
            changingLines = ChangingLines::Straight;
            signalsOn = SignalsOn::Off;
            steeringAngle = pf::Quaternion::Identity();
        } else {
            currentLine += step;
            changingLines = right ? ChangingLines::Left : ChangingLines::Right;
            _backingOut = true;
            steeringAngle = pf::Quaternion::Euler(0.0f, right ? -5.0f : 5.0f, 0.0f);
            signalsOn = right ? SignalsOn::Left : SignalsOn::Right;
        }
        return;
    }
    steeringAngle = pf::Quaternion::Euler(0.0f, right ? 5.0f : -5.0f, 0.0f);
    signalsOn = right ? SignalsOn::Right : SignalsOn::Left;
}

// Only files a request, which FixedUpdate carries out; a change already under way is not replaced.
void VX_TrafficCar::ChangeLines() {
    if (changingLines != ChangingLines::Straight) return;
    changingLines = pf::Random::Range(0, 2) == 0 ? ChangingLines::Left : ChangingLines::Right;
}

void VX_TrafficCar::SpeedUp() {
    distance = kNothingAhead;
    _nearestAhead = kNoneSeen;
}

void VX_TrafficCar::OnTriggerStay(pf::Collider& other) {
    if (other.isTrigger) return;
    pf::GameObject* otherObject = other.gameObject();
    if (!otherObject) return;
    // The look-ahead box starts at the car's own rear face; the car must not brake for itself.
    // (Not by top object: every pooled car hangs under the one traffic container.)
    for (const pf::GameObject* g = otherObject; g; g = g->parent())
        if (g == gameObject()) return;
    if ((1u << unsigned(otherObject->layer())) != _trafficMask) return;
    // Only what is ahead on this car's own way counts: a car beside or behind, or one coming the
    // other way, is no reason to brake, and two cars that drifted into each other's boxes would
    // otherwise hold each other still.
    const pf::Vector3 forward = gameObject()->forward();
    const pf::Vector3 toOther = otherObject->position() - gameObject()->position();
    if (pf::Vector3::Dot(toOther, forward) <= 0.0f) return;
    if (pf::Vector3::Dot(otherObject->forward(), forward) <= 0.0f) return;
    // The nearest car ahead holds it back, whichever is reported last.
    _nearestAhead = std::fmin(_nearestAhead, toOther.Magnitude());
    distance = _nearestAhead;
}

void VX_TrafficCar::OnCollisionEnter(const pf::Collision& collision) {
    (void)collision;
    // The first hit counts once, and contacts right after placement are ignored so that an overlap
    // there does not wreck the car.
    if (crashed || spawnProtection < 0.5f) return;
    crashed = true;
    signalsOn = SignalsOn::All;
}

void VX_TrafficCar::OnReAligned() {
    crashed = false;
    spawnProtection = 0.0f;
    if (pf::Rigidbody* body = rigid.Get()) {
        body->SetVelocity(pf::Vector3::Zero());
        body->SetAngularVelocity(pf::Vector3::Zero());
    }
    signalsOn = SignalsOn::Off;
    changingLines = ChangingLines::Straight;
    _backingOut = false;
    _heldUp = 0.0f;
    maximumSpeed = pf::Random::Range(_maximumSpeed, 1.5f * _maximumSpeed);
    distance = kNothingAhead;
    _nearestAhead = kNoneSeen;
}

bool VX_TrafficCar::Call(std::string_view operation) {
    if (operation == "SpeedUp")
        SpeedUp();
    else if (operation == "ChangeLines")
        ChangeLines();
    else if (operation == "OnReAligned")
        OnReAligned();
    else
        return false;
    return true;
}

void VX_TrafficCar::Reflect(pf::Reflector& r) {
    r.Field("VX_GamePlayHandlerInstance", VX_GamePlayHandlerInstance);
    r.Field("VX_TrafficPoolingInstance", VX_TrafficPoolingInstance);
    r.Field("rigid", rigid);
    r.Field("crashed", crashed);
    r.Field("bodyCollider", bodyCollider);
    r.Field("triggerCollider", triggerCollider);
    r.Field("changingLines", changingLines);
    r.Field("currentLine", currentLine);
    r.Field("maximumSpeed", maximumSpeed);
    r.Field("_maximumSpeed", _maximumSpeed);
    r.Field("desiredSpeed", desiredSpeed);
    r.Field("distance", distance);
    r.Field("steeringAngle", steeringAngle);
    r.Field("wheelModels", wheelModels);
    r.Field("wheelRotation", wheelRotation);
    r.Field("headLights", headLights);
    r.Field("brakeLights", brakeLights);
    r.Field("signalLights", signalLights);
    r.Field("headlightsOn", headlightsOn);
    r.Field("brakingOn", brakingOn);
    r.Field("signalsOn", signalsOn);
    r.Field("signalTimer", signalTimer);
    r.Field("spawnProtection", spawnProtection);
    r.Field("engineSoundSource", engineSoundSource);
}
