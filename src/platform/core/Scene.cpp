#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace pf {

namespace {
constexpr double kTimeEpsilon = 1e-9;
TimeState& T() {
    return Engine::Get().time();
}
} // namespace

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() {
    DestroyAll();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
    GameObject* raw = obj.get();
    _roots.push_back(std::move(obj));
    return raw;
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : _roots) {
        if (r->name != head || r->_destroying) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

GameObject* Scene::FindDeep(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (auto& r : _roots) {
        if (r->_destroying) continue;
        if (r->name == name) return r.get();
        if (auto* g = r->FindDeep(name)) return g;
    }
    return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> obj) {
    obj->_parent = nullptr;
    obj->InvalidatePose();
    _roots.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* obj) {
    for (auto it = _roots.begin(); it != _roots.end(); ++it)
        if (it->get() == obj) {
            auto p = std::move(*it);
            _roots.erase(it);
            return p;
        }
    return nullptr;
}

// ---- lifecycle ----

namespace {
/// Room kept beyond the live components at scene load, for pooled objects switched on later.
constexpr size_t kLiveHeadroom = 256;
constexpr size_t kDestroyHeadroom = 64;
constexpr size_t kSmallBlockHeadroom = 32;

size_t ComponentsIn(const GameObject& g) {
    size_t n = g.componentCount();
    for (size_t i = 0; i < g.childCount(); ++i)
        n += ComponentsIn(*g.GetChild(i));
    return n;
}
} // namespace

void Scene::Activate() {
    _loaded = true;
    for (size_t i = 0; i < _roots.size(); ++i)
        _roots[i]->ActivateTree();
    ReserveHeadroom();
}

void Scene::ReserveHeadroom() {
    // Pooled objects are switched on and off all through a race; their components should find
    // room in the lists rather than grow them mid-frame, the first time they go live too.
    size_t all = 0;
    for (const auto& r : _roots)
        all += ComponentsIn(*r);
    const size_t dormant = all > _liveCount ? all - _liveCount : 0;
    size_t room = std::max({kLiveHeadroom, _liveCount / 2, dormant});
    for (HookList& list : _hookLists)
        list.items.reserve(_liveCount + room);
    _pendingStart.reserve(_pendingStart.size() + room);
    _startBatch.reserve(_pendingStart.capacity());
    _calls.reserve(_calls.size() + kLiveHeadroom); // a pooled object's first Start often schedules its calls
    // One-shot objects (sounds, pop-ups) made and destroyed all through a race: room for their
    // destruction and, in the object free lists, for their memory.
    _destroyQueue.reserve(_destroyQueue.size() + kDestroyHeadroom);
    _dueBatch.reserve(_destroyQueue.capacity());
    _destroyScratch.reserve(kDestroyHeadroom);
    small_blocks::Reserve(kSmallBlockHeadroom);
}

void Scene::MakeLive(Component& c) {
    c._live = true;
    ++_liveCount;
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook) {
        if (c._idleHooks & Component::HookBit(hook)) continue;
        HookList& list = _hookLists[hook];
        // A full list gives back its holes first (compacting keeps the order in which components
        // became live); it only grows when it is full of live components or a pass over it is running.
        if (list.items.size() == list.items.capacity()) Compact();
        c._hookIndex[hook] = int(list.items.size());
        list.items.push_back(&c);
    }
    if (!c._started) _pendingStart.push_back(&c);
    c.OnEnable();
}

void Scene::MakeDead(Component& c) {
    c._live = false;
    --_liveCount;
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook)
        if (c._hookIndex[hook] >= 0) DropHook(c, hook);
    c.OnDisable();
}

void Scene::DropHook(Component& c, int hook) {
    HookList& list = _hookLists[hook];
    list.items[size_t(c._hookIndex[hook])] = nullptr;
    ++list.holes;
    c._hookIndex[hook] = -1;
}

