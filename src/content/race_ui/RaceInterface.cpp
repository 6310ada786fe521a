/*
 * Builds the whole race screen as one tree of UI objects under a single canvas: driving display,
 * touch controls, tutorial, pause menu, options and results. Each builder makes one part and
 * stores pointers to its texts, buttons and panels in components that run the screen later; apart
 * from the nitrous gauge and small button callbacks, the code here only sets things up. A shared
 * record carries the root and those components from builder to builder. The order of the builders
 * matters, because the results screen takes pointers to panels that earlier builders made.
 */
#include "content/race_ui/RaceInterface.h"

#include <array>
#include <cmath>

#include "content/race_ui/RaceUiKit.h"
#include "frontend/VX_QualitySettingsApplier.h"
#include "frontend/VX_UIButtonSlideAnimation.h"
#include "frontend/VX_UICountAnimation.h"
#include "frontend/VX_UIHorn.h"
#include "frontend/VX_UIKeyEnter.h"
#include "frontend/VX_UIOptionsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "race_ui/VX_UIDynamicScoreDisplayer.h"
#include "race_ui/VX_UIGameOverPanel.h"
#include "race_ui/VX_UIGameplayPanel.h"
#include "race_ui/VX_UIOptionsHandler.h"
#include "race_ui/XControlsHint.h"
#include "race_ui/XCountDownDisplay.h"
#include "race_ui/XHideWhenShown.h"
#include "vehicle/DRV_CarControllerV3.h"
#include "vehicle/DRV_MobileButtons.h"
#include "vehicle/DRV_SceneManager.h"
#include "vehicle/DRV_UIController.h"
#include "vehicle/DRV_UIJoystick.h"
#include "vehicle/DRV_UISteeringWheelController.h"

namespace zx {

using namespace pf;
using namespace raceui;

namespace {

// Anchors are fractions of the parent, with (0, 0) at the bottom left and (1, 1) at the top right.
// The offsets in this code count from the same corner or edge of the child, so a top right anchor
// goes with negative x and y to move inwards.
constexpr Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1}, kCentre{0.5f, 0.5f};
constexpr Vector2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kBottom{0.5f, 0};
constexpr float kMargin = 24.0f;
constexpr float kPedal = 150.0f; // about 1.4 cm on a phone held in landscape

// Where the race screen's buttons sit; the tutorial's highlights are laid over the same spots.
constexpr Vector2 kPausePos{-kMargin, -kMargin}, kCameraPos{-kMargin - 100, -kMargin};
// The brake sits left of the gas pedal: 24 margin, 140 for the pedal's width and a gap of 20 give
// x = -184. If the gas pedal changes size in BuildControls, these numbers must change with it.
constexpr Vector2 kGasPos{-kMargin, kMargin}, kBrakePos{-kMargin - 140 - 20, kMargin};
// Above the gas pedal: 24 margin, 190 for the pedal's height and a gap of 20 put the lower edge at
// 234.
constexpr Vector2 kNosPos{-kMargin, kMargin + 190 + 20};
// With a pedal of 150 the right arrow starts at 24 + 150 + 20 = 194, which leaves 20 between the
// two.
constexpr Vector2 kLeftPos{kMargin, kMargin}, kRightPos{kMargin + kPedal + 20, kMargin};

// A HUD figure on a badge: small caption above, big number, optional unit after it.
Text* Figure(GameObject* badge, const char* id, const char* caption, const char* unitId, const char* unit,
             TextAnchor align, float width) {
    // The caption hangs from the top left corner and the number stands on the bottom left one, so
    // a badge of another height needs no new offsets. Both keep 14 free at each side, hence the 28
    // taken off the width.
    GameObject* cap = Rect(badge, "Caption", {0, 1}, {width - 28, 24}, {14, -8});
    Caption(cap, id, caption, kCaption,
            align == TextAnchor::MiddleRight ? TextAnchor::UpperRight : TextAnchor::UpperLeft, true, kAccent);
    // A unit takes 70 from the number's width: a badge of 270 leaves 172 with a unit and 242
    // without, so a long figure does not run into the letters after it.
    GameObject* val = Rect(badge, "Value", {0, 0}, {width - 28 - (unit ? 70 : 0), 50}, {14, 6});
    Text* t = Label(val, "0", kFigure, TextAnchor::MiddleLeft, true);
    if (unit) {
        GameObject* u = Rect(badge, "Unit", {1, 0}, {66, 40}, {-12, 10});
        Caption(u, unitId, unit, kBody, TextAnchor::MiddleRight, true, kMuted);
    }
    // The caller keeps this text in the gameplay panel, which needs it to change the figure; the
    // caption and unit are not handed out.
    return t;
}

// A flat rounded plate for the driving display. It ignores touches, so a finger on it does not
// count as a press on the interface.
GameObject* Badge(GameObject* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 pos) {
    GameObject* go = Rect(parent, name, anchor, size, pos);
    Framed(go, ImageKind::Rounded, kPanel, 14.0f);
    go->GetComponent<Image>()->raycastTarget = false;
    return go;
}

// Makes a control that is held, not clicked. The Button has no click handler here and serves for
// the colour change under a finger, while the DRV_UIController added last is what the caller
// connects to the car's input. Without `text` no caption is made, and `id` is then unused.
DRV_UIController* Pedal(GameObject* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 pos,
                        ImageKind kind, ImageKind icon, Color tint, const char* id = nullptr,
                        const char* text = nullptr) {
    GameObject* go = Rect(parent, name, anchor, size, pos);
    Image* bg = Framed(go, kind, kControl, 28.0f);
    // Only round pedals get a child named "Edge"; NitrousPedal looks it up by that name.
    if (kind == ImageKind::Circle)
        Shape(Fill(go, "Edge"), ImageKind::Ring, {tint.r, tint.g, tint.b, 0.45f})->raycastTarget = false;
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = bg;
    // Keeps the pedal out of keyboard and pad navigation, so steering keys do not move the focus
    // over the driving controls.
    b->navigable = false;
    b->pressedColor = {2.2f, 2.2f, 2.2f, 1.6f}; // a held pedal lights up
    // Solid stands for "no icon" here. The icon takes half the shorter side, so the gas pedal of
    // 140 by 190 gets one of 70, and it moves up by 14 when a caption needs the space below.
    if (icon != ImageKind::Solid) {
        float s = std::min(size.x, size.y) * 0.5f;
        GameObject* ic = Rect(go, "Icon", {0.5f, 0.5f}, {s, s}, {0, text ? 14.0f : 0.0f});
        Shape(ic, icon, tint)->raycastTarget = false;
    }
    if (text) {
        GameObject* cap = Rect(go, "Caption", {0.5f, 0}, {size.x - 16, 30}, {0, 12});
        Caption(cap, id, text, kCaption, TextAnchor::MiddleCenter, true, tint);
    }
    return go->AddComponent<DRV_UIController>();
}

// The nitrous button's rim fills with the car's reserve, so the player sees when a boost is ready
// again. The button itself shows only on a car with nitrous bought.
class XNitrousReserve final : public Component {
    PF_COMPONENT(XNitrousReserve)
public:
    // Set by NitrousPedal straight after the component is added. While it is empty, Update does
    // nothing.
    Ref<Image> fill;

