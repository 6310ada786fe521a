/*
 * Builds the garage scene in code: the studio and its lights, the orbiting camera, and one canvas
 * holding the main menu, car browsing, customisation, mode and location choice, options, tutorial
 * and loading screens. The small helpers make the repeated pieces, and the scene builder stores
 * what they return in the reference slots of the menu handler, the mod handler, the options
 * manager and the info displayer. Clicks travel back through listeners that hold weak references
 * and look their target up at the moment of the press. The handler object is kept inactive until
 * the last statement, so it wakes with its slots filled.
 */
#include "content/MainMenuScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "content/SkyLooks.h"
#include "content/cars/PlayerCars.h"
#include "content/garage/CosmeticPanels.h"
#include "content/garage/UpgradePanel.h"
#include "content/meshes/Drawn.h"
#include "content/meshes/GeneratedMeshes.h"
#include "content/meshes/MeshBuilder.h"
#include "content/race_ui/RaceUiKit.h"
#include "customisation/VX_ModHandler.h"
#include "frontend/VX_MainMenuHandler.h"
#include "frontend/VX_QualitySettingsApplier.h"
#include "frontend/VX_UIOptionsManager.h"
#include "localisation/ViewTotalFPS.h"
#include "platform/app/Screen.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "race_ui/VX_UIInfoDisplayer.h"
#include "race_ui/XFocusRim.h"
#include "race_ui/XHideWhenShown.h"
#include "world/VX_ShowroomCamera.h"

namespace zx {

// Shared with the start-up scene's loading screen.
pf::Slider* LoadingBar(pf::GameObject* parent, pf::Vector2 anchor, pf::Vector2 size, pf::Vector2 pos);

using namespace zx::raceui;
using pf::Color;
using pf::GameObject;
using pf::ImageKind;
using pf::Quaternion;
using pf::TextAnchor;
using pf::Vector3;

namespace {

// The car's spawn point, the camera's focus and the aim of the lights all derive from this point.
// The turntable, its rim and the ground are built around the origin instead, so moving this point
// alone would take the car off its plate.
constexpr Vector3 kShowroomSpot{0.0f, 0.0f, 0.0f};

// Creates a light object at pos and turns it towards lookAt. A directional light shines along that
// line wherever it stands, so for the key light pos matters only as a direction; range and angle
// count for the local lights.
pf::Light* AddLight(pf::Scene& scene, const char* name, pf::Light::Type type, Vector3 pos, Vector3 lookAt,
                    Color c, float intensity, float range = 20.0f, float angle = 50.0f) {
    GameObject* go = scene.CreateObject(name);
    go->SetPosition(pos);
    // The direction is the difference of the two points, so pos and lookAt must not coincide: a
    // zero vector gives no direction to look along.
    go->SetRotation(Quaternion::LookRotation(lookAt - pos));
    auto* l = go->AddComponent<pf::Light>();
    l->type = type;
    l->color = c;
    l->intensity = intensity;
    l->range = range;
    l->spotAngle = angle;
    return l;
}

/// Keeps the car clear of the menu buttons on narrow screens: the interface is laid out for the
/// screen's height, so on a screen narrower than 16:9 the camera steps back as the width shrinks.
class XShowroomFraming final : public pf::Component {
    PF_COMPONENT(XShowroomFraming)
public:
    float wideDistance = 11.0f; ///< metres, at 16:9 and wider