void Scene::Compact() {
    if (_iterating > 0) return;
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook) {
        HookList& list = _hookLists[hook];
        if (list.holes == 0) continue;
        size_t w = 0;
        for (size_t r = 0; r < list.items.size(); ++r) {
            Component* c = list.items[r];
            if (!c) continue;
            c->_hookIndex[hook] = int(w);
            list.items[w++] = c;
        }
        list.items.resize(w);
        list.holes = 0;
    }
}

void Scene::RunPendingStarts() {
    // Start may enable further components; keep going until none is waiting.
    if (_startingBatch) {
        // Asked again from inside a Start: the outer loop is using the batch buffer.
        while (!_pendingStart.empty()) {
            std::vector<Component*> batch;
            batch.swap(_pendingStart);
            for (Component* c : batch) {
                if (!c->_live || c->_started || c->_destroying) continue;
                c->_started = true;
                c->Start();
            }
        }
        return;
    }
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{_startingBatch};
    _startingBatch = true;
    while (!_pendingStart.empty()) {
        // Swapping two kept buffers: neither gives its memory away, so a warm scene allocates nothing.
        _startBatch.swap(_pendingStart);
        for (size_t i = 0; i < _startBatch.size(); ++i) {
            Component* c = _startBatch[i];
            if (!c || !c->_live || c->_started || c->_destroying) continue;
            c->_started = true;
            c->Start();
        }
        _startBatch.clear();
    }
    if (!_firstStartsRun && _loaded) {
        // The first Starts are still the scene's loading: pools fill their objects then, out of
        // the room just kept for the race's one-shot objects. It is kept again for them.
        _firstStartsRun = true;
        ReserveHeadroom();
    }
}

template <class Call> void Scene::RunHook(int hook, Call call) {
    ++_iterating;
    HookList& list = _hookLists[hook];
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c || !c->_started) continue;
        call(*c);
        // The slot still holds c unless the call made it dead (it may even be gone).
        if (list.items[i] == c && (c->_idleHooks & Component::HookBit(hook))) DropHook(*c, hook);
    }
    --_iterating;
    Compact();
}

void Scene::FixedUpdate() {
    RunHook(Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
}

void Scene::Update() {
    RunHook(Component::kUpdateHook, [](Component& c) { c.Update(); });
}

void Scene::LateUpdate() {
    RunHook(Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });
}

// ---- routines ----

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    RoutineEntry& e = *AcquireRoutineEntry();
    e = RoutineEntry{};
    e.id = _nextRoutineId++;
    if (_nextRoutineId == 0) _nextRoutineId = 1;
    e.owner = &owner;
    e.top = routine.Release();
    e.state = e.top.promise().state;
    e.state->leaf = e.top;
    _routines.push_back(&e);
    RoutineId id = e.id;
    // Runs at once up to its first wait.
    Resume(e);
    return id;
}

Scene::RoutineEntry* Scene::AcquireRoutineEntry() {
    if (_freeRoutines.empty()) {
        constexpr size_t kChunk = 64;
        _routineChunks.push_back(std::make_unique<RoutineEntry[]>(kChunk));
        RoutineEntry* chunk = _routineChunks.back().get();
        _freeRoutines.reserve(_freeRoutines.size() + kChunk);
        for (size_t i = kChunk; i-- > 0;)
            _freeRoutines.push_back(chunk + i);
        _routines.reserve(_routineChunks.size() * kChunk);
    }
    RoutineEntry* e = _freeRoutines.back();
    _freeRoutines.pop_back();
    return e;
}

void Scene::Resume(RoutineEntry& e) {
    ++_resuming;
    e.running = true;
    e.state->kind = WaitKind::None;
    do {
        e.state->transfer = false;
        e.state->leaf.resume();
    } while (e.state->transfer);
    e.running = false;
    --_resuming;
    if (e.state->done || e.stopRequested) {
        e.top.destroy();
        e.dead = true;
        ++_deadRoutines;
        return;
    }
    Park(e);
}