    void Update() override {
        Image* f = fill.Get();
        const DRV_CarControllerV3* car = DRV_SceneManager::ActivePlayer();
        // Before the player's car exists there is nothing to read, so the rim keeps the fill it
        // has.
        if (!f || !car) return;
        // Whole percents: a reserve at rest does not lay the button out again every frame.
        const float shown = std::round(Mathf::Clamp01(car->NoS / 100.0f) * 100.0f) / 100.0f;
        // The exact comparison of floats works because a reserve that has not moved goes through
        // the same rounding and gives the same value. For example, 57.3 and 57.4 both become 0.57,
        // and the second one writes nothing.
        if (shown != f->fillAmount) f->fillAmount = shown;
    }
    void Reflect(Reflector& r) override { r.Field("fill", fill); }
};

// Takes an ordinary round pedal and adds a second ring that shows the reserve. It is used twice,
// once in the corner for the button layouts and once on the steering wheel, and each copy has its
// own gauge component.
DRV_UIController* NitrousPedal(GameObject* parent, const char* name, Vector2 anchor, Vector2 size,
                               Vector2 pos) {
    DRV_UIController* pedal =
        Pedal(parent, name, anchor, size, pos, ImageKind::Circle, ImageKind::Flame, kNitro);
    // Pedal returns the controller component, so the object has to be fetched back from it before
    // more children can be added.
    GameObject* go = pedal->gameObject();
    // The pedal's own rim dims to a track for the reserve drawn over it.
    if (GameObject* edge = go->Find("Edge"))
        edge->GetComponent<Image>()->color = {kNitro.r, kNitro.g, kNitro.b, 0.2f};
    Image* ring = Shape(Fill(go, "Reserve"), ImageKind::Ring, kNitro);
    // The ring covers the whole button; as a touch target it would lie over the pedal and could
    // take its presses.
    ring->raycastTarget = false;
    // The ring fills along its height, not around its circle: a reserve of 50 lights half of the
    // rim's height.
    ring->fillMethod = FillMethod::Vertical;
    go->AddComponent<XNitrousReserve>()->fill = ring;
    return pedal;
}

// Passed from builder to builder. BuildRaceInterface sets the first four pointers before any of
// them runs, and `popups` stays null until BuildPopupsAndCountdown has made the object.
struct Built {
    GameObject* root = nullptr;
    VX_UIOptionsHandler* layer = nullptr;
    VX_UIGameplayPanel* hud = nullptr;
    GameObject* game = nullptr;
    GameObject* popups = nullptr;
};

// Lays out the driving display and gives the gameplay panel a pointer to each text it has to
// update. The panel component sits on the root and not on this content, so it stays active while
// the content is hidden.
void BuildHud(Built& b) {
    GameObject* content = Fill(b.game, "HUD");
    content->SetActive(false); // shown when the player's car spawns
    VX_UIGameplayPanel* hud = b.hud;
    hud->content = content;

    GameObject* scoreCard = Card(content, "ScoreCard", kTopLeft, {270, 150}, {kMargin, -kMargin});
    GameObject* sc = Rect(scoreCard, "Caption", {0, 1}, {240, 24}, {16, -10});
    Caption(sc, "XSCORE", "SCORE", kCaption, TextAnchor::UpperLeft, true, kAccent);
    hud->score =
        Label(Rect(scoreCard, "Score", {0, 1}, {240, 52}, {16, -34}), "0", 48, TextAnchor::MiddleLeft, true);
    GameObject* dc = Rect(scoreCard, "DistanceCaption", {0, 0}, {150, 24}, {16, 40});
    Caption(dc, "XDISTANCE", "DISTANCE", kCaption, TextAnchor::MiddleLeft, true, kMuted);
    hud->distance = Label(Rect(scoreCard, "Distance", {0, 0}, {150, 36}, {16, 6}), "0.00", kBody + 4,
                          TextAnchor::MiddleLeft, true);
    Caption(Rect(scoreCard, "DistanceUnit", {1, 0}, {80, 36}, {-16, 6}), "Xkm", "km", kBody,
            TextAnchor::MiddleRight, true, kMuted);

    // The left column goes down from the score card: 24 margin, 150 for the card and a gap of 14
    // put the combo badge at -188. Each further place is 98 lower, which is a badge of 84 and a
    // gap of 14, so the next ones are at -286 and -384.
    GameObject* combo = Badge(content, "ComboBadge", kTopLeft, {270, 84}, {kMargin, -kMargin - 150 - 14});
    hud->combo = Figure(combo, "XCOMBO", "COMBO", nullptr, nullptr, TextAnchor::MiddleLeft, 270);
    GameObject* wrong =
        Badge(content, "OppositeBadge", kTopLeft, {270, 84}, {kMargin, -kMargin - 150 - 14 - 98});
    hud->oppositeDirection = Figure(wrong, "XWRONG WAY", "WRONG WAY", "Xs", "s", TextAnchor::MiddleLeft, 270);
    // On the right the badge must clear the pause and camera buttons. They reach down to 24 + 88 =
    // 112, and this one starts at 138.
    GameObject* fast =
        Badge(content, "HighSpeedBadge", kTopRight, {270, 84}, {-kMargin, -kMargin - 100 - 14});
    hud->highSpeed = Figure(fast, "XHIGH SPEED", "HIGH SPEED", "Xs", "s", TextAnchor::MiddleLeft, 270);

    // The clock is built for every race, whatever the mode; whether it is seen is up to the
    // gameplay panel.
    GameObject* clock = Card(content, "TimeAttackBadge", kTop, {240, 96}, {0, -kMargin});
    clock->GetComponent<Image>()->raycastTarget = false;
    hud->timeLeft = Figure(clock, "XTIME LEFT", "TIME LEFT", "Xs", "s", TextAnchor::MiddleLeft, 240);

    // The bomb gauge hides to the left like the badges, so it sits in their column.
    GameObject* gauge = Rect(content, "BombGauge", kTopLeft, {270, 70}, {kMargin, -kMargin - 150 - 14 - 196});
    Framed(gauge, ImageKind::Rounded, kPanel, 14.0f);
    gauge->GetComponent<Image>()->raycastTarget = false;
    Caption(Rect(gauge, "Caption", {0, 1}, {240, 24}, {14, -6}), "XBOMB Health", "BOMB Health", kCaption,
            TextAnchor::UpperLeft, true, kDanger);
    GameObject* track = Rect(gauge, "Track", {0, 0}, {242, 18}, {14, 12});
    Shape(track, ImageKind::Rounded, Color::Hex(0x1F2937), 9.0f)->raycastTarget = false;
    GameObject* fill = track->CreateChild("Fill");
    auto* fillRt = fill->AddComponent<RectTransform>();
    // Anchors from corner to corner with no extra size stretch the fill over the whole track, so
    // it follows the track's size and needs no width of its own.
    fillRt->anchorMin = {0, 0};
    fillRt->anchorMax = {1, 1};
    fillRt->sizeDelta = {0, 0};
    Shape(fill, ImageKind::Rounded, kDanger, 9.0f)->raycastTarget = false;
    auto* slider = gauge->AddComponent<Slider>();
    slider->fillRect = fillRt;
    // The slider is a gauge here: it takes no drags and no focus. White as the disabled tint
    // leaves the colours as they were set.
    slider->interactable = false;
    slider->navigable = false;
    slider->disabledColor = Color::White();
    // Starts the gauge full without raising a change event.
    slider->SetValueWithoutNotify(1.0f);
    hud->bombSlider = slider;

    GameObject* speedCard = Card(content, "SpeedCard", kBottom, {230, 104}, {0, kMargin});
    speedCard->GetComponent<Image>()->raycastTarget = false;
    hud->speed = Label(Rect(speedCard, "Speed", {0.5f, 1}, {200, 64}, {0, -6}), "0", 56,
                       TextAnchor::MiddleCenter, true);
    Caption(Rect(speedCard, "Unit", {0.5f, 0}, {200, 28}, {0, 8}), "Xkm/h", "km/h", kCaption,
            TextAnchor::MiddleCenter, true, kMuted);
}

// Makes the controls of every layout at once and hands them to DRV_MobileButtons, which later
// picks the ones to show. The arrows, the wheel and the joystick share the bottom left corner and
// overlap, so two of these layouts must not be active together.
void BuildControls(Built& b) {
    GameObject* controls = Fill(b.game, "Controls");
    auto* mb = controls->AddComponent<DRV_MobileButtons>();
    // Every control waits hidden until the player's car is known: the controls component then
    // shows the ones of the chosen control type.
    auto hide = [](auto* c) { c->gameObject()->SetActive(false); };

    DRV_UIController* gas = Pedal(controls, "Gas", kBottomRight, {140, 190}, kGasPos, ImageKind::Rounded,
                                  ImageKind::ArrowUp, Color::Hex(0x4ADE80));
    gas->XIsAccelerationButton = true; // the automatic throttle
    mb->gasButton = gas;
    mb->brakeButton = Pedal(controls, "Brake", kBottomRight, {kPedal, kPedal}, kBrakePos, ImageKind::Rounded,
                            ImageKind::ArrowDown, kDanger, "XBRAKE", "BRAKE");
    // This one goes with the arrows and the joystick's side of the screen; the wheel has a second
    // nitrous button of its own further down.
    mb->NOSButton = NitrousPedal(controls, "NOS", kBottomRight, {130, 130}, kNosPos);
    mb->leftButton = Pedal(controls, "Left", kBottomLeft, {kPedal, kPedal}, kLeftPos, ImageKind::Circle,
                           ImageKind::ArrowLeft, Color::White());
    mb->rightButton = Pedal(controls, "Right", kBottomLeft, {kPedal, kPedal}, kRightPos, ImageKind::Circle,
                            ImageKind::ArrowRight, Color::White());

    // The wheel itself is the touch target. The rim and the knob on it ignore touches, so a drag
    // that starts on either still reaches the wheel.
    GameObject* wheel = Rect(controls, "SteeringWheel", kBottomLeft, {270, 270}, {kMargin, kMargin});
    Framed(wheel, ImageKind::Circle, kControl);
    Image* rim = Shape(Fill(wheel, "Rim", 6.0f), ImageKind::Ring, Color::White());
    rim->raycastTarget = false;
    GameObject* knob = Rect(wheel, "Knob", kCentre, {46, 46});
    Shape(knob, ImageKind::Circle, kAccent)->raycastTarget = false;
    auto* sw = wheel->AddComponent<DRV_UISteeringWheelController>();
    sw->knob = knob->GetComponent<RectTransform>();
    // The knob runs just inside the edge: its centre at 108 plus half its size, 23, makes 131, and
    // the wheel's radius is 135. Change the three sizes together.
    sw->knobRadius = 108.0f;
    mb->steeringWheel = sw;
    // The steering-wheel layout's nitrous button rides with the wheel, above it.
    mb->NOSButtonSteeringWheel = NitrousPedal(wheel, "NOSWheel", {0.5f, 1}, {120, 120}, {0, 150});

    GameObject* stick = Rect(controls, "Joystick", kBottomLeft, {250, 250}, {kMargin + 10, kMargin + 10});
    Framed(stick, ImageKind::Circle, kControl);
    Shape(Fill(stick, "Rim", 4.0f), ImageKind::Ring, Color::White())->raycastTarget = false;
    GameObject* handle = Rect(stick, "Handle", kCentre, {100, 100});
    Shape(handle, ImageKind::Circle, Color::Hex(0xFFFFFF, 0.85f))->raycastTarget = false;
    auto* js = stick->AddComponent<DRV_UIJoystick>();
    js->handle = handle->GetComponent<RectTransform>();
    mb->joystick = js;
    // The wheel's nitrous button needs no call here: it is a child of the wheel and disappears
    // with it. Hiding comes last, after every pointer has been stored.
    hide(gas), hide(mb->brakeButton.Get()), hide(mb->NOSButton.Get()), hide(mb->leftButton.Get());
    hide(mb->rightButton.Get()), hide(sw), hide(js);

    // Centred over the brake: the brake is 150 wide and the horn 96, so half the difference, 27,
    // is the shift to the left. It starts 24 above the brake's upper edge.
    GameObject* horn =
        Rect(controls, "Horn", kBottomRight, {96, 96}, {kBrakePos.x - 27, kMargin + kPedal + 24});
    Framed(horn, ImageKind::Circle, kControl);
    Shape(Rect(horn, "Icon", kCentre, {48, 48}), ImageKind::Speaker, kAccent)->raycastTarget = false;
    horn->AddComponent<VX_UIHorn>();
}

// Adds the two buttons in the top right corner. They belong to the game canvas, so they go away
// with it when the results appear. The callbacks hold a plain pointer to the options handler,
// which is on the root above both buttons.
void BuildTopButtons(Built& b) {
    VX_UIOptionsHandler* layer = b.layer;
    // The pause button calls the same ResumeGame as the Resume entry in the pause menu, so that
    // one method has to work in both directions.
    IconButton(b.game, "PauseButton", kTopRight, {88, 88}, kPausePos, ImageKind::Pause,
               [layer] { layer->ResumeGame(); });
    IconButton(b.game, "CameraButton", kTopRight, {88, 88}, kCameraPos, ImageKind::Camera,
               [layer] { layer->ChangeCamera(); });
}

// Both objects hang from the root and not from the game canvas, so hiding that canvas does not
// hide them. The popups are therefore kept in `b`, for the results screen to switch off by itself.
void BuildPopupsAndCountdown(Built& b) {
    GameObject* pops = Rect(b.root, "ScorePopups", kCentre, {10, 10}, {0, 150});
    b.popups = pops;
    // The displayer gets no pointer to this text. Its name and its place under ScorePopups are all
    // that connect the two, so take care when renaming or moving it.
    GameObject* tmpl = Rect(pops, "PopupText", kCentre, {300, 70});
    Text* t = Label(tmpl, "+0", 52, TextAnchor::MiddleCenter, true, kAccent);
    t->outlineWidth = 2.5f;
    pops->AddComponent<VX_UIDynamicScoreDisplayer>();

    GameObject* count = Rect(b.root, "CountDown", kCentre, {400, 200}, {0, 90});
    Text* figure = Label(count, "4", kHuge, TextAnchor::MiddleCenter, true, kAccent);
    figure->outlineWidth = 4.0f;
    count->AddComponent<XCountDownDisplay>()->label = figure;
    b.layer->XCountDown = count;
}

// One highlight ring over a race-screen control, with the control's own icon in it.
GameObject* Hint(GameObject* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 pos,
                 ImageKind icon) {
    GameObject* go = Rect(parent, name, anchor, size, pos);
    Shape(go, ImageKind::Circle, Color::Hex(0xDFF704, 0.18f))->raycastTarget = false;
    // The negative inset makes the ring stand 6 outside the disc on each side. Nothing in a hint
    // takes touches; the dark sheet behind it is what blocks them.
    Image* ring = Shape(Fill(go, "Ring", -6.0f), ImageKind::Ring, kAccent);
    ring->raycastTarget = false;
    float s = std::min(size.x, size.y) * 0.45f;
    Shape(Rect(go, "Icon", kCentre, {s, s}), icon, Color::White())->raycastTarget = false;
    return go;
}

// One key or pad button of a tutorial page: a key cap (square, or wide for a long key) or a round
// pad button, showing a glyph or the label printed on it. Key and button labels read the same in
// every language.
struct KeyCap {
    const char* label; // nullptr: the glyph
    ImageKind glyph;
    bool pad;
    bool wide;
};

// The keys and pad buttons of one tutorial step, in a row centred on `card`, the keys first.
GameObject* KeyRow(GameObject* card, float y, std::initializer_list<KeyCap> caps) {
    constexpr float kCap = 46.0f, kWide = 74.0f, kGap = 8.0f, kApart = 34.0f;
    float width = 0.0f;
    bool prevPad = false, first = true;
    for (const KeyCap& c : caps) {
        // There is no gap before the first cap, 8 between caps of one kind and 34 where keys
        // change to pad buttons. One key and one pad button make 46 + 34 + 46 = 126; a wide key, a
        // key and a pad button make 74 + 8 + 46 + 34 + 46 = 208.
        width += (first ? 0.0f : (c.pad != prevPad ? kApart : kGap)) + (c.wide ? kWide : kCap);
        prevPad = c.pad;
        first = false;
    }
    GameObject* row = Rect(card, "Keys", {0.5f, 1}, {width, kCap}, {0, y});
    // Marks the row as the one for play without touch. The highlights over the on-screen buttons
    // carry the same component with its default setting.
    row->AddComponent<XControlsHint>()->forTouch = false;
    float x = 0.0f;
    // The first pass has left these at the values for the last cap, so they must be reset before
    // the gaps are worked out again.
    prevPad = false;
    first = true;
    for (const KeyCap& c : caps) {
        // For the pair of 46 above, the key lands at 0 and the pad button at 46 + 34 = 80, which
        // ends at 126, the full width of the row.
        x += first ? 0.0f : (c.pad != prevPad ? kApart : kGap);
        const float w = c.wide ? kWide : kCap;
        GameObject* cap = Rect(row, c.pad ? "Pad" : "Key", {0, 0.5f}, {w, kCap}, {x, 0});
        Image* face = c.pad ? Shape(cap, ImageKind::Circle, Color::Hex(0x2A3B5C))
                            : Shape(cap, ImageKind::Rounded, Color::Hex(0xE8ECF4), 8.0f);
        face->raycastTarget = false;
        const Color ink = c.pad ? Color::White() : Color::Hex(0x141C2E);
        if (c.label) {
            Text* t = Label(Fill(cap, "Label", 2.0f), c.label, c.pad ? kCaption : kCaption + 2,
                            TextAnchor::MiddleCenter, true, ink);
            t->outline = false;
        } else {
            Shape(Rect(cap, "Glyph", kCentre, {22, 22}), c.glyph, ink)->raycastTarget = false;
        }
        x += w;
        prevPad = c.pad;
        first = false;
    }
    return row;
}

// Builds the four tutorial steps over the race screen. Each step is a card with text and a
// highlight over the control it is about, and the Next button swaps both for those of the
// following step.
void BuildTutorial(Built& b) {
    VX_UIOptionsHandler* layer = b.layer;
    GameObject* tut = Fill(b.root, "TutorialOverlay");
    tut->SetActive(false);
    layer->XTutorialCanvas = tut;
    GameObject* fade = Fill(tut, "Fade");
    Shape(fade, ImageKind::Solid, Color::Hex(0x000000, 0.45f)); // also keeps taps off the race below
    layer->XFade = fade;

    // A highlight of 110 over a button of 88 is 22 larger, so it moves half of that, 11, towards
    // the corner to share the button's centre. The other highlights follow the same rule: 170 over
    // 150 and 150 over 130 both need 10.
    GameObject* camHint = Hint(tut, "CameraHint", kTopRight, {110, 110},
                               {kCameraPos.x + 11, kCameraPos.y + 11}, ImageKind::Camera);
    GameObject* brakeHint = Hint(tut, "BrakeHint", kBottomRight, {170, 170},
                                 {kBrakePos.x + 10, kBrakePos.y - 10}, ImageKind::ArrowDown);
    GameObject* nosHint =
        Hint(tut, "NosHint", kBottomRight, {150, 150}, {kNosPos.x + 10, kNosPos.y - 10}, ImageKind::Flame);
    // One holder for two rings, so a single SetActive shows or hides both. It is 2 * 150 + 20 + 30
    // = 350 wide and starts at 24 - 15 = 9. The left ring's centre is then at 9 + 10 + 80 = 99,
    // the same as the left arrow's, 24 + 75.
    GameObject* steerHint = Rect(tut, "SteerHint", kBottomLeft, {2 * kPedal + 20 + 30, kPedal + 30},
                                 {kLeftPos.x - 15, kLeftPos.y - 15});
    Hint(steerHint, "Left", {0, 0.5f}, {kPedal + 10, kPedal + 10}, {10, 0}, ImageKind::ArrowLeft);
    Hint(steerHint, "Right", {1, 0.5f}, {kPedal + 10, kPedal + 10}, {-10, 0}, ImageKind::ArrowRight);
    layer->XTutorialCameraButton = camHint;
    layer->XTutorialBrakeButton = brakeHint;
    layer->XTutorialNosButton = nosHint;
    layer->XTutorialLeftRightButtons = steerHint;
    for (GameObject* h : {camHint, brakeHint, nosHint, steerHint})
        h->AddComponent<XControlsHint>();

    struct Page {
        const char* id;
        const char* text;
        GameObject* hint;
    };
    // Text, highlight and card belong together by index, and the switch on `i` below picks the
    // keys by the same index. A new or moved page has to be changed in each of these places.
    const std::array<Page, 4> pages{
        {{"XTutorial1Text", "USE THIS BUTTON TO CHANGE CAMERAS", camHint},
         {"XTutorial2Text", "USE THIS BUTTON TO BRAKE", brakeHint},
         {"XTutorial3Text", "USE THIS BUTTON  FOR THE NITROUS OXIDE BOOST!", nosHint},
         {"XTutorial4Text", "TAP AND HOLD LEFT OR RIGHT TO CHANGE LANES!", steerHint}}};
    std::array<GameObject*, 4> cards{};
    for (size_t i = 0; i < pages.size(); ++i) {
        GameObject* card = Card(tut, "TutorialPage" + std::to_string(i + 1), kCentre, {660, 284}, {0, 70});
        card->SetActive(i == 0 ? false : false);
        GameObject* head = Rect(card, "Title", {0.5f, 1}, {620, 34}, {0, -16});
        Caption(head, "XTUTORIAL", "TUTORIAL", kCaption + 2, TextAnchor::MiddleCenter, true, kAccent);
        GameObject* body = Rect(card, "Text", {0.5f, 1}, {620, 80}, {0, -54});
        Text* t = Caption(body, pages[i].id, pages[i].text, kBody + 4, TextAnchor::MiddleCenter, true);
        t->wordWrap = true;
        // The same step on the keyboard and a pad (see the controls in the README).
        constexpr float kKeysY = -140.0f;
        // Index 3, the last page, goes to the default branch.
        switch (i) {
        case 0:
            KeyRow(card, kKeysY, {{"C", {}, false, false}, {"Y", {}, true, false}});
            break;
        case 1:
            KeyRow(card, kKeysY,
                   {{nullptr, ImageKind::ArrowDown, false, false},
                    {"S", {}, false, false},
                    {"LT", {}, true, false}});
            break;
        case 2:
            KeyRow(card, kKeysY,
                   {{nullptr, ImageKind::ArrowUp, false, true},
                    {"N", {}, false, false},
                    {"A", {}, true, false}});
            break;
        default:
            KeyRow(card, kKeysY,
                   {{nullptr, ImageKind::ArrowLeft, false, false},
                    {nullptr, ImageKind::ArrowRight, false, false},
                    {"A", {}, false, false},
                    {"D", {}, false, false},
                    {"L", {}, true, false}});
            break;
        }
        cards[i] = card;
    }
    // The handler knows only the first card; the later ones are reached through the Next buttons.
    layer->XTutorial1 = cards[0];
    // This needs a second loop because each Next button refers to the card after its own, and that
    // exists only once all the cards are made.
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool last = i + 1 == pages.size();
        GameObject* card = cards[i];
        GameObject* hint = pages[i].hint;
        GameObject* nextCard = last ? nullptr : cards[i + 1];
        GameObject* nextHint = last ? nullptr : pages[i + 1].hint;
        // Handles and not plain pointers go into the callback, which tests each one before use, so
        // an object that has gone in the meantime is left out.
        Ref<GameObject> c(card), h(hint), nc(nextCard), nh(nextHint);
        Button* btn = last ? MenuButton(
                                 card, "PlayButton", {0.5f, 0}, {260, 62}, {0, 18}, "XPlay", "PLAY",
                                 [layer] { layer->XResumeFromTutorial(); }, true)
                           : MenuButton(
                                 card, "NextButton", {0.5f, 0}, {260, 62}, {0, 18}, "XNextButtonText", "NEXT",
                                 [c, h, nc, nh] {
                                     // On page two, for example, this hides the second card and
                                     // the brake highlight and shows the third card with the
                                     // nitrous highlight.
                                     if (c) c->SetActive(false);
                                     if (h) h->SetActive(false);
                                     if (nc) nc->SetActive(true);
                                     if (nh) nh->SetActive(true);
                                 },
                                 true);
        btn->gameObject()->AddComponent<VX_UIKeyEnter>();
        // The first highlight stays active inside the inactive overlay, so it appears together
        // with the overlay. The others wait for the Next button before them.
        if (i > 0) hint->SetActive(false);
    }
}

