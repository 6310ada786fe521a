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

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    if (gCurrent) Log::Warn("Engine", "a second engine replaces the current one");
    gCurrent = this;
    scene_ = std::make_unique<Scene>("", -1);
    scene_->Activate();
}

Engine::~Engine() {
    for (auto& m : modules_)
        m->SceneUnloading(*scene_);
    scene_->DestroyAll();
    scene_.reset();
    asyncLoads_.clear();
    // Modules go in reverse order of creation: later ones may stand on earlier ones.
    while (!modules_.empty())
        modules_.pop_back();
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
    buildList_.push_back({std::move(name), std::move(builder)});
    return int(buildList_.size()) - 1;
}

int Engine::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return int(i);
    return -1;
}

void Engine::LoadScene(int buildIndex) {
    ZX_FAIL_COND(buildIndex < 0 || buildIndex >= sceneCount(),
                 "no scene with build index " + std::to_string(buildIndex));
    pendingLoad_ = buildIndex;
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
    asyncLoads_.push_back({op, nullptr, 0});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    int i = SceneIndex(name);
    if (i < 0) Log::Error(kTag, "no scene named " + std::string(name));
    return LoadSceneAsync(i);
}

std::unique_ptr<Scene> Engine::Build(int buildIndex) {
    auto s = std::make_unique<Scene>(buildList_[size_t(buildIndex)].name, buildIndex);
    TemplateLibrary::SceneBuilding();
    for (auto& m : modules_)
        m->SceneBuilding(*s);
    buildList_[size_t(buildIndex)].builder(*s);
    for (auto& m : modules_)
        m->SceneBuildDone(*s);
    return s;
}

void Engine::SwitchTo(int buildIndex, std::unique_ptr<Scene> prebuilt) {
    for (auto& m : modules_)
        m->SceneUnloading(*scene_);
    scene_->DestroyAll();
    // A quiet moment: let the store do its slow housekeeping between scenes, never mid-race.
    Prefs::Backend().Maintain();
    scene_ = prebuilt ? std::move(prebuilt) : Build(buildIndex);
    // Before the modules sweep their caches, so meshes only the last scene's templates held go too.
    TemplateLibrary::ReleaseUnwanted();
    for (auto& m : modules_)
        m->SceneBuilt(*scene_);
    // The last scene's objects, and what the modules let go of with it, were freed all over the heap.
    ReturnFreedMemory();
    time_.levelLoadGameTime = time_.gameTime;
    scene_->Activate();
}

void Engine::ProcessLoads() {
    if (pendingLoad_ >= 0) {
        int i = pendingLoad_;
        pendingLoad_ = -1;
        asyncLoads_.clear();
        SwitchTo(i, nullptr);
        return;
    }
    if (asyncLoads_.empty()) return;
    AsyncLoad& a = asyncLoads_.front();
    if (!a.built) {
        // The scene is built (objects made, no hooks run) in one go; it then waits, held at 0.9,
        // until activation is allowed, as loading screens expect.
        a.built = Build(a.op->buildIndex);
        a.op->progress = 0.9f;
        return;
    }
    if (!a.op->allowSceneActivation) return;
    auto op = a.op;
    auto built = std::move(a.built);
    asyncLoads_.erase(asyncLoads_.begin());
    SwitchTo(op->buildIndex, std::move(built));
    op->progress = 1.0f;
    op->isDone = true;
}

void Engine::Frame() {
    double now = clock_->NowSeconds();
    double dt = lastClock_ < 0.0 ? 0.0 : now - lastClock_;
    lastClock_ = now;
    Frame(dt);
}

void Engine::Frame(double realSeconds) {
    if (realSeconds < 0.0) realSeconds = 0.0;
    TimeState& t = time_;
    t.realDelta = realSeconds;
    t.realTime += realSeconds;
    t.scaledDelta = std::min(realSeconds, Time::kMaxFrameSeconds) * double(t.timeScale);
    t.gameTime += t.scaledDelta;
    ++t.frame;

    Scene* scene = scene_.get();
    for (auto& m : modules_)
        m->BeginFrame();
    scene->RunPendingStarts();

    t.physicsAccumulator += t.scaledDelta;
    int steps = 0;
    while (t.physicsAccumulator + kStepEpsilon >= Time::kFixedStepSeconds &&
           steps < Time::kMaxStepsPerFrame) {
        t.physicsAccumulator -= Time::kFixedStepSeconds;
        ++steps;
        ++t.fixedSteps;
        t.inFixed = true;
        scene->RunPendingStarts();
        scene->FixedUpdate();
        for (auto& m : modules_)
            m->PhysicsStep(Time::kFixedStepSeconds);
        scene->ResumeRoutines(WaitKind::FixedStep);
        t.inFixed = false;
    }
    if (steps == Time::kMaxStepsPerFrame) t.physicsAccumulator = std::min(t.physicsAccumulator, 0.0);
    if (t.physicsAccumulator < 0.0) t.physicsAccumulator = 0.0;

    scene->Update();
    scene->ResumeRoutines(WaitKind::Frame);
    scene->RunScheduledCalls();
    scene->LateUpdate();
    for (auto& m : modules_)
        m->Render();
    scene->ProcessDestroyQueue();
    ProcessLoads();
    for (auto& m : modules_)
        m->EndFrame();
}

void Engine::StepSeconds(double gameSeconds, double frameSeconds) {
    double target = time_.gameTime + gameSeconds - kStepEpsilon;
    while (time_.gameTime < target) {
        if (time_.timeScale <= 0.0f) {
            Log::Warn("Engine", "StepSeconds with time scale 0 would never end");
            return;
        }
        Frame(frameSeconds);
    }
}

void Engine::StepRealSeconds(double realSeconds, double frameSeconds) {
    double target = time_.realTime + realSeconds - kStepEpsilon;
    while (time_.realTime < target)
        Frame(frameSeconds);
}

void Engine::StepFrames(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Frame(frameSeconds);
}

} // namespace pf