    // Recomputes the orbit distance only when the screen size changes. The ratio is clamped at 1,
    // so 16:9 and wider keep wideDistance. At 4:3 the ratio is 1.778 / 1.333 = 1.333, raised to
    // 1.8 it is about 1.68, and 11 m becomes about 18.5 m.
    void Update() override {
        const int w = pf::Screen::width(), h = pf::Screen::height();
        // A zero width or height is skipped before anything is stored: it would divide by zero
        // below, and the next real size must still count as a change.
        if (w <= 0 || h <= 0 || (w == _w && h == _h)) return;
        _w = w;
        _h = h;
        // This overwrites the camera's distance on the first valid frame and after each resize, so
        // a lasting change of distance has to be made in wideDistance.
        if (auto* orbit = gameObject()->GetComponent<VX_ShowroomCamera>())
            orbit->distance =
                wideDistance * std::pow(std::max(1.0f, (16.0f / 9.0f) / (float(w) / float(h))), 1.8f);
    }
    void Reflect(pf::Reflector& r) override { r.Field("wideDistance", wideDistance); }

private:
    // Zero is a size that Update never accepts, so the first real screen size always differs from
    // it and sets the distance.
    int _w = 0, _h = 0;
};

// A button drawn as a card: the rounded corners of its rim and of its face, when it has one.
void Corners(GameObject* button, float radius) {
    // The face lies inside the rim, so its radius is smaller by the rim's width to keep the two
    // curves parallel. The clamp stops a radius smaller than the rim from going negative.
    if (auto* img = button->GetComponent<pf::Image>()) img->cornerRadius = radius;
    if (GameObject* face = button->Find("Face"))
        if (auto* img = face->GetComponent<pf::Image>())
            img->cornerRadius = std::max(0.0f, radius - raceui::kEdgeWidth);
}

// The cylinder starts at -height, which puts its top face at the object's own y = 0. Callers
// therefore position a disc by its top, whatever its thickness.
std::shared_ptr<const pf::Mesh> Disc(const char* name, float radius, float height, int segments) {
    MeshBuilder b;
    b.Cylinder({0, -height, 0}, radius, height, segments);
    return b.Build(name);
}

// A photo studio: a dark satin floor that fades into the dark, a round turntable with a thin glowing
// edge under the car, a warm key light from above the front, two coloured rim lights behind and a
// soft top light, so the paint reads from every side as the camera circles.
void BuildStudio(pf::Scene& scene) {
    // The sky look goes first because the lines below then adjust the render settings it works
    // with; the key light is entered there as the sun once it exists.
    ApplySkyLook(SkyLookId::Studio, nullptr);
    pf::RenderSettings::State& rs = pf::RenderSettings::Get();

    // The floor lies at -0.12, level with the underside of the 0.12 thick turntable, so the plate
    // stands on it rather than floating or sinking in.
    GameObject* floor = scene.CreateObject("Studio Floor");
    floor->SetPosition({0.0f, -0.12f, 0.0f});
    AddRenderer(floor, MakeGround(400.0f), Lit(Color::Hex(0x121722), 0.35f), false);
    // The display cars stand on their wheels: the turntable's top is solid ground at y = 0.
    GameObject* ground = scene.CreateObject("Studio Ground");
    // A box 1 unit high centred at -0.5 has its top face at exactly y = 0, flush with the
    // turntable. The collider has no renderer, so the visible floor can lie lower without the car
    // dropping to it.
    ground->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<pf::BoxCollider>()->size = {60.0f, 1.0f, 60.0f};
    GameObject* plate = scene.CreateObject("Turntable");
    AddRenderer(plate, Disc("Turntable", 3.6f, 0.12f, 64), Lit(Color::Hex(0x2C3444), 0.55f, 0.3f), false);
    // A thin lit edge just below the plate's top: a ring of light around the car, not a slab.
    GameObject* rim = scene.CreateObject("Turntable Rim");
    // The rim disc is 0.12 wider in radius than the plate and its top is 0.025 lower, so only the
    // outer ring shows. At 0.07 thick it ends at -0.095, still above the floor at -0.12.
    rim->SetPosition({0.0f, -0.025f, 0.0f});
    pf::Material glow(pf::Material::Kind::Emissive, Color::Hex(0x0489FB));
    glow.EnableKeyword("_EMISSION");
    glow.SetColor("_EmissionColor", Color(0.05f, 0.32f, 0.9f));
    AddRenderer(rim, Disc("Turntable Rim", 3.72f, 0.07f, 64), glow, false);

    pf::Light* key = AddLight(scene, "Key Light", pf::Light::Type::Directional, {4, 9, 6}, kShowroomSpot,
                              Color::Hex(0xFFF4E6), 1.25f);
    // The key light is the one light here that is given shadows, and it is also registered as the
    // scene's sun.
    key->shadows = pf::Light::Shadows::Soft;
    rs.sun = key;
    // The two spots stand behind the car on opposite sides, each about 7.9 units from it (the root
    // of 25 + 12.25 + 25), so the range of 14 reaches past the far side of the car.
    AddLight(scene, "Rim Light Left", pf::Light::Type::Spot, {-5, 3.5f, -5}, kShowroomSpot,
             Color::Hex(0x4FA3FF), 4.0f, 14.0f, 50.0f);
    AddLight(scene, "Rim Light Right", pf::Light::Type::Spot, {5, 3.5f, -5}, kShowroomSpot,
             Color::Hex(0xFF9F43), 3.5f, 14.0f, 50.0f);
    AddLight(scene, "Top Light", pf::Light::Type::Point, {0, 5.5f, 0}, kShowroomSpot, Color::White(), 3.0f,
             12.0f);
}

// Turns a scene's build name into its caption. A space goes in only where a capital follows a
// character that is not one, so a run of capitals stays together: "ABCRoad" gives "ABCROAD", not
// "A B C ROAD".
std::string Display(std::string_view sceneName) {
    // "DayHighway" -> "DAY HIGHWAY"
    std::string out;
    for (size_t i = 0; i < sceneName.size(); ++i) {
        char c = sceneName[i];
        // The casts to unsigned char are required: the character functions have undefined
        // behaviour for negative values, which a plain char can hold.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            !std::isupper(static_cast<unsigned char>(sceneName[i - 1])))
            out += ' ';
        out += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Works by exclusion: a name not listed here counts as a race location. A new developer scene
// placed after the first two build entries must be added, or it gets a card on the location
// screen.
bool IsRaceScene(std::string_view name) {
    return name != "TestTrack" && name != "Showcase" && name != "LanguagePanel";
}

// A full-screen menu layer over a dimmed showroom.
GameObject* Overlay(GameObject* canvas, const char* name) {
    GameObject* go = Fill(canvas, name);
    // Dark enough that the garage's own buttons underneath do not read through.
    Shape(go, ImageKind::Solid, Color::Hex(0x05080F, 0.86f));
    // Overlays start hidden and their contents are added while they are inactive, so components
    // placed inside one do not become active before the overlay is first shown.
    go->SetActive(false);
    return go;
}

// Returns the pill so the caller can show or hide it as a whole, and hands the amount's text back
// through label so the number can be rewritten. label is written without a check and must not be
// null.
GameObject* CoinPill(GameObject* parent, const char* name, pf::Vector2 anchor, pf::Vector2 pos,
                     pf::Text** label) {
    GameObject* pill = Rect(parent, name, anchor, {230, 56}, pos);
    pf::Image* bg = Shape(pill, ImageKind::Rounded, Color::Hex(0x22304D, 0.92f), 28.0f);
    bg->gradient = true;
    bg->gradientBottom = Color::Hex(0x141C2E, 0.92f);
    Shape(Rect(pill, "Coin", {0, 0.5f}, {40, 40}, {10, 0}), ImageKind::Coin, kAccent);
    *label = Label(Rect(pill, "Amount", {0, 0.5f}, {160, 48}, {60, 0}), "0", kBody + 2,
                   TextAnchor::MiddleLeft, true);
    return pill;
}

// A performance bar with its caption above it: the captions run long in some languages
// ("Крутящий момент") and the card is narrow.
pf::Slider* Bar(GameObject* parent, const char* name, float y, const char* id, const char* caption,
                float width) {
    // The caption takes 22 units from y and the track lies 24 below y and is 9 high, so one bar
    // uses 33 units. Callers step by 36, which leaves 3 between bars.
    Caption(Rect(parent, (std::string(name) + "Caption").c_str(), {0, 1}, {width, 22}, {20, y}), id, caption,
            kCaption - 2, TextAnchor::MiddleLeft, true, kMuted);
    GameObject* track = Rect(parent, name, {0, 1}, {width, 9}, {20, y - 24});
    Shape(track, ImageKind::Rounded, Color::Hex(0x000000, 0.5f), 4.5f);
    GameObject* fill = Fill(track, "Fill");
    Shape(fill, ImageKind::Rounded, kAccent, 4.5f);
    auto* slider = track->AddComponent<pf::Slider>();
    slider->fillRect = fill->GetComponent<pf::RectTransform>();
    // The bar is a slider used as a display: it takes no dragging and is left out of keyboard and
    // pad navigation, so focus moves between the real buttons only.
    slider->interactable = false;
    slider->navigable = false;
    return slider;
}

// The adjustable counterpart of the performance bar: it has a handle and stays interactive.
// Caption and track are placed from the parent's centre line, the caption spanning -300 to -100
// and the track -80 to 260, so they cannot overlap.
pf::Slider* Volume(GameObject* parent, const char* name, float y, const char* id, const char* caption) {
    Caption(Rect(parent, (std::string(name) + "Caption").c_str(), {0.5f, 1}, {200, 40}, {-200, y}), id,
            caption, kBody, TextAnchor::MiddleLeft, true);
    GameObject* track = Rect(parent, name, {0.5f, 1}, {340, 26}, {90, y});
    Shape(track, ImageKind::Rounded, Color::Hex(0x000000, 0.5f), 13.0f);
    GameObject* fill = Fill(track, "Fill");
    Shape(fill, ImageKind::Rounded, kBlue, 13.0f);
    GameObject* handle = Rect(track, "Handle", {0, 0.5f}, {34, 34});
    Shape(handle, ImageKind::Circle, Color::White());
    auto* slider = track->AddComponent<pf::Slider>();
    slider->fillRect = fill->GetComponent<pf::RectTransform>();
    slider->handleRect = handle->GetComponent<pf::RectTransform>();
    return slider;
}

} // namespace

// Builds the whole scene in one pass. Order matters in places: a panel must exist before a
// listener or a copied reference takes it, and the menu handler is woken only after the last slot
// is filled.
void BuildMainMenuScene(pf::Scene& scene) {
    RegisterPlayerCars();
    BuildStudio(scene);

    GameObject* spot = scene.CreateObject("Car Spawn Location");
    spot->SetPosition(kShowroomSpot);
    spot->SetRotation(Quaternion::Euler(0, 0, 0));
    // The camera circles a point 0.55 above the spawn spot, so the view centres on the body of the
    // car and not on the ground under its wheels.
    GameObject* focus = scene.CreateObject("Showroom Focus");
    focus->SetPosition(kShowroomSpot + Vector3{0.0f, 0.55f, 0.0f});

    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<pf::Camera>();
    cam->taggedMain = true;
    cam->fieldOfView = 40.0f;
    cam->nearClipPlane = 0.2f;
    cam->farClipPlane = 200.0f;
    cam->clearFlags = pf::Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::Hex(0x0B1220);
    camObj->AddComponent<pf::AudioListener>();
    auto* orbit = camObj->AddComponent<VX_ShowroomCamera>();
    orbit->target = focus;
    orbit->distance = 11.0f;
    orbit->orbitX = 215.0f;
    orbit->orbitY = 21.0f; // looking down enough that the floor fills the view: no horizon
    orbit->orbitSpeed = 6.0f;
    // The framing component copies the orbit's distance as its 16:9 value, so the start distance
    // is set in one place and the component scales from it.
    camObj->AddComponent<XShowroomFraming>()->wideDistance = orbit->distance;

    GameObject* canvasGo = scene.CreateObject("Canvas");
    canvasGo->AddComponent<pf::RectTransform>();
    auto* canvas = canvasGo->AddComponent<pf::Canvas>();
    canvas->referenceResolution = {1280, 720};
    // A match of 1 scales the canvas by height alone: it is always 720 units high and its width
    // follows the screen, 1280 at 16:9 but 960 at 4:3. Screen-wide rows have to be checked against
    // the narrower figure.
    canvas->matchWidthOrHeight = 1.0f;

    GameObject* handlerGo = scene.CreateObject("Main Menu Handler");
    handlerGo->SetActive(false); // wired below, then woken with every reference in place
    auto* menu = handlerGo->AddComponent<VX_MainMenuHandler>();
    // Listeners keep this weak reference instead of the raw pointer, so a click that arrives after
    // the handler is gone does nothing.
    pf::Ref<VX_MainMenuHandler> m(menu);
    // Wraps an action on the handler into a listener without arguments. The action receives the
    // live handler, so it reads the handler's slots when clicked, not when the button is built.
    auto call = [m](auto fn) {
        return [m, fn] {
            if (VX_MainMenuHandler* h = m.Get()) fn(*h);
        };
    };
    menu->carSpawnLocation = spot;

    // ---- top bar: the logo and the coins ----
    Label(Rect(canvasGo, "Logo", {0, 1}, {300, 80}, {36, -16}),
          "<color=#0489FB>ZOR</color><color=#DFF704>VEX</color>", 52, TextAnchor::MiddleLeft, true);
    pf::Text* coins = nullptr;
    menu->XMoney = CoinPill(canvasGo, "Coins", {1, 1}, {-28, -24}, &coins);
    menu->currency = coins;
    auto* fps = Rect(canvasGo, "FPS", {1, 1}, {120, 24}, {-28, -84})->AddComponent<ViewTotalFPS>();
    fps->TheLable = Label(fps->gameObject(), "", 14, TextAnchor::MiddleRight, false, kMuted);

    // ---- main menu panel: play, options, quit ----
    // The buttons float over the showroom; a dark box behind them only cut the car's floor in two.
    GameObject* mainMenu = Rect(canvasGo, "Main Menu", {0, 0.5f}, {320, 300}, {36, 40});
    menu->XMainMenu = mainMenu;
    MenuButton(mainMenu, "Play", {0.5f, 1}, {260, 72}, {0, -32}, "XPlay", "PLAY",
               call([](auto& h) { h.XPlayButton(); }), true);
    // The options overlay is built much further down. This works because optionsMenu is read
    // inside the action, at the click; taking its value here would capture an empty reference.
    MenuButton(mainMenu, "Options", {0.5f, 1}, {260, 60}, {0, -124}, "XOPTIONS", "OPTIONS",
               call([](auto& h) { h.EnableMenu(h.optionsMenu.Get()); }));
    MenuButton(mainMenu, "Quit", {0.5f, 1}, {260, 60}, {0, -204}, "XQuit", "QUIT",
               call([](auto& h) { h.QuitGame(); }));

    // ---- bottom bar: car browsing ----
    GameObject* downBar = Rect(canvasGo, "Down Bar", {0.5f, 0}, {900, 150}, {0, 18});
    menu->XMainMenuDownBar = downBar;
    // The browsing controls sit in a child of the bottom bar, and the two are switched separately.
    // The controls are visible only while both are active, which is why some BACK buttons have to
    // restore the bar as well.
    GameObject* carSel = Fill(downBar, "Car Selection");
    menu->carSelectionMenu = carSel;
    IconButton(carSel, "Previous", {0, 0.5f}, {96, 96}, {10, 0}, ImageKind::ArrowLeft,
               call([](auto& h) { h.NegativeCarIndex(); }))
        ->navigable = true;
    IconButton(carSel, "Next", {1, 0.5f}, {96, 96}, {-10, 0}, ImageKind::ArrowRight,
               call([](auto& h) { h.PositiveCarIndex(); }))
        ->navigable = true;
    menu->vehicleNameText = Label(Rect(carSel, "Vehicle Name", {0.5f, 1}, {600, 50}, {0, 0}), "", kTitle,
                                  TextAnchor::MiddleCenter, true);
    // The caption id is empty because the text carries a price and changes from car to car; the
    // handler receives the label below to write it. The owned-car panel uses the same place at the
    // bottom centre, so the two are not meant to show together.
    pf::Button* buy = MenuButton(carSel, "Buy", {0.5f, 0}, {340, 66}, {0, 14}, "", "BUY FOR 0",
                                 call([](auto& h) { h.BuyCar(); }), true);
    // The coin lies on top of the button, so it must not catch the pointer or a press on it would
    // miss the button. It covers 18 to 54 units from the left, and the label's inset of 62 starts
    // clear of it.
    Shape(Rect(buy->gameObject(), "Coin", {0, 0.5f}, {36, 36}, {18, 0}), ImageKind::Coin, kAccent)
        ->raycastTarget = false;
    // The price reads to the right of the coin, however long it is.
    if (GameObject* label = buy->gameObject()->Find("Label"))
        label->GetComponent<pf::RectTransform>()->StretchToParent(62, 0, 14, 0);
    menu->buyCarButton = buy->gameObject();
    menu->buyCarButtonText = buy->gameObject()->Find("Label");
    // Select (260) is fixed to the left edge and Customize (280) to the right edge of this 560
    // wide panel, which leaves 20 units between them.
    GameObject* owned = Rect(carSel, "Owned Car", {0.5f, 0}, {560, 66}, {0, 14});
    menu->modCarPanel = owned;
    menu->selectCarButton = MenuButton(owned, "Select", {0, 0.5f}, {260, 66}, {0, 0}, "XSELECT", "SELECT",
                                       call([](auto& h) { h.SelectCar(); }), true)
                                ->gameObject();

    // ---- the customisation screen ----
    // A slim card on the left with the categories and the performance bars, the open category's
    // panel on the right, the car between them: at 4:3 too, where the panels narrow to three
    // columns and the camera steps back.
    GameObject* customise = Card(canvasGo, "Customization", {0, 1}, {300, 580}, {kPanelMargin, -kPanelTop});
    // The card is switched off before the mod handler is added to it, so the handler does not wake
    // until the player first opens the card, by which time its slots are filled.
    customise->SetActive(false);
    GameObject* modsGo = customise;
    auto* mods = modsGo->AddComponent<VX_ModHandler>();
    // The menu closes the panels (and so resets the highlight) before the card first wakes.
    mods->orgButtonColor = kEdge;
    Caption(Rect(customise, "Title", {0.5f, 1}, {270, 46}, {0, -10}), "XCUSTOMIZE", "CUSTOMIZE", kTitle - 12,
            TextAnchor::MiddleCenter);
    // One row per category. The button and panel members point at the mod handler's own slots, so
    // the loop below fills the handler through the table, and later loops can read the finished
    // objects back from it.
    struct Category {
        const char* name;
        const char* id;
        const char* text;
        pf::Ref<pf::Button>* button;
        pf::Ref<GameObject>* panel;
        std::optional<CosmeticPanel> content; ///< none: the ENGINE panel, the upgrade panel's own
    };
    const Category categories[] = {
        {"Paint", "XPaintButton", "PAINT", &mods->bodyPaintButton, &mods->colorClass, CosmeticPanel::Paint},
        {"Rims", "XRimsButton", "RIMS", &mods->rimButton, &mods->wheelClass, CosmeticPanel::Wheels},
        {"Engine", "XEngineButton", "ENGINE", &mods->upgradeButton, &mods->upgradesClass, std::nullopt},
        {"Neons", "XNeonsButton", "NEONS", &mods->neonsButton, &mods->neonsClass, CosmeticPanel::Neons},
        {"Decals", "XDecalsButton", "DECALS", &mods->decalsButton, &mods->decalsClass, CosmeticPanel::Decals},
        {"Spoilers", "XSpoilersButton", "SPOILERS", &mods->spoilersButton, &mods->spoilerClass,
         CosmeticPanel::Spoilers},
        {"Sirens", "XSirensButton", "SIRENS", &mods->sirensButton, &mods->sirenClass, CosmeticPanel::Sirens},
    };
    pf::Ref<VX_ModHandler> mh(mods);
    // The count comes from the table, but the bars' offset further down assumes four rows of
    // buttons. Seven or eight categories fit that; a ninth would start a fifth row and run into
    // the bars.
    constexpr int kCategories = int(std::size(categories));
    for (int i = 0; i < kCategories; ++i) {
        const Category& c = categories[i];
        GameObject* panel =
            Card(canvasGo, std::string(c.name) + " Panel", {1, 1}, {420, 360}, {-kPanelMargin, -kPanelTop});
        Caption(Rect(panel, "Title", {0.5f, 1}, {380, 44}, {0, -8}), c.id, c.text, kBody,
                TextAnchor::MiddleCenter);
        // The engine category has no cosmetic content and is left with just its title here; its
        // panel is filled after the loop.
        if (c.content) BuildCosmeticPanel(panel, *c.content, mh);
        panel->SetActive(false);
        *c.panel = panel;
        // Two columns, filled row by row. For i = 3 the remainder is 1 and the quotient 1, giving
        // x = 14 + 142 = 156 and y = -64 - 54 = -118. The listener is left null because a click
        // has to close every category, and the later ones do not exist yet.
        pf::Button* b =
            MenuButton(customise, c.name, {0, 1}, {130, 46},
                       {14.0f + (i % 2) * 142.0f, -64.0f - (i / 2) * 54.0f}, c.id, c.text, nullptr);
        // The category's highlight is its rim (see VX_ModHandler), so keyboard and pad focus shows
        // as a bar under the caption instead.
        if (auto* focus = b->GetComponent<XFocusRim>()) {
            // The focus component is pointed at this bar in place of the rim. Left on the rim, it
            // and the category highlight would both write the same image's colour.
            pf::Image* bar = Shape(Rect(b->gameObject(), "Focus", {0.5f, 0}, {84, 4}, {0, 5}),
                                   ImageKind::Rounded, Color::Clear(), 2.0f);
            bar->raycastTarget = false;
            focus->rim = bar;
            focus->restColor = Color::Clear();
        }
        *c.button = b;
    }
    // The handler switches the four first panels and highlights; the three later ones close here,
    // so one panel is open at a time whichever button opens it.
    std::vector<pf::Ref<GameObject>> laterPanels = {mods->decalsClass, mods->spoilerClass, mods->sirenClass};
    // The references are copied out of the table, so this has to follow the loop that fills it;
    // copied earlier they would be empty and nothing would be closed or reset.
    std::vector<pf::Ref<pf::Button>> allButtons;
    for (const Category& c : categories)
        allButtons.push_back(*c.button);
    // Closes whichever category is open and returns every category rim to its resting colour. It
    // captures copies, not the local containers by reference, because it runs long after this
    // function has returned. The category buttons and the card's BACK share it.
    auto closeAll = [mh, laterPanels, allButtons] {
        for (const auto& p : laterPanels)
            if (GameObject* g = p.Get()) g->SetActive(false);
        if (VX_ModHandler* h = mh.Get()) {
            h->ChooseClass(nullptr);
            for (const auto& b : allButtons)
                if (pf::Button* button = b.Get())
                    if (auto* image = button->GetComponent<pf::Image>()) image->color = h->orgButtonColor;
        }
    };
    for (const Category& c : categories) {
        pf::Ref<GameObject> p(*c.panel);
        pf::Ref<pf::Button> self(*c.button);
        // The order counts: closeAll resets every rim and closes the panels, then the clicked
        // category is opened and highlighted. Run last, closeAll would undo both. Clicking the
        // category already open therefore leaves it open.
        c.button->Get()->onClick.AddListener([mh, p, self, closeAll] {
            closeAll();
            if (VX_ModHandler* h = mh.Get()) {
                h->ChooseClass(p.Get());
                h->CheckButtonColors(self.Get());
            }
        });
    }
    // Runs after the category loop because that is where upgradesClass receives its panel.
    if (GameObject* upgrades = mods->upgradesClass.Get()) BuildUpgradePanel(*upgrades, *mods);
    // The button rows start at -64 and step by 54, so four of them take 216 and a further 8 gives
    // -288. The last row's buttons end at -272, which leaves 16 units before the first caption.
    constexpr float kBarsTop = -64.0f - 4 * 54.0f - 8.0f;
    mods->engine = Bar(customise, "Torque Bar", kBarsTop, "XTorque", "Torque", 260.0f);
    mods->handling = Bar(customise, "Handling Bar", kBarsTop - 36, "XHandling", "Handling", 260.0f);
    mods->brake = Bar(customise, "Brake Bar", kBarsTop - 72, "XBrake", "Brake", 260.0f);
    // The lowest bar starts at -396 and its track ends at -429. The coin pill below reaches up to
    // 140 units from the bottom of the 580 high card, that is -440, so only 11 units remain for
    // anything added here.
    mods->speed = Bar(customise, "Speed Bar", kBarsTop - 108, "XSpeed", "Speed", 260.0f);
    pf::Text* coins2 = nullptr;
    menu->XCurrencyText = CoinPill(customise, "Coins", {0.5f, 0}, {0, 84}, &coins2);
    pf::Ref<GameObject> custom(customise);
    pf::Ref<GameObject> mm(mainMenu);
    // Browsing stays closed while a car is being customised: the bottom bar goes with the main menu.
    pf::Ref<GameObject> bar(downBar);
    // Undoes what the Customize button does. Hiding the card is not enough: the category panels
    // are children of the canvas, not of the card, so without closeAll an open one would stay on
    // screen over the main menu.
    MenuButton(customise, "Back", {0.5f, 0}, {200, 56}, {0, 16}, "XBackButton", "BACK",
               [custom, mm, bar, closeAll] {
                   if (GameObject* c = custom.Get()) c->SetActive(false);
                   if (GameObject* g = mm.Get()) g->SetActive(true);
                   if (GameObject* b = bar.Get()) b->SetActive(true);
                   closeAll();
               });
    // Shows the card and hides the main menu and the bottom bar directly, without going through
    // EnableMenu. A new element hidden here must also be restored in the card's BACK.
    menu->XCustomizeCarButton =
        MenuButton(owned, "Customize", {1, 0.5f}, {280, 66}, {0, 0}, "XCUSTOMIZE", "CUSTOMIZE",
                   [custom, mm, bar] {
                       if (GameObject* c = custom.Get()) c->SetActive(true);
                       if (GameObject* g = mm.Get()) g->SetActive(false);
                       if (GameObject* b = bar.Get()) b->SetActive(false);
                   })
            ->gameObject();

    // ---- mode selection with the four records ----
    GameObject* modes = Overlay(canvasGo, "Mode Selection");
    // Two slots of the handler refer to the same overlay, so replacing the mode screen means
    // setting both.
    menu->modsSelectionMenu = modes;
    menu->XMod = modes;
    Caption(Rect(modes, "Title", {0.5f, 1}, {900, 70}, {0, -60}), "XSELECT GAME MODE", "SELECT GAME MODE",
            kTitle, TextAnchor::MiddleCenter);
    struct Mode {
        const char* name;
        const char* id;
        const char* text;
        ImageKind icon;
        pf::Ref<pf::Text>* record;
    };
    // The row number is what the click passes to SelectMode, so the order of this table is part of
    // the contract with the handler: 0 is One Way and 3 is Speed Bomb. The record slots must stay
    // on the matching rows.
    const Mode modeList[] = {
        {"One Way", "XONE WAY", "ONE WAY", ImageKind::ArrowUp, &menu->bestScoreOneWay},
        {"Two Way", "XTWO WAY", "TWO WAY", ImageKind::ArrowDown, &menu->bestScoreTwoWay},
        {"Time Attack", "XTIME ATTACK", "TIME ATTACK", ImageKind::Star, &menu->bestScoreTimeLeft},
        {"Speed Bomb", "XSPEED BOMB", "SPEED BOMB", ImageKind::Flame, &menu->bestScoreBomb},
    };
    for (int i = 0; i < 4; ++i) {
        const Mode& md = modeList[i];
        // Subtracting 1.5 centres four cards: x runs -322.5, -107.5, 107.5, 322.5. The cards are
        // 200 wide, so there are 15 units between them and the row spans 845, inside the 960 units
        // of a 4:3 screen.
        const float x = (i - 1.5f) * 215.0f;
        pf::Button* b =
            MenuButton(modes, md.name, {0.5f, 0.5f}, {200, 260}, {x, 0}, md.id, md.text, call([i](auto& h) {
                           // The mode is stored before the location screen opens, because choosing
                           // a location starts the race at once.
                           h.SelectMode(i);
                           h.EnableMenu(h.sceneSelectionMenu.Get());
                       }));
        GameObject* bgo = b->gameObject();
        Corners(bgo, 22.0f);
        // The button's label is moved into a 60 unit strip around the card's middle, so that the
        // icon above it and the record below it have room.
        if (GameObject* label = bgo->Find("Label")) {
            auto* rt = label->GetComponent<pf::RectTransform>();
            rt->anchorMin = {0, 0.5f};
            rt->anchorMax = {1, 0.5f};
            rt->sizeDelta = {-16, 60};
            rt->anchoredPosition = {0, -10};
        }
        Shape(Rect(bgo, "Icon", {0.5f, 1}, {70, 70}, {0, -30}), md.icon, kAccent)->raycastTarget = false;
        *md.record = Label(Rect(bgo, "Record", {0.5f, 0}, {190, 40}, {0, 22}), "RECORD 0", kCaption,
                           TextAnchor::MiddleCenter, true, kAccent);
    }
    pf::Ref<GameObject> mmRef(mainMenu);
    // The car bar would show through the overlay under its BACK (on 4:3 the two meet): it is put
    // away while a mode or a location is being chosen, and comes back with the main menu.
    modes->AddComponent<XHideWhenShown>()->targets.push_back(downBar);
    // The menu buttons and the car bar lie outside what EnableMenu is given here, so they are
    // switched back on explicitly after the car selection is restored.
    MenuButton(modes, "Back", {0, 0}, {200, 60}, {36, 30}, "XBackButton", "BACK", call([mmRef, bar](auto& h) {
                   h.EnableMenu(h.carSelectionMenu.Get());
                   if (GameObject* g = mmRef.Get()) g->SetActive(true);
                   if (GameObject* b = bar.Get()) b->SetActive(true);
               }));

    // ---- location selection: every race scene of the build list ----
    GameObject* locations = Overlay(canvasGo, "Location Selection");
    menu->sceneSelectionMenu = locations;
    Caption(Rect(locations, "Title", {0.5f, 1}, {900, 70}, {0, -60}), "XSELECT LOCATION", "SELECT LOCATION",
            kTitle, TextAnchor::MiddleCenter);
    std::vector<int> raceScenes;
    // Without an engine the list stays empty and no location cards are made. That also protects
    // the Engine::Get call in the loop below, which is reached only when a scene was found here.
    if (pf::Engine::Exists()) {
        pf::Engine& e = pf::Engine::Get();
        // Build entries 0 and 1 are start-up and this garage, so the search begins at 2. The list
        // keeps build indices, since skipped scenes would make a position in the list differ from
        // them.
        for (int i = 2; i < e.sceneCount(); ++i)
            if (IsRaceScene(e.SceneName(i))) raceScenes.push_back(i);
    }
    for (size_t k = 0; k < raceScenes.size(); ++k) {
        const int buildIndex = raceScenes[k];
        // Centres the row for any number of scenes: with three, x is -290, 0 and 290, and the 270
        // wide cards are 20 apart. The row does not wrap, so each further scene widens it by 290
        // units.
        const float x = (float(k) - (float(raceScenes.size()) - 1) * 0.5f) * 290.0f;
        const std::string title = Display(pf::Engine::Get().SceneName(buildIndex));
        // The id is built from the finished caption, spaces and capitals included: "DayHighway"
        // looks up "XDAY HIGHWAY". Changing how Display writes names changes these ids too.
        const std::string captionId = "X" + title; // the interface texts name each location so
        pf::Button* b = MenuButton(locations, "Location " + std::to_string(buildIndex), {0.5f, 0.5f},
                                   {270, 230}, {x, 0}, captionId.c_str(), title, call([buildIndex](auto& h) {
                                       // The handler is given one less than the build index, so
                                       // build entry 2 is sent as 1. The selection has to come
                                       // before XStartRace, which takes no argument of its own.
                                       h.SelectScene(buildIndex - 1);
                                       h.XStartRace();
                                   }),
                                   k == 0);
        GameObject* bgo = b->gameObject();
        Corners(bgo, 22.0f);
        if (GameObject* label = bgo->Find("Label")) {
            auto* rt = label->GetComponent<pf::RectTransform>();
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 0};
            rt->sizeDelta = {-16, 64};
            rt->anchoredPosition = {0, 44};
            // Location names of several words take two lines rather than shrinking.
            if (auto* t = label->GetComponent<pf::Text>()) t->wordWrap = true;
        }
        // A sky swatch of the location: day blue, night navy, dusk orange, judged by its name.
        Color top = Color::Hex(0x5DB7FF), bottom = Color::Hex(0xCFE9FF);
        // The search is in capitals because Display has already raised the name. Night is tested
        // before dusk, so a name with both words gets the night colours, and a name with neither
        // keeps the day colours set above.
        if (title.find("NIGHT") != std::string::npos)
            top = Color::Hex(0x050A1E), bottom = Color::Hex(0x24306B);
        else if (title.find("DUSK") != std::string::npos)
            top = Color::Hex(0x3B2A6B), bottom = Color::Hex(0xFF9A4D);
        GameObject* sky = Rect(bgo, "Preview", {0.5f, 1}, {238, 120}, {0, -16});
        pf::Image* swatch = Shape(sky, ImageKind::Rounded, top, 14.0f);
        swatch->gradient = true;
        swatch->gradientBottom = bottom;
        // The swatch, the road and its line all lie over the button, so each gives up the pointer;
        // otherwise clicks on the picture would not reach the location's button.
        swatch->raycastTarget = false;
        GameObject* road = Rect(sky, "Road", {0.5f, 0}, {238, 26}, {0, 0});
        Shape(road, ImageKind::Rounded, Color::Hex(0x2B2F38), 10.0f)->raycastTarget = false;
        Shape(Rect(road, "Line", {0.5f, 0.5f}, {200, 3}, {0, 0}), ImageKind::Solid,
              Color::Hex(0xE8E8E8, 0.8f))
            ->raycastTarget = false;
    }
    // Goes back one level, to the mode screen, and not to the garage, so the car bar stays hidden.
    MenuButton(locations, "Back", {0, 0}, {200, 60}, {36, 30}, "XBackButton", "BACK",
               call([](auto& h) { h.EnableMenu(h.modsSelectionMenu.Get()); }));

    // ---- options ----
    GameObject* options = Overlay(canvasGo, "Options");
    menu->optionsMenu = options;
    GameObject* optCard = Card(options, "Card", {0.5f, 0.5f}, {760, 560});
    auto* optionsManager = optCard->AddComponent<VX_UIOptionsManager>();
    // The quality applier sits on the canvas, which is active from the start, while the options
    // manager sits inside a hidden overlay and does not wake before the options are opened.
    canvasGo->AddComponent<VX_QualitySettingsApplier>();
    pf::Ref<VX_UIOptionsManager> om(optionsManager);
    Caption(Rect(optCard, "Title", {0.5f, 1}, {700, 60}, {0, -16}), "XOPTIONS", "OPTIONS", kTitle,
            TextAnchor::MiddleCenter);
    // The same choices as the race's options page: the driving controls first, then the picture.
    auto control = [om](pf::Toggle* t) {
        if (VX_UIOptionsManager* o = om.Get()) o->SetControllerType(t);
    };
    auto quality = [om](pf::Toggle* t) {
        if (VX_UIOptionsManager* o = om.Get()) o->SetQuality(t);
    };
    Caption(Rect(optCard, "Controls", {0.5f, 1}, {700, 36}, {0, -80}), "XCONTROLLER", "CONTROLLER", kBody,
            TextAnchor::MiddleCenter, true, kMuted);
    // Both rows of choices use the same four columns, 170 units apart and centred on the card:
    // -255, -85, 85 and 255. The toggles passed to the manager's slots share one callback per row,
    // which receives the toggle that was used.
    optionsManager->touch =
        Choice(optCard, "Touchscreen", {0.5f, 1}, {-255, -122}, "XTOUCH", "BUTTONS", control);
    optionsManager->tilt = Choice(optCard, "Accelerometer", {0.5f, 1}, {-85, -122}, "XTILT", "TILT", control);
    Choice(optCard, "SteeringWheel", {0.5f, 1}, {85, -122}, "XWHEEL", "WHEEL", control);
    optionsManager->joystick =
        Choice(optCard, "Joystick", {0.5f, 1}, {255, -122}, "XJOYSTICK", "JOYSTICK", control);
    Caption(Rect(optCard, "Quality", {0.5f, 1}, {700, 36}, {0, -196}), "XGRAPHICS", "GRAPHICS", kBody,
            TextAnchor::MiddleCenter, true, kMuted);
    optionsManager->low = Choice(optCard, "Low", {0.5f, 1}, {-255, -238}, "XLOW", "LOW", quality);
    optionsManager->med = Choice(optCard, "Medium", {0.5f, 1}, {-85, -238}, "XMEDIUM", "MEDIUM", quality);
    optionsManager->high = Choice(optCard, "High", {0.5f, 1}, {85, -238}, "XHIGH", "HIGH", quality);
    optionsManager->super = Choice(optCard, "Super", {0.5f, 1}, {255, -238}, "Xultra", "ULTRA", quality);
    optionsManager->masterVolume = Volume(optCard, "Master Volume", -336, "XVOLUME", "VOLUME");
    optionsManager->musicVolume = Volume(optCard, "Music Volume", -396, "XMUSIC", "MUSIC");
    // Both sliders must already be in their slots here, as the loop reads them back and tells the
    // music slider by comparing pointers. That result is captured as a flag, so each listener
    // knows its own role afterwards.
    for (auto* s : {optionsManager->masterVolume.Get(), optionsManager->musicVolume.Get()}) {
        pf::Ref<pf::Slider> sr(s);
        const bool isMusic = s == optionsManager->musicVolume.Get();
        s->onValueChanged.AddListener([om, sr, isMusic, m](float v) {
            VX_UIOptionsManager* o = om.Get();
            if (!o) return;
            if (isMusic) {
                o->SetMusicVolume(sr.Get());
                // The soundtrack already playing in the menu is given the new volume directly, so
                // the player hears the change while dragging. The handler or its soundtrack may be
                // missing, in which case only the setting is passed on.
                if (VX_MainMenuHandler* h = m.Get())
                    if (pf::AudioSource* music = h->mainMenuSoundtrack.Get()) music->volume = v;
            } else {
                o->SetMasterVolume(sr.Get());
            }
        });
    }
    MenuButton(optCard, "Back", {0.5f, 0}, {200, 60}, {0, 24}, "XBackButton", "BACK",
               call([](auto& h) { h.EnableMenu(h.carSelectionMenu.Get()); }));

    // ---- tutorial panels ----
    GameObject* startTut = Overlay(canvasGo, "Start Tutorial");
    menu->XStartTutorialPanel = startTut;
    GameObject* tutCard = Card(startTut, "Card", {0.5f, 0.5f}, {620, 330});
    Caption(Rect(tutCard, "Title", {0.5f, 1}, {560, 60}, {0, -24}), "XTUTORIAL", "TUTORIAL", kTitle,
            TextAnchor::MiddleCenter);
    Caption(Rect(tutCard, "Text", {0.5f, 1}, {560, 70}, {0, -96}), "XHOW TO PLAY", "HOW TO PLAY", kBody,
            TextAnchor::MiddleCenter, false, kMuted);
    MenuButton(tutCard, "Start Tutorial", {0.5f, 0}, {380, 72}, {0, 100}, "XStartTutorialText",
               "START TUTORIAL", call([](auto& h) { h.XStartTutorialButton(); }), true);
    pf::Ref<GameObject> st(startTut);
    // Closes this overlay itself and brings the main menu back without EnableMenu, so it leaves
    // the handler's choice of menu untouched.
    MenuButton(tutCard, "Back", {0.5f, 0}, {200, 56}, {0, 24}, "XBackButton", "BACK", [st, mmRef] {
        if (GameObject* s = st.Get()) s->SetActive(false);
        if (GameObject* g = mmRef.Get()) g->SetActive(true);
    });

    GameObject* tutDone = Overlay(canvasGo, "Tutorial Finished");
    menu->XTutorialFinished = tutDone;
    GameObject* doneCard = Card(tutDone, "Card", {0.5f, 0.5f}, {680, 380});
    Caption(Rect(doneCard, "Title", {0.5f, 1}, {620, 60}, {0, -26}), "XTutorialCompleteText",
            "TUTORIAL COMPLETE", kTitle, TextAnchor::MiddleCenter, true, kAccent);
    Caption(Rect(doneCard, "Text", {0.5f, 1}, {620, 90}, {0, -100}), "XNowBuyCarText",
            "NOW YOU CAN BUY A CAR AND START RACING!", kBody, TextAnchor::MiddleCenter);
    GameObject* reward = Rect(doneCard, "Reward", {0.5f, 0}, {300, 60}, {0, 116});
    Shape(Rect(reward, "Coin", {0, 0.5f}, {48, 48}, {30, 0}), ImageKind::Coin, kAccent);
    // The amount is taken from the handler's own constant, so the figure shown here follows it
    // when the reward is changed.
    Label(Rect(reward, "Amount", {1, 0.5f}, {200, 56}, {-20, 0}),
          std::to_string(VX_MainMenuHandler::kTutorialReward), kFigure, TextAnchor::MiddleRight, true);
    // Its only way on is also its way back to the garage: Escape and B press it as well.
    MenuButton(doneCard, "Next", {0.5f, 0}, {240, 64}, {0, 30}, "XNextButtonText", "NEXT",
               call([](auto& h) { h.XTutorialCompleteNext(); }), true)
        ->cancel = true;
    // The down bar comes back with the next button; the main menu panel stays under the overlay.

    // ---- loading screen ----
    GameObject* loading = Fill(canvasGo, "Loading Screen");
    // Hidden until a scene is loaded; the handler gets both the screen and the bar, so it can show
    // the one and fill the other.
    loading->SetActive(false);
    pf::Image* lbg = Shape(loading, ImageKind::Solid, Color::Hex(0x0B1220));
    lbg->gradient = true;
    lbg->gradientBottom = Color::Hex(0x27406B);
    Caption(Rect(loading, "Title", {0.5f, 0.5f}, {380, 220}, {0, 90}), "XGameTitle",
            "<color=#0489FB>ZOR</color><color=#DFF704>VEX</color>", 96, TextAnchor::MiddleLeft);
    menu->loadingScreen = loading;
    menu->loadingBar = LoadingBar(loading, {0.5f, 0}, {620, 22}, {0, 120});

    // ---- the not-enough-coins box ----
    GameObject* infoGo = Rect(canvasGo, "Info", {0.5f, 0.5f}, {10, 10});
    // The displayer sits on its own small, active object and not on the card it controls. On the
    // hidden card it would be inactive itself until something else had shown the box.
    auto* info = infoGo->AddComponent<VX_UIInfoDisplayer>();
    GameObject* poor = Card(canvasGo, "Not Enough Money", {0.5f, 0.5f}, {620, 250}, {0, 0}, true);
    poor->SetActive(false);
    info->notEnoughMoney = poor;
    Shape(Rect(poor, "Coin", {0.5f, 1}, {56, 56}, {0, -20}), ImageKind::Coin, kAccent);
    info->notEnoughMoneyDescText = Label(Rect(poor, "Description", {0.5f, 0.5f}, {540, 96}, {0, 4}), "",
                                         kBody, TextAnchor::MiddleCenter, true);
    // The refusal runs long in some languages: two lines rather than a shrunken one.
    info->notEnoughMoneyDescText->wordWrap = true;
    info->close = IconButton(poor, "Close", {0.5f, 0}, {64, 64}, {0, 16}, ImageKind::Cross,
                             [i = pf::Ref<VX_UIInfoDisplayer>(info)] {
                                 if (VX_UIInfoDisplayer* d = i.Get()) d->CloseInfo();
                             });
    // Marks the cross as the cancel button, so Escape and B close the box as they do the
    // tutorial's last card.
    if (pf::Button* close = info->close.Get()) close->cancel = true;

    // This has to stay the last step: activating the object wakes the handler, and a slot filled
    // after this line would still be empty when its start code runs.
    handlerGo->SetActive(true);
}

} // namespace zx