// Makes the menu as two objects side by side, a dark sheet over the screen and the card with the
// buttons. They are stored apart in the handler, so the card can be hidden alone, as when the
// results screen opens.
void BuildPauseMenu(Built& b) {
    VX_UIOptionsHandler* layer = b.layer;
    GameObject* dim = Fill(b.root, "PausedMenu");
    Shape(dim, ImageKind::Solid, kDim);
    dim->SetActive(false);
    layer->pausedMenu = dim;

    GameObject* card = Card(b.root, "PausedButtons", kCentre, {440, 520}, {}, true);
    card->SetActive(false);
    layer->pausedButtons = card;
    Caption(Rect(card, "Title", {0.5f, 1}, {400, 56}, {0, -20}), "XGame Menu", "Game Menu", kTitle - 6,
            TextAnchor::MiddleCenter, true, kAccent);
    struct Entry {
        const char* name;
        const char* id;
        const char* text;
        std::function<void()> fn;
    };
    const Entry entries[] = {
        {"Resume", "XRESUME", "RESUME", [layer] { layer->ResumeGame(); }},
        {"Restart", "XRESTART", "RESTART", [layer] { layer->RestartGame(); }},
        {"MainMenu", "XMAIN MENU", "MAIN MENU", [layer] { layer->MainMenu(); }},
        {"Options", "XOPTIONS", "OPTIONS", [layer] { layer->OptionsMenu(true); }},
        {"Camera", "XCAMERA", "CAMERA", [layer] { layer->ChangeCamera(); }},
    };
    // Each button is 64 high with a gap of 16. Five of them start at -96 and the last ends at -416
    // - 64 = -480, inside the card's 520. A sixth would end at -560, so the card would have to
    // grow.
    float y = -96;
    // The loop must go by reference: the first entry is recognised by its address, and a copy
    // would not match. Inside the loop `b` is the button and no longer the shared record.
    for (const Entry& e : entries) {
        pf::Button* b =
            MenuButton(card, e.name, {0.5f, 1}, {360, 64}, {0, y}, e.id, e.text, e.fn, &e == &entries[0]);
        b->cancel = &e == &entries[0]; // back to the race
        y -= 80;
    }
}

