/*
 * Feeds pointers to the event system each frame and supplies the draw list on request. BeginFrame
 * copies the real pointers, moves each synthetic one a step further and processes them together.
 * The Queue methods only edit the synthetic list, so their effect shows at the next BeginFrame.
 * Drawing comes in through a plain function, which finds the module through gModule.
 */
#include "platform/ui/UiModule.h"
#include "platform/app/Backends.h"
#include "platform/app/Screen.h"
#include "platform/input/Input.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiAutomation.h"
#include "platform/ui/UiRenderer.h"

namespace pf {

namespace {

UiModule* gModule = nullptr;

void FillFromModule(UiDrawList& out, int w, int h) {
    if (!gModule || !Engine::Exists()) {
        // The list is reused between frames, so without this the last picture would remain in it.
        out.Clear();
        return;
    }
    gModule->Fill(out, w, h);
}

} // namespace

UiModule::UiModule() : _renderer(std::make_unique<UiRenderer>()) {
    _pointers.reserve(16);
    _synthetic.reserve(8);
    gModule = this;
    SetUiDrawSource(&FillFromModule);
}

UiModule::~UiModule() {
    // A newer module may have taken over since, and its registration must then survive this one's
    // end.
    if (gModule == this) {
        gModule = nullptr;
        SetUiDrawSource(nullptr);
    }
}

UiModule* UiModule::current() {
    return gModule;
}

void UiModule::Fill(UiDrawList& out, int w, int h) {
    _renderer->Fill(Engine::Get().activeScene(), out, w, h);
}

void UiModule::BeginFrame() {
    // Queued gestures wait unchanged until an engine exists.
    if (!Engine::Exists()) return;
    Scene& scene = Engine::Get().activeScene();
    _pointers.clear();
    for (int i = 0; i < Input::pointerCount(); ++i)
        _pointers.push_back(Input::GetPointer(i));
    // Synthetic pointers (automation) go down one frame and up in a later one, like a finger.
    for (auto& s : _synthetic) {
        if (s.step == Synthetic::Done) continue;
        Pointer p;
        p.id = s.id;
        if (s.step == Synthetic::Down) {
            p.x = s.from.x, p.y = s.from.y, p.down = p.pressed = true;
            // A tap has equal ends and goes Down, Up, Done; a drag goes Down, Move, Up, Done.
            // Without release the pointer stays in Held, reported as down each frame, until
            // QueueUp.
            s.step = s.release ? (s.to == s.from ? Synthetic::Up : Synthetic::Move) : Synthetic::Held;
        } else if (s.step == Synthetic::Move) {
            p.x = s.to.x, p.y = s.to.y, p.down = true;
            s.step = s.release ? Synthetic::Up : Synthetic::Held;
        } else if (s.step == Synthetic::Held) {
            p.x = s.to.x, p.y = s.to.y, p.down = true;
        } else if (s.step == Synthetic::Up) {
            p.x = s.to.x, p.y = s.to.y, p.released = true;
            s.step = Synthetic::Done;
        }
        _pointers.push_back(p);
    }
    // Finished entries go only after the loop, which still iterates over the vector; their last
    // state is already copied into _pointers.
    std::erase_if(_synthetic, [](const Synthetic& s) { return s.step == Synthetic::Done; });
    _events.Process(scene, _pointers.data(), int(_pointers.size()));
    _events.ProcessNavigation(scene);
}

void UiModule::SceneUnloading(Scene&) {
    _events.Reset();
    // Held pointers vanish too, so a later QueueUp for one of them returns false.
    _synthetic.clear();
}

// The last screen's glyphs (the language list's Chinese and Korean above all) would stay in the
// atlas, and the CJK font's pages in memory, for the whole of the next scene.
void UiModule::SceneBuilt(Scene&) {
    FontLibrary::Get().Trim();
}

int UiModule::SyntheticId(int slot) {
    return 1000 + slot;
}

void UiModule::QueueTap(Vector2 at) {
    _synthetic.push_back({NextId(), at, at, Synthetic::Down, true});
}

void UiModule::QueueDrag(Vector2 from, Vector2 to) {
    _synthetic.push_back({NextId(), from, to, Synthetic::Down, true});
}

int UiModule::QueueDown(Vector2 at) {
    int id = NextId();
    _synthetic.push_back({id, at, at, Synthetic::Down, false});
    return id;
}

bool UiModule::QueueUp(int id) {
    for (auto& s : _synthetic)
        if (s.id == id && s.step != Synthetic::Done) {
            // Still waiting for its down frame: let it go down first, then up.
            s.release = true;
            // A pointer still in Down keeps that step, and the release flag then leads it to Up
            // one frame later, so the press is not lost.
            if (s.step == Synthetic::Held) s.step = Synthetic::Up;
            return true;
        }
    return false;
}

int UiModule::NextId() {
    // Ids run from 1001 to 1999, then 1000, and repeat after 1000 calls.
    _nextSlot = (_nextSlot + 1) % 1000;
    return SyntheticId(_nextSlot);
}

std::unique_ptr<EngineModule> CreateUiModule() {
    // Commands may be registered before the module exists because they look it up when they run.
    RegisterUiCommands();
    auto m = std::make_unique<UiModule>();
    m->SetRenderer(std::make_unique<UiRenderer>());
    return m;
}

void UiModule::SetRenderer(std::unique_ptr<UiRenderer> r) {
    _renderer = std::move(r);
}

} // namespace pf