void Scene::Park(RoutineEntry& e) {
    const TimeState& t = T();
    e.suspendedFrame = t.frame;
    e.suspendedStep = t.fixedSteps;
    switch (e.state->kind) {
    case WaitKind::GameSeconds:
        e.deadline = t.gameTime + e.state->seconds;
        break;
    case WaitKind::RealSeconds:
        e.deadline = t.realTime + e.state->seconds;
        break;
    default:
        e.deadline = 0.0;
        break;
    }
}

void Scene::ResumeRoutines(WaitKind kind) {
    const TimeState& t = T();
    bool fixedPass = kind == WaitKind::FixedStep;
    size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *_routines[i];
        if (e.dead) continue;
        bool ready = false;
        switch (e.state->kind) {
        case WaitKind::FixedStep:
            ready = fixedPass && t.fixedSteps > e.suspendedStep;
            break;
        case WaitKind::GameSeconds:
            ready = !fixedPass && t.frame > e.suspendedFrame && t.gameTime + kTimeEpsilon >= e.deadline;
            break;
        case WaitKind::RealSeconds:
            ready = !fixedPass && t.frame > e.suspendedFrame && t.realTime + kTimeEpsilon >= e.deadline;
            break;
        case WaitKind::Frame:
        case WaitKind::None:
            ready = !fixedPass && t.frame > e.suspendedFrame;
            break;
        }
        if (ready) Resume(e);
    }
    if (_resuming == 0 && _deadRoutines > 0) {
        std::erase_if(_routines, [this](RoutineEntry* e) {
            if (e->dead) _freeRoutines.push_back(e);
            return e->dead;
        });
        _deadRoutines = 0;
    }
}

void Scene::StopRoutine(RoutineId id) {
    for (RoutineEntry* p : _routines) {
        RoutineEntry& e = *p;
        if (e.dead || e.id != id) continue;
        if (e.running) {
            // The routine is running right now (it stopped itself): finish it when it yields.
            e.stopRequested = true;
            return;
        }
        e.top.destroy();
        e.dead = true;
        ++_deadRoutines;
        return;
    }
}

void Scene::StopRoutines(const Component& owner) {
    for (RoutineEntry* p : _routines) {
        RoutineEntry& e = *p;
        if (e.dead || e.owner != &owner) continue;
        if (e.running) {
            e.stopRequested = true;
            continue;
        }
        e.top.destroy();
        e.dead = true;
        ++_deadRoutines;
    }
}

// ---- named calls ----

void Scene::Schedule(Component& owner, std::string_view operation, double delay, double period) {
    _calls.push_back(
        {Ref<Component>(&owner), std::string(operation), T().gameTime + std::max(0.0, delay), period});
}

void Scene::CancelScheduled(const Component& owner, std::string_view operation) {
    for (auto& c : _calls)
        if (c.owner.id == owner.Id() && (operation.empty() || c.operation == operation)) c.dead = true;
}

bool Scene::IsScheduled(const Component& owner, std::string_view operation) const {
    for (auto& c : _calls)
        if (!c.dead && c.owner.id == owner.Id() && (operation.empty() || c.operation == operation))
            return true;
    return false;
}

void Scene::RunScheduledCalls() {
    double now = T().gameTime;
    size_t n = _calls.size();
    bool anyDead = false;
    for (size_t i = 0; i < n; ++i) {
        if (_calls[i].dead) {
            anyDead = true;
            continue;
        }
        if (now + kTimeEpsilon < _calls[i].due) continue;
        Component* c = _calls[i].owner.Get();
        if (!c) {
            _calls[i].dead = true;
            anyDead = true;
            continue;
        }
        if (_calls[i].period > 0.0)
            _calls[i].due += _calls[i].period;
        else {
            _calls[i].dead = true;
            anyDead = true;
        }
        std::string op = _calls[i].operation; // the call may schedule more and move the vector
        if (!c->Call(op)) Log::Warn("Scene", std::string(c->TypeName()) + " has no operation named " + op);
    }
    if (anyDead) std::erase_if(_calls, [](const ScheduledCall& c) { return c.dead; });
}