// Makes one line of the options page, with a caption on the left and a slider on the right. The
// slider's value is not set here and no listener is attached; the caller connects both to the
// options manager.
Slider* Setting(GameObject* parent, const char* name, float y, const char* id, const char* text, float lo,
                float hi, bool whole) {
    Caption(Rect(parent, std::string(name) + "Caption", {0, 1}, {230, 40}, {36, y}), id, text, kCaption + 2,
            TextAnchor::MiddleLeft, true, kMuted);
    GameObject* go = Rect(parent, name, {0, 1}, {420, 40}, {280, y});
    // An invisible image over the full 420 by 40. The track, fill and handle ignore touches, so
    // this is what catches a finger, also a little above or below the thin track.
    Shape(go, ImageKind::Solid, Color::Clear());
    GameObject* track = Rect(go, "Track", {0, 0.5f}, {420, 14});
    // Rect has given the track a fixed width. These two lines make it stretch from end to end of
    // its parent and keep only the height of 14.
    track->GetComponent<RectTransform>()->anchorMax = {1, 0.5f};
    track->GetComponent<RectTransform>()->sizeDelta = {0, 14};
    Shape(track, ImageKind::Rounded, Color::Hex(0x1F2937), 7.0f)->raycastTarget = false;
    GameObject* fill = track->CreateChild("Fill");
    auto* fillRt = fill->AddComponent<RectTransform>();
    fillRt->anchorMin = {0, 0};
    fillRt->anchorMax = {1, 1};
    fillRt->sizeDelta = {0, 0};
    Shape(fill, ImageKind::Rounded, kBlue, 7.0f)->raycastTarget = false;
    GameObject* handle = Rect(go, "Handle", {0, 0.5f}, {34, 34});
    Shape(handle, ImageKind::Circle, Color::White())->raycastTarget = false;
    auto* s = go->AddComponent<Slider>();
    s->minValue = lo;
    s->maxValue = hi;
    s->wholeNumbers = whole;
    s->fillRect = fillRt;
    s->handleRect = handle->GetComponent<RectTransform>();
    return s;
}

