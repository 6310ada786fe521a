#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace pf {

class Engine;

/// A loaded scene: its top objects, the list of live components the frame hooks run over, the
/// routine scheduler and the scheduled named calls. Built by a scene builder, then activated,
/// which runs Awake and OnEnable over everything active in it.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    /// True once activated: from then on hooks run as objects are created and changed.
    bool isLoaded() const { return _loaded; }

    /// Creates an active top object (or a child of `parent`) with a reset pose.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    size_t rootCount() const { return _roots.size(); }
    GameObject* GetRoot(size_t i) const { return _roots[i].get(); }
    /// Object by path from a top object ("Canvas/HUD/Score"); the first top object of that name.
    GameObject* Find(std::string_view path) const;
    /// The first object named `name` anywhere in the scene, depth first from the top objects.
    GameObject* FindDeep(std::string_view name) const;

    /// The first component of type T on an active object, in hierarchy order.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& r : _roots)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : _roots)
            r->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // ---- frame dispatch (called by the engine) ----
    void Activate();
    void RunPendingStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void ResumeRoutines(WaitKind kind);
    void RunScheduledCalls();
    void ProcessDestroyQueue();
    /// Destroys everything at once (scene unload).
    void DestroyAll();

    size_t liveComponentCount() const { return _liveCount; }

    // ---- used by objects and components ----
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    void Schedule(Component& owner, std::string_view operation, double delay, double period);
    void CancelScheduled(const Component& owner, std::string_view operation);
    bool IsScheduled(const Component& owner, std::string_view operation) const;
    void QueueDestroy(GameObject* object, double delaySeconds);
    void QueueDestroy(Component* component);

private:
    friend class GameObject;
    friend class Component;
    friend GameObject* Instantiate(const GameObject&, GameObject*, Scene*, const Vector3*, const Quaternion*);

    void MakeLive(Component& c);
    void MakeDead(Component& c);
    void Compact();
    void DropHook(Component& c, int hook);
    template <class Call> void RunHook(int hook, Call call);
    void ReserveHeadroom();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void AdoptRoot(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* obj);

    struct RoutineEntry {
        RoutineId id = 0;
        Component* owner = nullptr;
        Routine::Handle top;
        RoutineState* state = nullptr;
        double deadline = 0.0;
        uint64_t suspendedFrame = 0;
        uint64_t suspendedStep = 0;
        bool stopRequested = false;
        bool running = false;
        bool dead = false;
    };
    struct ScheduledCall {
        Ref<Component> owner;
        std::string operation;
        double due = 0.0;
        double period = -1.0;
        bool dead = false;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due = 0.0;
    };

    void Resume(RoutineEntry& e);
    void Park(RoutineEntry& e);

    std::string _name;
    int _buildIndex;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
    size_t _liveCount = 0; ///< components between OnEnable and OnDisable
    /// The live components each frame hook is called on, in the order they became live. Most
    /// components (renderers, colliders, lights) have none of these hooks.
    struct HookList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    HookList _hookLists[Component::kFrameHookCount];
    int _iterating = 0;
    std::vector<Component*> _pendingStart;
    std::vector<Component*>
        _startBatch; ///< the starts being run; swapped with _pendingStart to keep both buffers
    bool _startingBatch = false;
    bool _firstStartsRun = false; ///< the scene's first Start calls, where pools fill, have run
    // Routines in start order. Entries live in chunks that are never freed while the scene lives,
    // so a routine may start another while it runs (the entry it runs from stays put) and a warm
    // scene starts routines without touching the heap.
    std::vector<RoutineEntry*> _routines;
    std::vector<std::unique_ptr<RoutineEntry[]>> _routineChunks;
    std::vector<RoutineEntry*> _freeRoutines;
    RoutineEntry* AcquireRoutineEntry();
    size_t _deadRoutines = 0;
    int _resuming = 0;
    RoutineId _nextRoutineId = 1;
    std::vector<ScheduledCall> _calls;
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<PendingDestroy> _dueBatch; ///< the due part of the queue being destroyed
    bool _destroyingDue = false;
    std::vector<Component*> _destroyScratch; ///< components of the trees being destroyed, stacked
};

} // namespace pf
