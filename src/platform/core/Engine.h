#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace pf {

/// A backend that takes part in the frame: input, physics, rendering, audio, user interface.
/// Every hook has an empty default. Modules are called in the order they were added.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// Start of a frame: poll devices, dispatch pointer and key events.
    virtual void BeginFrame() {}
    /// Advance the simulation one fixed step and deliver trigger and collision reports.
    virtual void PhysicsStep(double dt) { (void)dt; }
    /// After late-frame hooks: draw the frame.
    virtual void Render() {}
    /// After destruction and any scene switch.
    virtual void EndFrame() {}
    /// Before the current scene's objects are destroyed.
    virtual void SceneUnloading(Scene& scene) { (void)scene; }
    /// Just before and just after a scene's builder runs. A scene may be built while another one
    /// still runs (a load in the background), so what a builder sets in shared state is the new
    /// scene's, to be kept aside until it takes over.
    virtual void SceneBuilding(Scene& scene) { (void)scene; }
    virtual void SceneBuildDone(Scene& scene) { (void)scene; }
    /// After a new scene is built and before it is activated.
    virtual void SceneBuilt(Scene& scene) { (void)scene; }
};

/// Builds a scene's objects and components; registered in the build list.
using SceneBuilder = std::function<void(Scene&)>;

/// A scene load in progress. `progress` rises to 0.9 and holds there while `allowSceneActivation`
/// is false; activation sets it to 1 and `isDone`.
struct AsyncOperation {
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
    int buildIndex = -1;
};

/// The engine: the clock, the build list, the active scene, the modules, and the frame.
/// One per process (tests make one per test); reachable through `Engine::Get()`.
class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<SystemClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    // ---- modules ----
    template <class T> T* AddModule(std::unique_ptr<T> m) {
        T* raw = m.get();
        _modules.push_back(std::move(m));
        return raw;
    }
    template <class T> T* GetModule() const {
        for (auto& m : _modules)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // ---- build list and scenes ----
    /// Appends a scene to the build list; its index is the order of registration.
    int AddScene(std::string name, SceneBuilder builder);
    int sceneCount() const { return int(_buildList.size()); }
    const std::string& SceneName(int index) const { return _buildList[size_t(index)].name; }
    /// Build index of a scene name, or -1.
    int SceneIndex(std::string_view name) const;
    /// The active scene (never null once a scene is loaded; an empty one before).
    Scene& activeScene() { return *_scene; }
    /// Replaces the active scene at the end of this frame. Unknown indices log and do nothing.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    /// Loads now, outside a frame (start-up and tests).
    void LoadSceneImmediate(int buildIndex);
    /// Starts an asynchronous load; the scene replaces the active one once progress reaches 0.9
    /// and activation is allowed.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    // ---- frames ----
    /// One frame with real time taken from the clock.
    void Frame();
    /// One frame of exactly `realSeconds` (the clock is ignored; tests and fixed-dt runs).
    void Frame(double realSeconds);
    /// Runs frames of `frameSeconds` until `gameSeconds` of game time have passed (tests).
    void StepSeconds(double gameSeconds, double frameSeconds = 1.0 / 60.0);
    /// Runs frames of `frameSeconds` until `realSeconds` of real time have passed (tests).
    void StepRealSeconds(double realSeconds, double frameSeconds = 1.0 / 60.0);
    void StepFrames(int frames, double frameSeconds = 1.0 / 60.0);

    TimeState& time() { return _time; }
    Clock& clock() { return *_clock; }

    // ---- application ----
    void Quit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }
    /// Requested frame rate; -1 for the platform default.
    int targetFrameRate = -1;

private:
    struct BuildEntry {
        std::string name;
        SceneBuilder builder;
    };
    void SwitchTo(int buildIndex, std::unique_ptr<Scene> prebuilt);
    std::unique_ptr<Scene> Build(int buildIndex);
    void ProcessLoads();

    std::unique_ptr<Clock> _clock;
    double _lastClock = -1.0;
    TimeState _time;
    std::vector<std::unique_ptr<EngineModule>> _modules;
    std::vector<BuildEntry> _buildList;
    std::unique_ptr<Scene> _scene;
    int _pendingLoad = -1;
    struct AsyncLoad {
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> built;
        int framesWaited = 0;
    };
    std::vector<AsyncLoad> _asyncLoads;
    bool _quitRequested = false;
};

/// The active scene of the current engine.
inline Scene& ActiveScene() {
    return Engine::Get().activeScene();
}

} // namespace pf
