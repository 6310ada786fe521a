#include "content/StartupScene.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/cars/PlayerCars.h"
#include "content/race_ui/RaceUiKit.h"
#include "content/sounds/GeneratedSounds.h"
#include "localisation/XLanguageSelector.h"
#include "localisation/XLoadJumpstart.h"
#include "localisation/XMusicManagerScript.h"
#include "localisation/XSceneLoadingScreen.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipPacking.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "session/VX_VelodashProperties.h"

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

// A music loop takes about 0.2 s to render, and the start-up scene has four tracks and the menu two
// more: rendered on the main thread they would hold the first frame back by a second. They are
// rendered one after another on a worker instead, the track that is to play first, and handed to
// the clip library on the main thread once made; the menu then finds its clips ready.
class MusicRenderer {
public:
    static MusicRenderer& Get() {
        static MusicRenderer renderer;
        return renderer;
    }
    /// Queues a clip; `first` puts it ahead of the others. Made or queued clips are not queued again.
    void Request(const std::string& name, bool first = false) {
        {
            std::lock_guard lock(_mutex);
            if (_requested.count(name)) {
                if (first)
                    for (auto it = _queue.begin(); it != _queue.end(); ++it)
                        if (*it == name) {
                            _queue.erase(it);
                            _queue.push_front(name);
                            break;
                        }
                return;
            }
            _requested.insert(name);
            if (first)
                _queue.push_front(name);
            else
                _queue.push_back(name);
            if (!_working) {
                // The worker ends when it runs out of work, so its stack (a megabyte the renders
                // touched) does not stay for the whole game.
                if (_worker.joinable()) _worker.join();
                _working = true;
                _worker = std::thread([this] { Work(); });
            }
        }
    }
    /// The clip once made, else nullptr. Main thread only. A made clip is handed to the clip
    /// library, which is then its only keeper here: the library lets a scene's music go when
    /// another scene comes, and a loop is a few MB.
    pf::AudioClipPtr Take(const std::string& name) {
        if (_handed.count(name)) return pf::AudioClips::Find(name);
        pf::AudioClipPtr clip;
        {
            std::lock_guard lock(_mutex);
            auto it = _made.find(name);
            if (it == _made.end()) return nullptr;
            clip = std::move(it->second);
            _made.erase(it);
        }
        pf::AudioClips::Provide(name, clip);
        _handed.insert(name);
        return clip;
    }
    /// Hands every clip made so far to the clip library. Main thread only.
    void RegisterMade() {
        std::vector<std::string> names;
        {
            std::lock_guard lock(_mutex);
            for (auto& [name, clip] : _made)
                names.push_back(name);
        }
        for (auto& name : names)
            Take(name);
    }

private:
    // The sound library's own tables are made first, so they outlive the worker at exit.
    MusicRenderer() { GeneratedSoundNames(); }
    // A plain thread and a flag rather than std::jthread, which older C++ libraries (the web
    // toolchain's) do not have.
    ~MusicRenderer() {
        _stop = true;
        if (_worker.joinable()) _worker.join();
    }
    void Work() {
        for (;;) {
            std::string name;
            {
                std::lock_guard lock(_mutex);
                if (_stop || _queue.empty()) {
                    _working = false;
                    return;
                }
                name = _queue.front();
                _queue.pop_front();
            }
            auto clip = std::make_shared<pf::AudioClip>(GenerateSound(name));
            pf::PackLongClip(*clip); // here, not on the main thread
            std::lock_guard lock(_mutex);
            _made[name] = std::move(clip);
        }
    }

    std::mutex _mutex;
    bool _working = false; // a worker runs and will look at the queue again
    std::deque<std::string> _queue;
    std::set<std::string> _requested;              // queued, being made or made
    std::map<std::string, pf::AudioClipPtr> _made; // made and not yet handed over
    std::set<std::string> _handed;                 // main thread only
    std::atomic<bool> _stop{false};
    std::thread _worker;
};

/// A music track whose clip is rendered in the background: when the track is switched on it asks
/// for its clip and starts the source on the first frame the clip is there. Sits before the source
/// on the track object, so the source finds no clip to start by itself.
class XStreamedMusic final : public pf::Component {
    PF_COMPONENT(XStreamedMusic)
public:
    std::string clipName;
    pf::Ref<pf::AudioSource> source;

    void OnEnable() override {
        pf::AudioSource* s = source.Get();
        if (!s || s->clip) return;
        MusicRenderer::Get().Request(clipName, true);
        _waiting = true;
    }
    void Update() override {
        if (!_waiting) return;
        pf::AudioSource* s = source.Get();
        if (!s) return;
        if (pf::AudioClipPtr clip = MusicRenderer::Get().Take(clipName)) {
            s->clip = clip;
            s->Play();
            _waiting = false;
        }
    }
    void Reflect(pf::Reflector& r) override {
        r.Field("clipName", clipName);
        r.Field("source", source);
    }

private:
    bool _waiting = false;
};

/// Queues the menu's clips behind the track that plays, and hands every clip the worker has made
/// to the clip library, also when the scene goes, so the menu does not render them again.
class XMusicHandOver final : public pf::Component {
    PF_COMPONENT(XMusicHandOver)
public:
    void Start() override {
        if (VX_VelodashProperties* props = VX_VelodashProperties::Instance())
            for (const auto& clip : props->mainMenuClips)
                MusicRenderer::Get().Request(clip.name);
    }
    void Update() override { MusicRenderer::Get().RegisterMade(); }
    void OnDestroy() override { MusicRenderer::Get().RegisterMade(); }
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
        auto* streamed = track->AddComponent<XStreamedMusic>();
        auto* source = track->AddComponent<pf::AudioSource>();
        streamed->clipName = "Music" + std::to_string(i + 1);
        streamed->source = source;
        source->loop = true;
        source->playOnAwake = true;
        source->volume = 0.35f;
        source->spatialBlend = 0.0f;
        *tracks[i] = track;
    }
    // After the music switch, so the track it starts is queued first.
    musicGo->AddComponent<XMusicHandOver>();
}

} // namespace zx
