#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Log.h"

namespace pf {

namespace {

// A digital control (key or pad button). Device changes land in the latch between frames; NewFrame
// turns the latch into this frame's state, so a tap shorter than a frame still reads as a press
// and a release.
struct Digital {
    bool target = false;   ///< latest state the device reported
    bool wentDown = false; ///< went down since the last NewFrame
    bool wentUp = false;   ///< went up since the last NewFrame
    bool held = false;
    bool down = false;
    bool up = false;

    void Set(bool on) {
        if (on && !target) wentDown = true;
        if (!on && target) wentUp = true;
        target = on;
    }
    void Advance() {
        down = wentDown;
        up = wentUp;
        held = target;
        wentDown = wentUp = false;
    }
};

struct Key {
    std::string name; ///< lower case
    Digital state;
};

struct PointerChange {
    int id;
    float x, y;
    bool down;
};

// Keyboard stand-in for the accelerometer on desktops: tilting the device left or right.
constexpr const char* kTiltLeftKeys[] = {"q", "keypad 4"};
constexpr const char* kTiltRightKeys[] = {"e", "keypad 6"};
constexpr float kStandInTiltG = 0.5f;
// Lying flat, screen up: gravity along -z.
constexpr Vector3 kRestingAcceleration{0.0f, 0.0f, -1.0f};

struct InputState {
    std::vector<Key> keys;
    Digital pad[int(PadButton::Count)];
    float axes[int(PadAxis::Count)] = {};
    bool padConnected = false;
    Vector3 acceleration = kRestingAcceleration;
    bool deviceAcceleration = false; ///< a sensor (or a test) reports; the stand-in is off
    bool accelerometerOn = false;
    bool touchScreen = false;
    std::vector<Pointer> pointers;
    std::vector<PointerChange> pointerChanges;
    std::unordered_set<std::string> unknownButtons;