// Builds the options page and connects its controls with the manager placed on the page itself.
// The toggles and sliders are stored in the manager's fields, and each change goes back to it
// through a callback.
void BuildOptions(Built& b) {
    VX_UIOptionsHandler* layer = b.layer;
    GameObject* page = Card(b.root, "OptionsMenu", kCentre, {760, 600}, {}, true);
    page->SetActive(false);
    layer->optionsMenu = page;
    auto* om = page->AddComponent<VX_UIOptionsManager>();
    Caption(Rect(page, "Title", {0.5f, 1}, {700, 56}, {0, -18}), "XOPTIONS", "OPTIONS", kTitle - 6,
            TextAnchor::MiddleCenter, true, kAccent);

    // The callbacks hold this handle and look the manager up at each call, so a change that
    // arrives after it has gone does nothing.
    Ref<VX_UIOptionsManager> m(om);
    // All four toggles of a group share one callback. It passes on just the toggle, so the manager
    // has to tell from that object which choice was made.
    auto control = [m](Toggle* t) {
        if (auto* o = m.Get()) o->SetControllerType(t);
    };
    auto quality = [m](Toggle* t) {
        if (auto* o = m.Get()) o->SetQuality(t);
    };
    Caption(Rect(page, "ControlsCaption", {0, 1}, {680, 30}, {40, -86}), "XCONTROLLER", "CONTROLLER",
            kCaption, TextAnchor::MiddleLeft, true, kMuted);
    // The four columns are 170 apart, at 36, 206, 376 and 546; the graphics choices below use the
    // same ones.
    om->touch = Choice(page, "Touchscreen", {0, 1}, {36, -122}, "XTOUCH", "BUTTONS", control);
    om->tilt = Choice(page, "Accelerometer", {0, 1}, {206, -122}, "XTILT", "TILT", control);
    Choice(page, "SteeringWheel", {0, 1}, {376, -122}, "XWHEEL", "WHEEL", control);
    om->joystick = Choice(page, "Joystick", {0, 1}, {546, -122}, "XJOYSTICK", "JOYSTICK", control);

    Caption(Rect(page, "QualityCaption", {0, 1}, {680, 30}, {40, -196}), "XGRAPHICS", "GRAPHICS", kCaption,
            TextAnchor::MiddleLeft, true, kMuted);
    om->low = Choice(page, "Low", {0, 1}, {36, -232}, "XLOW", "LOW", quality);
    om->med = Choice(page, "Medium", {0, 1}, {206, -232}, "XMEDIUM", "MEDIUM", quality);
    om->high = Choice(page, "High", {0, 1}, {376, -232}, "XHIGH", "HIGH", quality);
    om->super = Choice(page, "Super", {0, 1}, {546, -232}, "Xultra", "ULTRA", quality);

    Slider* master = Setting(page, "MasterVolume", -316, "XVOLUME", "VOLUME", 0, 1, false);
    Slider* music = Setting(page, "MusicVolume", -376, "XMUSIC", "MUSIC", 0, 1, false);
    // Whole steps from 100 to 1000, where the two volumes run smoothly from 0 to 1.
    Slider* draw = Setting(page, "DrawDistance", -436, "XDRAW DISTANCE", "DRAW DISTANCE", 100, 1000, true);
    om->masterVolume = master;
    om->musicVolume = music;
    om->drawDistance = draw;
    // The new value is ignored because the manager gets the slider and can read it there. The
    // plain slider pointer is fine in its own listener, which runs only while that slider raises
    // events.
    master->onValueChanged.AddListener([m, master](float) {
        if (auto* o = m.Get()) o->SetMasterVolume(master);
    });
    music->onValueChanged.AddListener([m, music](float) {
        if (auto* o = m.Get()) o->SetMusicVolume(music);
    });
    draw->onValueChanged.AddListener([m, draw](float) {
        if (auto* o = m.Get()) o->SetDrawDistance(draw);
    });

    MenuButton(
        page, "Back", {0.5f, 0}, {300, 62}, {0, 26}, "XBackButton", "BACK",
        [layer] { layer->OptionsMenu(false); }, true);
}

