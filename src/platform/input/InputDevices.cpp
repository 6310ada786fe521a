#include "platform/input/InputDevices.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace pf {

namespace {

// Owns the SDL handles: a pad is closed by RemovePad or Close, the accelerometer by Close.
struct Devices {
    bool open = false;
    std::vector<SDL_GameController*> pads;
    SDL_Sensor* accelerometer = nullptr;
    // OpenAccelerometer is tried again on each Poll while no sensor is open; this keeps the
    // message from repeating every time.
    bool noSensorLogged = false;
};
Devices& D() {
    static Devices d;
    return d;
}

// Window points to drawable pixels: they differ on high-DPI screens.
void ToPixels(Uint32 windowId, int x, int y, float& px, float& py) {
    // The unscaled position stands when the window is unknown or reports a zero size.
    px = float(x);
    py = float(y);
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
        // In a window 1280 points wide with 2560 drawable pixels, x = 100 becomes 200.
        px = float(x) * float(Screen::width()) / float(ww);
        py = float(y) * float(Screen::height()) / float(wh);
    }
}

bool PadButtonFor(Uint8 sdlButton, PadButton& out) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        out = PadButton::South;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = PadButton::East;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = PadButton::West;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = PadButton::North;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = PadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        out = PadButton::Guide;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = PadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        out = PadButton::LeftStick;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        out = PadButton::RightStick;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = PadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = PadButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = PadButton::DpadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = PadButton::DpadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = PadButton::DpadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = PadButton::DpadRight;
        return true;
    default:
        return false;
    }
}

bool PadAxisFor(Uint8 sdlAxis, PadAxis& out) {
    switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        out = PadAxis::LeftX;
        return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
        out = PadAxis::LeftY;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        out = PadAxis::RightX;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        out = PadAxis::RightY;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        out = PadAxis::LeftTrigger;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        out = PadAxis::RightTrigger;
        return true;
    default:
        return false;
    }
}

void AddPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (auto* p : D().pads)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return; // already open
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warn("Input", std::string("Game controller could not be opened: ") + SDL_GetError());
        return;
    }
    D().pads.push_back(pad);
    Log::Info("Input", std::string("Game controller connected: ") +
                           (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
    Input::SetPadConnected(true);
}

// Takes an instance id, unlike AddPad. An id that was never opened is ignored.
void RemovePad(SDL_JoystickID id) {
    auto& pads = D().pads;
    auto it = std::find_if(pads.begin(), pads.end(), [id](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    });
    if (it == pads.end()) return;
    SDL_GameControllerClose(*it);
    pads.erase(it);
    // Input counts as disconnected only when the last pad leaves, which also releases its buttons
    // and centres its axes.
    if (pads.empty()) Input::SetPadConnected(false);
}

// Events from any open pad pass, and they all write to the same pad state in Input.
bool FromOpenPad(SDL_JoystickID id) {
    for (auto* p : D().pads)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return true;
    return false;
}

void OpenAccelerometer() {
    Devices& d = D();
    if (d.accelerometer) return;
    // Tries each accelerometer in turn until one opens, so one that fails does not hide the next.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        d.accelerometer = SDL_SensorOpen(i);
        if (d.accelerometer) return;
    }
    if (!d.noSensorLogged) {
        d.noSensorLogged = true;
        Log::Info("Input", "No accelerometer; Q/E (keypad 4/6) tilt the device instead");
    }
}

} // namespace

void InputDevices::Open() {
    Devices& d = D();
    if (d.open) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
        Log::Warn("Input", std::string("Game controllers and sensors unavailable: ") + SDL_GetError());
    d.open = true;
    // Pads plugged in before start-up also arrive as device-added events; opening them here as
    // well makes the first frame see them. AddPad skips duplicates.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        AddPad(i);
    // A phone or tablet is driven by touch. A desktop's touch screen counts once a finger uses it:
    // a laptop may have one that its player never touches.
    const std::string_view platform = SDL_GetPlatform();
    if (platform == "Android" || platform == "iOS") Input::SetTouchScreen(true);
#ifdef __EMSCRIPTEN__
    // In a browser SDL names no phone: a screen whose main pointer is a finger is one.
    if (EM_ASM_INT({ return window.matchMedia && matchMedia('(pointer: coarse)').matches ? 1 : 0; }))
        Input::SetTouchScreen(true);
#endif
}

void InputDevices::Close() {
    Devices& d = D();
    if (!d.open) return;
    for (auto* p : d.pads)
        SDL_GameControllerClose(p);
    d.pads.clear();
    Input::SetPadConnected(false);
    if (d.accelerometer) SDL_SensorClose(d.accelerometer);
    d.accelerometer = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    d.open = false;
}

void InputDevices::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) return;
        if (const char* name = SDL_GetKeyName(e.key.keysym.sym); name && *name)
            Input::SetKey(name, e.type == SDL_KEYDOWN);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches also arrive as synthesised mouse events; the finger events below carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        float x, y;
        ToPixels(e.button.windowID, e.button.x, e.button.y, x, y);
        Input::SetPointer(-1, x, y, e.type == SDL_MOUSEBUTTONDOWN);
        return;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return;
        float x, y;
        ToPixels(e.motion.windowID, e.motion.x, e.motion.y, x, y);
        Input::SetPointer(-1, x, y, true);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        // A mouse's own synthesised touches (a hint on phones): the mouse events above carry it.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
        Input::SetTouchScreen(true);
        // Finger ids are 64-bit and arbitrary; keep them non-negative so they never meet the mouse's -1.
        int id = int(e.tfinger.fingerId & 0x3fffffff);
        Input::SetPointer(id, e.tfinger.x * float(Screen::width()), e.tfinger.y * float(Screen::height()),
                          e.type != SDL_FINGERUP);
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
        AddPad(e.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        RemovePad(e.cdevice.which);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton b;
        if (FromOpenPad(e.cbutton.which) && PadButtonFor(e.cbutton.button, b))
            Input::SetPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        PadAxis a;
        if (FromOpenPad(e.caxis.which) && PadAxisFor(e.caxis.axis, a))
            Input::SetPadAxis(a, std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
        return;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
                int pw = 0, ph = 0;
                SDL_GL_GetDrawableSize(w, &pw, &ph);
                if (pw > 0 && ph > 0) Screen::SetSize(pw, ph);
            }
        }
        return;
    default:
        return;
    }
}

void InputDevices::Poll() {
    Devices& d = D();
    if (!d.open || !Input::accelerometerEnabled()) return;
#ifdef __EMSCRIPTEN__
    // A browser has no sensor for SDL: the page turns its device-orientation events into the
    // gravity direction in the screen's frame (x right, y up, z out of the screen), in g.
    if (EM_ASM_INT({ return Module.zorvexTilt ? 1 : 0; })) {
        Input::SetAcceleration(Vector3{float(EM_ASM_DOUBLE({ return Module.zorvexTilt[0]; })),
                                       float(EM_ASM_DOUBLE({ return Module.zorvexTilt[1]; })),
                                       float(EM_ASM_DOUBLE({ return Module.zorvexTilt[2]; }))});
    }
    return;
#endif
    OpenAccelerometer();
    if (!d.accelerometer) return;
    SDL_SensorUpdate();
    float v[3] = {};
    if (SDL_SensorGetData(d.accelerometer, v, 3) != 0) return;
    // SDL reports m/s² with +z out of the screen when lying flat; the game reads g with -z down.
    Input::SetAcceleration(Vector3{-v[0], -v[1], -v[2]} / SDL_STANDARD_GRAVITY);
}

} // namespace pf