    InputState() {
        keys.reserve(64);
        pointers.reserve(16);
        pointerChanges.reserve(64);
    }
};

InputState& S() {
    static InputState s;
    return s;
}

bool SameName(std::string_view lower, std::string_view name) {
    if (lower.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (lower[i] != char(std::tolower(static_cast<unsigned char>(name[i])))) return false;
    return true;
}

Key* FindKey(std::string_view name) {
    for (auto& k : S().keys)
        if (SameName(k.name, name)) return &k;
    return nullptr;
}

Key& KeyFor(std::string_view name) {
    if (Key* k = FindKey(name)) return *k;
    std::string lower(name);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    S().keys.push_back(Key{std::move(lower), {}});
    return S().keys.back();
}

const Digital* KeyState(std::string_view name) {
    const Key* k = FindKey(name);
    return k ? &k->state : nullptr;
}

template <size_t N> bool AnyHeld(const char* const (&names)[N]) {
    for (const char* n : names)
        if (const Digital* d = KeyState(n); d && d->held) return true;
    return false;
}

// Which keys and pad buttons make up a virtual button; false for names we do not know.
struct ButtonMap {
    const char* keys[2];
    PadButton pad;
};
const ButtonMap* FindButton(std::string_view name) {
    static const ButtonMap submit{{"Return", "Keypad Enter"}, PadButton::South};
    static const ButtonMap cancel{{"Escape", nullptr}, PadButton::East};
    if (name == "Submit") return &submit;
    if (name == "Cancel") return &cancel;
    return nullptr;
}

template <class Pred> bool ButtonState(std::string_view name, Pred pred) {
    const ButtonMap* map = FindButton(name);
    if (!map) {
        if (S().unknownButtons.insert(std::string(name)).second)
            Log::Warn("Input", "Unknown virtual button \"" + std::string(name) + "\"");
        return false;
    }
    for (const char* k : map->keys)
        if (k)
            if (const Digital* d = KeyState(k); d && pred(*d)) return true;
    return pred(S().pad[int(map->pad)]);
}

void ApplyPointerChange(const PointerChange& c) {
    auto& ps = S().pointers;
    auto it = std::find_if(ps.begin(), ps.end(), [&](const Pointer& p) { return p.id == c.id; });
    if (c.down) {
        if (it == ps.end()) {
            ps.push_back(Pointer{c.id, c.x, c.y, true, true, false});
            return;
        }
        if (!it->down) it->pressed = true; // up and down again within one frame
        it->down = true;
        it->x = c.x;
        it->y = c.y;
    } else if (it != ps.end() && it->down) {
        it->down = false;
        it->released = true;
        it->x = c.x;
        it->y = c.y;
    }
    // A move of an unpressed pointer (mouse hover) is of no interest to the game.
}

} // namespace

bool Input::GetKey(std::string_view keyName) {
    const Digital* d = KeyState(keyName);
    return d && d->held;
}
bool Input::GetKeyDown(std::string_view keyName) {
    const Digital* d = KeyState(keyName);
    return d && d->down;
}
bool Input::GetKeyUp(std::string_view keyName) {
    const Digital* d = KeyState(keyName);
    return d && d->up;
}

bool Input::GetButtonDown(std::string_view buttonName) {
    return ButtonState(buttonName, [](const Digital& d) { return d.down; });
}
bool Input::GetButton(std::string_view buttonName) {
    return ButtonState(buttonName, [](const Digital& d) { return d.held; });
}

bool Input::PadConnected() {
    return S().padConnected;
}

bool Input::touchScreen() {
    return S().touchScreen;
}

void Input::SetTouchScreen(bool present) {
    S().touchScreen = present;
}

bool Input::GetPadButton(PadButton b) {
    int i = int(b);
    return i >= 0 && i < int(PadButton::Count) && S().pad[i].held;
}
bool Input::GetPadButtonDown(PadButton b) {
    int i = int(b);
    return i >= 0 && i < int(PadButton::Count) && S().pad[i].down;
}
float Input::GetPadAxis(PadAxis a) {
    int i = int(a);
    if (i < 0 || i >= int(PadAxis::Count)) return 0.0f;
    return S().axes[i];
}

Vector3 Input::acceleration() {
    return S().accelerometerOn ? S().acceleration : kRestingAcceleration;
}
void Input::SetAccelerometerEnabled(bool on) {
    S().accelerometerOn = on;
}
bool Input::accelerometerEnabled() {
    return S().accelerometerOn;
}

int Input::pointerCount() {
    return int(S().pointers.size());
}
const Pointer& Input::GetPointer(int index) {
    static const Pointer none{};
    auto& ps = S().pointers;
    if (index < 0 || index >= int(ps.size())) return none;
    return ps[size_t(index)];
}
void Input::SetPointer(int id, float x, float y, bool down) {
    S().pointerChanges.push_back({id, x, y, down});
}

void Input::SetKey(std::string_view keyName, bool down) {
    if (keyName.empty()) return;
    KeyFor(keyName).state.Set(down);
}
void Input::SetPadButton(PadButton b, bool down) {
    int i = int(b);
    if (i >= 0 && i < int(PadButton::Count)) S().pad[i].Set(down);
}
void Input::SetPadAxis(PadAxis a, float value) {
    int i = int(a);
    if (i < 0 || i >= int(PadAxis::Count)) return;
    bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
    S().axes[i] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}
void Input::SetPadConnected(bool connected) {
    InputState& s = S();
    if (s.padConnected == connected) return;
    s.padConnected = connected;
    if (!connected) {
        // A pad pulled out mid-press must not leave a button or a stick stuck.
        for (auto& d : s.pad)
            d.Set(false);
        for (float& a : s.axes)
            a = 0.0f;
    }
}
void Input::SetAcceleration(const Vector3& g) {
    S().acceleration = g;
    S().deviceAcceleration = true;
}

void Input::NewFrame() {
    InputState& s = S();
    for (auto& k : s.keys)
        k.state.Advance();
    for (auto& d : s.pad)
        d.Advance();

    // Pointers released last frame leave; then this frame's changes apply in the order they came.
    std::erase_if(s.pointers, [](const Pointer& p) { return p.released && !p.down; });
    for (auto& p : s.pointers)
        p.pressed = p.released = false;
    for (const auto& c : s.pointerChanges)
        ApplyPointerChange(c);
    s.pointerChanges.clear();

    if (!s.deviceAcceleration) {
        float tilt = (AnyHeld(kTiltRightKeys) ? kStandInTiltG : 0.0f) -
                     (AnyHeld(kTiltLeftKeys) ? kStandInTiltG : 0.0f);
        s.acceleration = Vector3{tilt, 0.0f, -std::sqrt(1.0f - tilt * tilt)};
    }
}

void Input::Reset() {
    InputState& s = S();
    s.keys.clear();
    for (auto& d : s.pad)
        d = Digital{};
    for (float& a : s.axes)
        a = 0.0f;
    s.padConnected = false;
    s.acceleration = kRestingAcceleration;
    s.deviceAcceleration = false;
    s.accelerometerOn = false;
    s.touchScreen = false;
    s.pointers.clear();
    s.pointerChanges.clear();
}

} // namespace pf