// One line of the breakdown: caption, figure, and the coins it earned; slides in after `after`.
VX_UIButtonSlideAnimation* Row(GameObject* card, const char* name, float y, const char* id,
                               const char* caption, Text** figure, const char* unitId, const char* unit,
                               Text** coins, bool countFigure, VX_UIButtonSlideAnimation* after,
                               bool fromRight) {
    // The new texts are returned through `figure` and `coins`, and the slide is the return value
    // so the next row can wait for it. A null `coins` leaves out the whole coin column, and a null
    // `unit` leaves out the unit.
    GameObject* row = Rect(card, name, {0.5f, 1}, {660, 50}, {0, y});
    Shape(row, ImageKind::Rounded, Color::Hex(0x16213A, 0.9f), 12.0f)->raycastTarget = false;
    Caption(Rect(row, "Caption", {0, 0.5f}, {300, 40}, {16, 0}), id, caption, kCaption + 2,
            TextAnchor::MiddleLeft, true, kMuted);
    GameObject* f = Rect(row, "Figure", {0, 0.5f}, {150, 44}, {316, 0});
    *figure = Label(f, "0", kBody + 4, TextAnchor::MiddleRight, true);
    // Counting is optional for the figure, while the coins below always get it when they are
    // present.
    if (countFigure) f->AddComponent<VX_UICountAnimation>();
    if (unit)
        Caption(Rect(row, "Unit", {0, 0.5f}, {40, 40}, {470, 0}), unitId, unit, kCaption,
                TextAnchor::MiddleLeft, true, kMuted);
    if (coins) {
        GameObject* c = Rect(row, "Coins", {1, 0.5f}, {110, 44}, {-52, 0});
        *coins = Label(c, "0", kBody + 4, TextAnchor::MiddleRight, true, kAccent);
        c->AddComponent<VX_UICountAnimation>();
        Shape(Rect(row, "Coin", {1, 0.5f}, {32, 32}, {-14, 0}), ImageKind::Coin, kAccent)->raycastTarget =
            false;
    }
    auto* slide = row->AddComponent<VX_UIButtonSlideAnimation>();
    slide->slideFrom =
        fromRight ? VX_UIButtonSlideAnimation::SlideFrom::Right : VX_UIButtonSlideAnimation::SlideFrom::Left;
    // Null for the first row, which has no other slide to wait for.
    slide->playWhenThisEnds = after;
    return slide;
}

