/*
 * Collects driving input once per frame and hands it to cars as one shared record. PollActions
 * reads keys and pads into a private state and raises the action events; GetInputs polls first,
 * then copies the driving axes from that state or from the on-screen controls. The manager's own
 * headlight handlers are added at the first poll, so they do nothing before it.
 */
#include "vehicle/DRV_InputManager.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_Settings.h"

DRV_Inputs DRV_InputManager::inputs;
DRV_Inputs DRV_InputManager::mobileInputs;
bool DRV_InputManager::gyroUsed = false;
pf::Event<> DRV_InputManager::OnChangeCamera;
pf::Event<> DRV_InputManager::OnLowBeamHeadlights;
pf::Event<bool> DRV_InputManager::OnHighBeamHeadlights;

namespace {
constexpr float kStickDeadZone = 0.15f;

struct ActionState {
    bool polled = false;
    uint64_t frame = 0;
    const pf::Engine* engine = nullptr;
    DRV_Inputs devices; // keys and pads as read this frame
    bool subscribed = false;
    bool hornHeld = false;
};
// One state for the whole program; its address also serves as the owner passed when the handlers
// are added.
ActionState& State() {
    static ActionState s;
    return s;
}

bool AnyKey(std::initializer_list<std::string_view> keys) {
    for (auto k : keys)
        if (pf::Input::GetKey(k)) return true;
    return false;
}
bool AnyKeyDown(std::initializer_list<std::string_view> keys) {
    for (auto k : keys)
        if (pf::Input::GetKeyDown(k)) return true;
    return false;
}
// Rescales what lies beyond the dead zone so the output starts from 0 without a jump: 0.575 gives
// (0.575 - 0.15) / 0.85 = 0.5, and full deflection still gives 1.
float DeadZone(float v) {
    if (std::fabs(v) < kStickDeadZone) return 0.0f;
    return (v - pf::Mathf::Sign(v) * kStickDeadZone) / (1.0f - kStickDeadZone);
}

void ReadDevices(DRV_Inputs& in) {
    using pf::Input;
    using pf::PadAxis;
    using pf::PadButton;
    float throttle = AnyKey({"Up", "W"}) ? 1.0f : 0.0f;
    float brake = AnyKey({"Down", "S"}) ? 1.0f : 0.0f;
    float steer = (AnyKey({"Right", "D"}) ? 1.0f : 0.0f) - (AnyKey({"Left", "A"}) ? 1.0f : 0.0f);
    float handbrake = AnyKey({"Space"}) ? 1.0f : 0.0f;
    float boost = AnyKey({"Left Shift", "Right Shift", "N"}) ? 1.0f : 0.0f;
    if (Input::PadConnected()) {
        // Stick up is negative on SDL's mapping.
        float stickY = DeadZone(Input::GetPadAxis(PadAxis::LeftY));
        // Throttle and brake take the strongest device, so a released trigger cannot cancel a held
        // key.
        throttle = std::fmax(throttle, std::fmax(Input::GetPadAxis(PadAxis::RightTrigger), -stickY));
        brake = std::fmax(brake, std::fmax(Input::GetPadAxis(PadAxis::LeftTrigger), stickY));
        // Steering sources add up instead and are clamped below: the right key with the stick half
        // left gives 0.5.
        steer += DeadZone(Input::GetPadAxis(PadAxis::LeftX));
        if (Input::GetPadButton(PadButton::DpadLeft)) steer -= 1.0f;
        if (Input::GetPadButton(PadButton::DpadRight)) steer += 1.0f;
        if (Input::GetPadButton(PadButton::West)) handbrake = 1.0f;
        if (Input::GetPadButton(PadButton::South)) boost = 1.0f;
    }
    in.throttleInput = pf::Mathf::Clamp01(throttle);
    in.brakeInput = pf::Mathf::Clamp01(brake);
    in.steerInput = pf::Mathf::Clamp(steer, -1.0f, 1.0f);
    in.handbrakeInput = handbrake;
    in.boostInput = boost;
}

// The manager's own handlers of its actions: they act on the player's car.
void SubscribeHandlers() {
    DRV_InputManager::OnLowBeamHeadlights.Add(&State(), [] {
        if (auto* car = DRV_SceneManager::ActivePlayer())
            car->lowBeamHeadLightsOn = !car->lowBeamHeadLightsOn;
    });
    DRV_InputManager::OnHighBeamHeadlights.Add(&State(), [](bool on) {
        if (auto* car = DRV_SceneManager::ActivePlayer()) car->highBeamHeadLightsOn = on;
    });
}
} // namespace

void DRV_InputManager::PollActions() {
    ActionState& s = State();
    if (!pf::Engine::Exists()) return;
    const pf::Engine* engine = &pf::Engine::Get();
    uint64_t frame = pf::Time::frameCount();
    // The engine is compared as well, since a new engine may reach the same frame number as the
    // old one.
    if (s.polled && s.frame == frame && s.engine == engine) return;
    // Marked as polled before any event is raised, so a handler that calls GetInputs returns here
    // early instead of raising the events again.
    s.polled = true;
    s.frame = frame;
    s.engine = engine;
    // Subscribing twice would toggle the low beam twice per press, leaving it unchanged.
    if (!s.subscribed) {
        SubscribeHandlers();
        s.subscribed = true;
    }

    ReadDevices(s.devices);

    using pf::Input;
    using pf::PadButton;
    bool pad = Input::PadConnected();
    if (AnyKeyDown({"C"}) || (pad && Input::GetPadButtonDown(PadButton::North))) OnChangeCamera.Raise();
    if (AnyKeyDown({"L"}) || (pad && Input::GetPadButtonDown(PadButton::LeftShoulder)))
        OnLowBeamHeadlights.Raise();
    // The high beam is the horn: on while held, from the key or the pad.
    bool horn = AnyKey({"H"}) || (pad && Input::GetPadButton(PadButton::RightShoulder));
    // Raises only on a change, so a held horn gives one start and one end; losing the pad while
    // its button is down also ends it.
    if (horn != s.hornHeld) {
        s.hornHeld = horn;
        OnHighBeamHeadlights.Raise(horn);
    }
}

// Polls even when the on-screen controls are enabled, so key and pad events still fire. The
// returned reference is the shared record, which the next call overwrites.
const DRV_Inputs& DRV_InputManager::GetInputs() {
    PollActions();
    // Only the driving axes come across: the rest of the record keeps what was written to it.
    const DRV_Inputs& from =
        DRV_Settings::Instance()->mobileControllerEnabled ? mobileInputs : State().devices;
    inputs.throttleInput = from.throttleInput;
    inputs.brakeInput = from.brakeInput;
    inputs.steerInput = from.steerInput;
    inputs.handbrakeInput = from.handbrakeInput;
    inputs.boostInput = from.boostInput;
    return inputs;
}

// Keeps `subscribed`, so the next poll adds no second set of handlers. Clearing `hornHeld` raises
// no event; a horn still held raises its start again at the next poll.
void DRV_InputManager::Reset() {
    ActionState& s = State();
    s.polled = false;
    s.devices = {};
    s.hornHeld = false;
    inputs = {};
    mobileInputs = {};
    gyroUsed = false;
}
