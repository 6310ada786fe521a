/*
 * Runs the game a frame at a time and swaps scenes near each frame's end. Frame turns real time
 * into capped, scaled game time, runs the fixed physics steps that time covers, then the per-frame
 * hooks, drawing, destruction and any load. LoadScene and LoadSceneAsync only queue; ProcessLoads
 * makes at most one switch per frame through SwitchTo, which destroys the old scene's objects
 * before activating the new scene.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/FreedMemory.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "platform/prefs/Prefs.h"

namespace pf {

namespace {
Engine* gCurrent = nullptr;
constexpr std::string_view kTag = "Scene";
constexpr double kStepEpsilon = 1e-9;
} // namespace

Engine::Engine(std::unique_ptr<Clock> clock) : _clock(std::move(clock)) {
    if (gCurrent) Log::Warn("Engine", "a second engine replaces the current one");
    gCurrent = this;
    _scene = std::make_unique<Scene>("", -1);
    _scene->Activate();
}

Engine::~Engine() {
    for (auto& m : _modules)
        m->SceneUnloading(*_scene);
    _scene->DestroyAll();
    _scene.reset();
    // Scenes built in the background but never activated go here, while the modules that saw them
    // built still exist.
    _asyncLoads.clear();
    // Modules go in reverse order of creation: later ones may stand on earlier ones.
    while (!_modules.empty())
        _modules.pop_back();
    // An engine that was replaced leaves its successor registered.
    if (gCurrent == this) gCurrent = nullptr;
}

Engine& Engine::Get() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}

bool Engine::Exists() {
    return gCurrent != nullptr;
}

int Engine::AddScene(std::string name, SceneBuilder builder) {
    _buildList.push_back({std::move(name), std::move(builder)});
    return int(_buildList.size()) - 1;
}

int Engine::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < _buildList.size(); ++i)
        if (_buildList[i].name == name) return int(i);
    return -1;
}

void Engine::LoadScene(int buildIndex) {
    ZX_FAIL_COND(buildIndex < 0 || buildIndex >= sceneCount(),
                 "no scene with build index " + std::to_string(buildIndex));
    // Only the index is kept, so of several requests before the next ProcessLoads the last one
    // wins.
    _pendingLoad = buildIndex;
}

void Engine::LoadScene(std::string_view name) {
    int i = SceneIndex(name);
    ZX_FAIL_COND(i < 0, "no scene named " + std::string(name));
    LoadScene(i);
}

void Engine::LoadSceneImmediate(int buildIndex) {
    ZX_FAIL_COND(buildIndex < 0 || buildIndex >= sceneCount(),
                 "no scene with build index " + std::to_string(buildIndex));
    SwitchTo(buildIndex, nullptr);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    ZX_FAIL_COND_V(buildIndex < 0 || buildIndex >= sceneCount(), op,
                   "no scene with build index " + std::to_string(buildIndex));
    _asyncLoads.push_back({op, nullptr, 0});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    int i = SceneIndex(name);
    // The -1 still goes to the index overload, which refuses it and returns an operation that
    // never completes.
    if (i < 0) Log::Error(kTag, "no scene named " + std::string(name));
    return LoadSceneAsync(i);
}

// _scene is not replaced yet, so activeScene() is still the previous scene while the builder runs.
std::unique_ptr<Scene> Engine::Build(int buildIndex) {
    auto s = std::make_unique<Scene>(_buildList[size_t(buildIndex)].name, buildIndex);
    TemplateLibrary::SceneBuilding();
    for (auto& m : _modules)
        m->SceneBuilding(*s);
    _buildList[size_t(buildIndex)].builder(*s);
    for (auto& m : _modules)
        m->SceneBuildDone(*s);
    return s;
}

void Engine::SwitchTo(int buildIndex, std::unique_ptr<Scene> prebuilt) {
    for (auto& m : _modules)
        m->SceneUnloading(*_scene);
    _scene->DestroyAll();
    // A quiet moment: let the store do its slow housekeeping between scenes, never mid-race.
    Prefs::Backend().Maintain();
    _scene = prebuilt ? std::move(prebuilt) : Build(buildIndex);
    // Before the modules sweep their caches, so meshes only the last scene's templates held go too.
    TemplateLibrary::ReleaseUnwanted();
    for (auto& m : _modules)
        m->SceneBuilt(*_scene);
    // The last scene's objects, and what the modules let go of with it, were freed all over the heap.
    ReturnFreedMemory();
    // Set before Activate, so hooks run during activation already measure from this scene's start.
    _time.levelLoadGameTime = _time.gameTime;
    _scene->Activate();
}

void Engine::ProcessLoads() {
    if (_pendingLoad >= 0) {
        int i = _pendingLoad;
        _pendingLoad = -1;
        // A direct load drops every background load, built or not; their operations never reach
        // isDone.
        _asyncLoads.clear();
        SwitchTo(i, nullptr);
        return;
    }
    if (_asyncLoads.empty()) return;
    // Only the oldest load is worked on, and building ends the frame's work: built in frame 10, a
    // scene is activated in frame 11 at the earliest.
    AsyncLoad& a = _asyncLoads.front();
    if (!a.built) {
        // The scene is built (objects made, no hooks run) in one go; it then waits, held at 0.9,
        // until activation is allowed, as loading screens expect.
        a.built = Build(a.op->buildIndex);
        a.op->progress = 0.9f;
        return;
    }
    if (!a.op->allowSceneActivation) return;
    // Both are taken out before the erase, which destroys the entry `a` refers to.
    auto op = a.op;
    auto built = std::move(a.built);
    _asyncLoads.erase(_asyncLoads.begin());
    SwitchTo(op->buildIndex, std::move(built));
    op->progress = 1.0f;
    op->isDone = true;
}

void Engine::Frame() {
    double now = _clock->NowSeconds();
    // The first frame has no earlier reading (_lastClock is -1), so it passes 0 seconds.
    double dt = _lastClock < 0.0 ? 0.0 : now - _lastClock;
    _lastClock = now;
    Frame(dt);
}

void Engine::Frame(double realSeconds) {
    if (realSeconds < 0.0) realSeconds = 0.0;
    TimeState& t = _time;
    t.realDelta = realSeconds;
    t.realTime += realSeconds;
    // The cap applies to game time alone. At timeScale 0.5 an uncapped 0.016 s frame adds 0.008 s.
    t.scaledDelta = std::min(realSeconds, Time::kMaxFrameSeconds) * double(t.timeScale);
    t.gameTime += t.scaledDelta;
    ++t.frame;

    // The raw pointer holds because queued loads swap scenes after its last use;
    // LoadSceneImmediate called from a hook would leave it dangling.
    Scene* scene = _scene.get();
    for (auto& m : _modules)
        m->BeginFrame();
    scene->RunPendingStarts();

    t.physicsAccumulator += t.scaledDelta;
    int steps = 0;
    // The epsilon lets a step run when rounding leaves the sum a hair short; the tiny negative
    // remainder is set to 0 below.
    while (t.physicsAccumulator + kStepEpsilon >= Time::kFixedStepSeconds &&
           steps < Time::kMaxStepsPerFrame) {
        t.physicsAccumulator -= Time::kFixedStepSeconds;
        ++steps;
        ++t.fixedSteps;
        t.inFixed = true;
        // Repeated in each step, as the previous one may have created components whose Start must
        // precede their FixedUpdate.
        scene->RunPendingStarts();
        scene->FixedUpdate();
        for (auto& m : _modules)
            m->PhysicsStep(Time::kFixedStepSeconds);
        scene->ResumeRoutines(WaitKind::FixedStep);
        t.inFixed = false;
    }
    // Hitting the step limit discards the unsimulated time, so one long frame does not burden the
    // following ones.
    if (steps == Time::kMaxStepsPerFrame) t.physicsAccumulator = std::min(t.physicsAccumulator, 0.0);
    if (t.physicsAccumulator < 0.0) t.physicsAccumulator = 0.0;

    scene->Update();
    scene->ResumeRoutines(WaitKind::Frame);
    scene->RunScheduledCalls();
    scene->LateUpdate();
    for (auto& m : _modules)
        m->Render();
    scene->ProcessDestroyQueue();
    ProcessLoads();
    for (auto& m : _modules)
        m->EndFrame();
}

void Engine::StepSeconds(double gameSeconds, double frameSeconds) {
    // The target sits a hair early, so rounding in the summed frames does not cost an extra frame.
    double target = _time.gameTime + gameSeconds - kStepEpsilon;
    while (_time.gameTime < target) {
        if (_time.timeScale <= 0.0f) {
            Log::Warn("Engine", "StepSeconds with time scale 0 would never end");
            return;
        }
        Frame(frameSeconds);
    }
}

void Engine::StepRealSeconds(double realSeconds, double frameSeconds) {
    double target = _time.realTime + realSeconds - kStepEpsilon;
    while (_time.realTime < target)
        Frame(frameSeconds);
}

void Engine::StepFrames(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Frame(frameSeconds);
}

} // namespace pf