// Builds the two end screens, the breakdown of a race and the box that closes the tutorial. The
// panel component sits on their common parent, which stays active, so it can switch on either of
// them while both are hidden. Runs last, since it reads the paused buttons, the options page, the
// game canvas and the popups as they are at this moment.
void BuildResults(Built& b) {
    VX_UIOptionsHandler* layer = b.layer;
    GameObject* results = Fill(b.root, "Results");
    auto* panel = results->AddComponent<VX_UIGameOverPanel>();

    GameObject* content = Fill(results, "Breakdown");
    Shape(content, ImageKind::Solid, kDim);
    content->SetActive(false);
    // The results take over the screen: the race controls, the pause buttons and an open options
    // page go away under them.
    // The last near miss's points, still fading, floated up just where they showed through the
    // card between its first two rows: they go as well.
    content->AddComponent<XHideWhenShown>()->targets = {layer->pausedButtons, layer->optionsMenu,
                                                        layer->XGameCanvas, b.popups};
    panel->content = content;
    GameObject* card = Card(content, "Card", kCentre, {720, 600});
    Caption(Rect(card, "Title", {0.5f, 1}, {660, 56}, {0, -16}), "XRace Results", "Race Results", kTitle,
            TextAnchor::MiddleCenter, true, kAccent);
    Text* t = nullptr;
    Text* scoreFig = nullptr;
    // Scores run to tens of thousands: at a thousand a second only the coins count up.
    VX_UIButtonSlideAnimation* s = Row(card, "ScoreRow", -84, "XYOUR SCORE", "YOUR SCORE", &scoreFig, nullptr,
                                       nullptr, nullptr, false, nullptr, false);
    panel->totalScore = scoreFig;
    Text *dist = nullptr, *distCoins = nullptr;
    s = Row(card, "DistanceRow", -146, "XTOTAL DISTANCE", "TOTAL DISTANCE :", &dist, "Xkm", "km", &distCoins,
            false, s, true);
    panel->totalDistance = dist;
    panel->totalDistanceMoney = distCoins;
    Text *near = nullptr, *nearCoins = nullptr;
    s = Row(card, "NearMissRow", -208, "XNEAR MISS", "NEAR MISS :", &near, nullptr, nullptr, &nearCoins,
            false, s, false);
    panel->totalNearMiss = near;
    panel->totalNearMissMoney = nearCoins;
    Text *over = nullptr, *overCoins = nullptr;
    s = Row(card, "OverspeedRow", -270, "XHIGH SPEED", "HIGH SPEED", &over, "Xs", "s", &overCoins, false, s,
            true);
    panel->totalOverspeed = over;
    panel->totalOverspeedMoney = overCoins;
    Text *opp = nullptr, *oppCoins = nullptr;
    s = Row(card, "OppositeRow", -332, "XOPPOSITE DIRECTION", "OPPOSITE DIRECTION :", &opp, "Xs", "s",
            &oppCoins, false, s, false);
    panel->totalOppositeDirection = opp;
    panel->totalOppositeDirectionMoney = oppCoins;
    Text* total = nullptr;
    // The total has its own code because it is taller and has one figure, already in coins. It
    // starts at -400, 18 below the last row, which ends at -332 - 50 = -382.
    GameObject* totalRow = Rect(card, "TotalRow", {0.5f, 1}, {660, 60}, {0, -400});
    Shape(totalRow, ImageKind::Rounded, Color::Hex(0x0489FB, 0.35f), 14.0f)->raycastTarget = false;
    Caption(Rect(totalRow, "Caption", {0, 0.5f}, {300, 44}, {16, 0}), "XTOTAL", "TOTAL", kBody + 2,
            TextAnchor::MiddleLeft, true);
    GameObject* tc = Rect(totalRow, "Total", {1, 0.5f}, {200, 50}, {-56, 0});
    total = Label(tc, "0", kFigure, TextAnchor::MiddleRight, true, kAccent);
    tc->AddComponent<VX_UICountAnimation>();
    Shape(Rect(totalRow, "Coin", {1, 0.5f}, {38, 38}, {-12, 0}), ImageKind::Coin, kAccent)->raycastTarget =
        false;
    auto* totalSlide = totalRow->AddComponent<VX_UIButtonSlideAnimation>();
    totalSlide->slideFrom = VX_UIButtonSlideAnimation::SlideFrom::Right;
    // `s` is now the slide of the last row, so the total comes in after the whole breakdown.
    totalSlide->playWhenThisEnds = s;
    panel->totalMoney = total;
    (void)t;

    // The two buttons share one parent so that they slide in together. Each is 316 wide and holds
    // to its own side of the 660, which leaves 28 between them.
    GameObject* buttons = Rect(card, "Buttons", {0.5f, 0}, {660, 70}, {0, 22});
    MenuButton(
        buttons, "PlayAgain", {0, 0.5f}, {316, 64}, {0, 0}, "XPLAY AGAIN", "PLAY AGAIN",
        [layer] { layer->RestartGame(); }, true);
    MenuButton(buttons, "MainMenu", {1, 0.5f}, {316, 64}, {0, 0}, "XMAIN MENU", "MAIN MENU",
               [layer] { layer->MainMenu(); });
    auto* buttonsSlide = buttons->AddComponent<VX_UIButtonSlideAnimation>();
    buttonsSlide->slideFrom = VX_UIButtonSlideAnimation::SlideFrom::Buttom;
    // Last link of the chain: the buttons come in only when the total has arrived.
    buttonsSlide->playWhenThisEnds = totalSlide;

    GameObject* box = Fill(results, "TutorialEnd");
    Shape(box, ImageKind::Solid, kDim);
    box->SetActive(false);
    box->AddComponent<XHideWhenShown>()->targets = {layer->pausedButtons, layer->optionsMenu,
                                                    layer->XGameCanvas};
    panel->XTutorialEnd = box;
    GameObject* boxCard = Card(box, "Card", kCentre, {640, 330});
    Shape(Rect(boxCard, "Star", {0.5f, 1}, {64, 64}, {0, -18}), ImageKind::Star, kAccent)->raycastTarget =
        false;
    Caption(Rect(boxCard, "Title", {0.5f, 1}, {600, 56}, {0, -86}), "XTutorialCompleteText",
            "TUTORIAL COMPLETE", kTitle, TextAnchor::MiddleCenter, true, kAccent);
    Text* body = Caption(Rect(boxCard, "Text", {0.5f, 1}, {580, 70}, {0, -146}), "XNowBuyCarText",
                         "NOW YOU CAN BUY A CAR AND START RACING!", kBody, TextAnchor::MiddleCenter, true);
    body->wordWrap = true;
    // As on the options page, the button keeps a handle and does nothing if the panel has gone.
    Ref<VX_UIGameOverPanel> p(panel);
    Button* end = MenuButton(
        boxCard, "TutorialEndButton", {0.5f, 0}, {300, 64}, {0, 24}, "XNextButtonText", "NEXT",
        [p] {
            if (auto* g = p.Get()) g->XTutorialEndButton();
        },
        true);
    end->gameObject()->AddComponent<VX_UIKeyEnter>();
}

} // namespace