// ---- destruction ----

void Scene::QueueDestroy(GameObject* object, double delaySeconds) {
    _destroyQueue.push_back({Ref<GameObject>(object), {}, T().gameTime + std::max(0.0, delaySeconds)});
}

void Scene::QueueDestroy(Component* component) {
    _destroyQueue.push_back({{}, Ref<Component>(component), T().gameTime});
}

void Scene::ProcessDestroyQueue() {
    if (_destroyQueue.empty() || _destroyingDue) return;
    double now = T().gameTime;
    // Destruction hooks may queue more; take the due ones out first. The batch keeps its room from
    // frame to frame, so one-shot objects destroyed mid-race cost no heap.
    _destroyingDue = true;
    _dueBatch.clear();
    std::erase_if(_destroyQueue, [&](const PendingDestroy& d) {
        if (d.due > now + kTimeEpsilon) return false;
        _dueBatch.push_back(d);
        return true;
    });
    for (auto& d : _dueBatch) {
        if (GameObject* g = d.object.Get())
            DestroyNow(g);
        else if (Component* c = d.component.Get())
            DestroyComponentNow(c);
    }
    _dueBatch.clear();
    _destroyingDue = false;
}

void Scene::DestroyComponentNow(Component* c) {
    c->_destroying = true;
    if (c->_live) MakeDead(*c);
    StopRoutines(*c);
    CancelScheduled(*c, {});
    if (c->_awoken) c->OnDestroy();
    std::erase(_pendingStart, c);
    std::replace(_startBatch.begin(), _startBatch.end(), c, static_cast<Component*>(nullptr));
    GameObject* g = c->_owner;
    auto& list = g->_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

void Scene::DestroyNow(GameObject* object) {
    if (object->_destroying) return;
    // The tree's components go on a scratch stack that keeps its room; a hook that destroys
    // another object at once stacks its own above ours, hence indices rather than iterators.
    const size_t base = _destroyScratch.size();
    object->CollectComponents(_destroyScratch);
    const size_t end = _destroyScratch.size();
    auto comps = [&](auto&& fn) {
        for (size_t i = base; i < end; ++i)
            fn(_destroyScratch[i]);
    };
    // Disable everything first (children too), then destroy, so OnDestroy sees a quiet tree.
    comps([&](Component* c) {
        if (c->_live) MakeDead(*c);
    });
    object->_destroying = true;
    comps([&](Component* c) {
        c->_destroying = true;
        StopRoutines(*c);
        CancelScheduled(*c, {});
    });
    comps([&](Component* c) {
        if (c->_awoken) c->OnDestroy();
    });
    _destroyScratch.resize(base);
    std::erase_if(_pendingStart, [&](Component* c) { return c->_destroying; });
    // A Start running now may have destroyed components later in its batch.
    for (Component*& c : _startBatch)
        if (c && c->_destroying) c = nullptr;
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = object->_parent) {
        auto& sib = p->_children;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == object) {
                owned = std::move(*it);
                sib.erase(it);
                break;
            }
    } else {
        owned = ReleaseRoot(object);
    }
    owned.reset();
}

void Scene::DestroyAll() {
    while (!_roots.empty())
        DestroyNow(_roots.back().get());
    for (RoutineEntry* e : _routines)
        if (!e->dead) e->top.destroy();
    _routines.clear();
    _freeRoutines.clear();
    _routineChunks.clear();
    _calls.clear();
    _destroyQueue.clear();
    _pendingStart.clear();
    _liveCount = 0;
    for (HookList& list : _hookLists) {
        list.items.clear();
        list.holes = 0;
    }
}

} // namespace pf
