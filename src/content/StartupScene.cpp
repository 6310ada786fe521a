#include "content/StartupScene.h"

#include <string>
#include <vector>

#include "content/cars/PlayerCars.h"
#include "content/race_ui/RaceUiKit.h"
#include "localisation/XLanguageSelector.h"
#include "localisation/XLoadJumpstart.h"
#include "localisation/XMusicManagerScript.h"
#include "localisation/XSceneLoadingScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PlayWhenMade.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace zx {

using namespace zx::raceui;
using pf::Color;
using pf::GameObject;
using pf::TextAnchor;

namespace {

// The eleven choices in the panel's order, each under its own name so every player finds theirs.
struct LanguageButton {
    const char* operation;
    const char* caption;
};
constexpr LanguageButton kLanguages[] = {
    {"XSelectEnglish", "English"},      {"XSelectSpanish", "Español"}, {"XSelectChinese", "中文"},
    {"XSelectRussian", "Русский"},      {"XSelectGerman", "Deutsch"},  {"XSelectRomanian", "Română"},
    {"XSelectPortuguese", "Português"}, {"XSelectKorean", "한국어"},   {"XSelectTurkish", "Türkçe"},
    {"XSelectItalian", "Italiano"},     {"XSelectFrench", "Français"},
};

GameObject* Backdrop(GameObject* canvas) {
    GameObject* bg = Fill(canvas, "Backdrop");
    pf::Image* image = Shape(bg, pf::ImageKind::Solid, Color::Hex(0x0B1220));
    image->gradient = true;
    image->gradientBottom = Color::Hex(0x27406B);
    image->raycastTarget = false;
    return bg;
}

} // namespace

/// A progress bar: a rounded track with a fill that follows the slider's value.
pf::Slider* LoadingBar(GameObject* parent, pf::Vector2 anchor, pf::Vector2 size, pf::Vector2 pos) {
    GameObject* track = Rect(parent, "Bar", anchor, size, pos);
    Shape(track, pf::ImageKind::Rounded, Color::Hex(0x05080F, 0.7f), size.y * 0.5f);
    GameObject* area = Fill(track, "Fill Area", 3.0f);
    GameObject* fill = Fill(area, "Fill");
    pf::Image* fillImage = Shape(fill, pf::ImageKind::Rounded, kBlue, size.y * 0.5f);
    fillImage->gradient = true;
    fillImage->gradientBottom = {0.7f, 0.85f, 1.0f, 1.0f};
    auto* slider = track->AddComponent<pf::Slider>();
    slider->fillRect = fill->GetComponent<pf::RectTransform>();
    slider->interactable = false;
    slider->navigable = false;
    return slider;
}