// Creates the root with its canvas and the components that run the screen, then calls the
// builders. The gameplay panel and the options handler must exist first, because the builders
// write their pointers straight into them.
void BuildRaceInterface(Scene& scene) {
    Built b;
    b.root = scene.CreateObject("RaceUI");
    b.root->AddComponent<RectTransform>();
    auto* canvas = b.root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    // The scale comes from the height alone. A screen of 2340 by 1080 is scaled by 1080 / 720 =
    // 1.5 and is then 1560 units wide, so anything tied to the left or right edge moves outwards
    // while sizes stay the same.
    canvas->matchWidthOrHeight = 1.0f; // landscape phones differ in width: keep heights fixed
    canvas->sortingOrder = 10;
    b.hud = b.root->AddComponent<VX_UIGameplayPanel>();
    b.layer = b.root->AddComponent<VX_UIOptionsHandler>();
    b.root->AddComponent<VX_QualitySettingsApplier>();

    b.game = Fill(b.root, "GameCanvas");
    // Set before the builders run, since BuildResults reads it for the list of things to hide.
    b.layer->XGameCanvas = b.game;
    // The objects are created from back to front, with the race display first and the results
    // last. BuildResults also needs what the popup, pause and options builders have stored, so it
    // has to stay after them.
    BuildHud(b);
    BuildControls(b);
    BuildTopButtons(b);
    BuildPopupsAndCountdown(b);
    BuildTutorial(b);
    BuildPauseMenu(b);
    BuildOptions(b);
    BuildResults(b);
}

} // namespace zx