void BuildStartupScene(pf::Scene& scene) {
    RegisterPlayerCars();

    GameObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<pf::Camera>();
    cam->taggedMain = true;
    cam->clearFlags = pf::Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::Hex(0x0B1220);
    camObj->AddComponent<pf::AudioListener>();

    GameObject* canvasGo = scene.CreateObject("Canvas");
    canvasGo->AddComponent<pf::RectTransform>();
    auto* canvas = canvasGo->AddComponent<pf::Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 1.0f;
    Backdrop(canvasGo);

    // Welcome: the title over a short greeting and the credits line.
    GameObject* welcome = Fill(canvasGo, "Welcome");
    // The logo's two lines are staggered by the title text itself: laid out from the left in a box
    // as wide as the logo, so the pair sits centred.
    Caption(Rect(welcome, "Title", {0.5f, 0.5f}, {470, 260}, {0, 110}), "XGameTitle",
            "<color=#0489FB>ZOR</color><color=#DFF704>VEX</color>", 120, TextAnchor::MiddleLeft);
    Caption(Rect(welcome, "Greeting", {0.5f, 0.5f}, {900, 60}, {0, -60}), "XWelcome", "WELCOME TO ZORVEX!",
            kTitle, TextAnchor::MiddleCenter);
    Caption(Rect(welcome, "Credits", {0.5f, 0.0f}, {900, 120}, {0, 40}), "XAGameBy", "A GAME BY", kCaption,
            TextAnchor::LowerCenter, false, kMuted);

    // The language panel: a title and the eleven choices in a 4-4-3 grid, each storing its language
    // and moving on at once.
    GameObject* loaderGo = scene.CreateObject("Jumpstart");
    auto* loader = loaderGo->AddComponent<XSceneLoadingScreen>();
    loader->sceneBuildIndex = 1;
    auto* jump = loaderGo->AddComponent<XLoadJumpstart>();
    auto* selector = loaderGo->AddComponent<XLanguageSelector>();

    GameObject* languages = Fill(canvasGo, "Language");
    languages->SetActive(false);
    Caption(Rect(languages, "Title", {0.5f, 1.0f}, {900, 80}, {0, -120}), "XLANGUAGE", "LANGUAGE", kTitle,
            TextAnchor::MiddleCenter);
    const float width = 200, height = 64, gapX = 20, gapY = 22;
    for (size_t i = 0; i < std::size(kLanguages); ++i) {
        const int row = int(i / 4), col = int(i % 4);
        const int inRow = row < 2 ? 4 : 3;
        const float x = (col - (inRow - 1) * 0.5f) * (width + gapX);
        const float y = 50 - row * (height + gapY);
        const LanguageButton lang = kLanguages[i];
        pf::Ref<XLanguageSelector> sel(selector);
        pf::Ref<XLoadJumpstart> go(jump);
        MenuButton(
            languages, std::string("Lang_") + (lang.operation + 7), {0.5f, 0.5f}, {width, height}, {x, y}, "",
            lang.caption,
            [sel, go, lang] {
                if (XLanguageSelector* s = sel.Get()) s->Call(lang.operation);
                if (XLoadJumpstart* j = go.Get()) j->XJumpStartNow();
            },
            i == 0);
    }

    // The package's own loading screen: it covers the panels once the hand-over starts.
    GameObject* loading = Fill(canvasGo, "Loading Screen");
    loading->SetActive(false);
    Backdrop(loading);
    Caption(Rect(loading, "Title", {0.5f, 0.5f}, {380, 220}, {0, 90}), "XGameTitle",
            "<color=#0489FB>ZOR</color><color=#DFF704>VEX</color>", 96, TextAnchor::MiddleLeft);
    loader->loadingScreen = loading;
    loader->progressBar = LoadingBar(loading, {0.5f, 0.0f}, {620, 22}, {0, 120});
    loader->progressText = Label(Rect(loading, "Percent", {0.5f, 0.0f}, {300, 40}, {0, 160}), "0%", kCaption,
                                 TextAnchor::MiddleCenter, false, kMuted);

    jump->XWelcomePanel = welcome;
    jump->XLanguage = languages;

    // Four music tracks; the switch keeps one of them playing.
    GameObject* musicGo = scene.CreateObject("Music");
    auto* music = musicGo->AddComponent<XMusicManagerScript>();
    pf::Ref<GameObject>* tracks[4] = {&music->XTrack1, &music->XTrack2, &music->XTrack3, &music->XTrack4};
    for (int i = 0; i < 4; ++i) {
        GameObject* track = musicGo->CreateChild("Track" + std::to_string(i + 1));
        track->SetActive(false);
        // The loop is made a slice a frame once its track is switched on, and starts once made.
        auto* whenMade = track->AddComponent<pf::PlayWhenMade>();
        auto* source = track->AddComponent<pf::AudioSource>();
        whenMade->clipName = "Music" + std::to_string(i + 1);
        whenMade->source = source;
        source->loop = true;
        source->playOnAwake = true;
        source->volume = 0.35f;
        source->spatialBlend = 0.0f;
        *tracks[i] = track;
    }
}

} // namespace zx
