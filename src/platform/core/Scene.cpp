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

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    DestroyAll();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
    GameObject* raw = obj.get();
    roots_.push_back(std::move(obj));
    return raw;
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != head || r->destroying_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

GameObject* Scene::FindDeep(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (auto& r : roots_) {
        if (r->destroying_) continue;
        if (r->name == name) return r.get();
        if (auto* g = r->FindDeep(name)) return g;
    }
    return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> obj) {
    obj->parent_ = nullptr;
    roots_.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* obj) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == obj) {
            auto p = std::move(*it);
            roots_.erase(it);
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
    loaded_ = true;
    for (size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->ActivateTree();
    ReserveHeadroom();
}

void Scene::ReserveHeadroom() {
    // Pooled objects are switched on and off all through a race; their components should find
    // room in the lists rather than grow them mid-frame, the first time they go live too.
    size_t all = 0;
    for (const auto& r : roots_)
        all += ComponentsIn(*r);
    const size_t dormant = all > liveCount_ ? all - liveCount_ : 0;
    size_t room = std::max({kLiveHeadroom, liveCount_ / 2, dormant});
    for (HookList& list : hookLists_)
        list.items.reserve(liveCount_ + room);
    pendingStart_.reserve(pendingStart_.size() + room);
    startBatch_.reserve(pendingStart_.capacity());
    calls_.reserve(calls_.size() + kLiveHeadroom); // a pooled object's first Start often schedules its calls
    // One-shot objects (sounds, pop-ups) made and destroyed all through a race: room for their
    // destruction and, in the object free lists, for their memory.
    destroyQueue_.reserve(destroyQueue_.size() + kDestroyHeadroom);
    dueBatch_.reserve(destroyQueue_.capacity());
    destroyScratch_.reserve(kDestroyHeadroom);
    small_blocks::Reserve(kSmallBlockHeadroom);
}

void Scene::MakeLive(Component& c) {
    c.live_ = true;
    ++liveCount_;
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook) {
        if (c.idleHooks_ & Component::HookBit(hook)) continue;
        HookList& list = hookLists_[hook];
        // A full list gives back its holes first (compacting keeps the order in which components
        // became live); it only grows when it is full of live components or a pass over it is running.
        if (list.items.size() == list.items.capacity()) Compact();
        c.hookIndex_[hook] = int(list.items.size());
        list.items.push_back(&c);
    }
    if (!c.started_) pendingStart_.push_back(&c);
    c.OnEnable();
}

void Scene::MakeDead(Component& c) {
    c.live_ = false;
    --liveCount_;
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook)
        if (c.hookIndex_[hook] >= 0) DropHook(c, hook);
    c.OnDisable();
}

void Scene::DropHook(Component& c, int hook) {
    HookList& list = hookLists_[hook];
    list.items[size_t(c.hookIndex_[hook])] = nullptr;
    ++list.holes;
    c.hookIndex_[hook] = -1;
}

void Scene::Compact() {
    if (iterating_ > 0) return;
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook) {
        HookList& list = hookLists_[hook];
        if (list.holes == 0) continue;
        size_t w = 0;
        for (size_t r = 0; r < list.items.size(); ++r) {
            Component* c = list.items[r];
            if (!c) continue;
            c->hookIndex_[hook] = int(w);
            list.items[w++] = c;
        }
        list.items.resize(w);
        list.holes = 0;
    }
}

void Scene::RunPendingStarts() {
    // Start may enable further components; keep going until none is waiting.
    if (startingBatch_) {
        // Asked again from inside a Start: the outer loop is using the batch buffer.
        while (!pendingStart_.empty()) {
            std::vector<Component*> batch;
            batch.swap(pendingStart_);
            for (Component* c : batch) {
                if (!c->live_ || c->started_ || c->destroying_) continue;
                c->started_ = true;
                c->Start();
            }
        }
        return;
    }
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{startingBatch_};
    startingBatch_ = true;
    while (!pendingStart_.empty()) {
        // Swapping two kept buffers: neither gives its memory away, so a warm scene allocates nothing.
        startBatch_.swap(pendingStart_);
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            if (!c || !c->live_ || c->started_ || c->destroying_) continue;
            c->started_ = true;
            c->Start();
        }
        startBatch_.clear();
    }
    if (!firstStartsRun_ && loaded_) {
        // The first Starts are still the scene's loading: pools fill their objects then, out of
        // the room just kept for the race's one-shot objects. It is kept again for them.
        firstStartsRun_ = true;
        ReserveHeadroom();
    }
}

template <class Call> void Scene::RunHook(int hook, Call call) {
    ++iterating_;
    HookList& list = hookLists_[hook];
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c || !c->started_) continue;
        call(*c);
        // The slot still holds c unless the call made it dead (it may even be gone).
        if (list.items[i] == c && (c->idleHooks_ & Component::HookBit(hook))) DropHook(*c, hook);
    }
    --iterating_;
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
    e.id = nextRoutineId_++;
    if (nextRoutineId_ == 0) nextRoutineId_ = 1;
    e.owner = &owner;
    e.top = routine.Release();
    e.state = e.top.promise().state;
    e.state->leaf = e.top;
    routines_.push_back(&e);
    RoutineId id = e.id;
    // Runs at once up to its first wait.
    Resume(e);
    return id;
}

Scene::RoutineEntry* Scene::AcquireRoutineEntry() {
    if (freeRoutines_.empty()) {
        constexpr size_t kChunk = 64;
        routineChunks_.push_back(std::make_unique<RoutineEntry[]>(kChunk));
        RoutineEntry* chunk = routineChunks_.back().get();
        freeRoutines_.reserve(freeRoutines_.size() + kChunk);
        for (size_t i = kChunk; i-- > 0;)
            freeRoutines_.push_back(chunk + i);
        routines_.reserve(routineChunks_.size() * kChunk);
    }
    RoutineEntry* e = freeRoutines_.back();
    freeRoutines_.pop_back();
    return e;
}

void Scene::Resume(RoutineEntry& e) {
    ++resuming_;
    e.running = true;
    e.state->kind = WaitKind::None;
    do {
        e.state->transfer = false;
        e.state->leaf.resume();
    } while (e.state->transfer);
    e.running = false;
    --resuming_;
    if (e.state->done || e.stopRequested) {
        e.top.destroy();
        e.dead = true;
        ++deadRoutines_;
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
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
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
    if (resuming_ == 0 && deadRoutines_ > 0) {
        std::erase_if(routines_, [this](RoutineEntry* e) {
            if (e->dead) freeRoutines_.push_back(e);
            return e->dead;
        });
        deadRoutines_ = 0;
    }
}

void Scene::StopRoutine(RoutineId id) {
    for (RoutineEntry* p : routines_) {
        RoutineEntry& e = *p;
        if (e.dead || e.id != id) continue;
        if (e.running) {
            // The routine is running right now (it stopped itself): finish it when it yields.
            e.stopRequested = true;
            return;
        }
        e.top.destroy();
        e.dead = true;
        ++deadRoutines_;
        return;
    }
}

void Scene::StopRoutines(const Component& owner) {
    for (RoutineEntry* p : routines_) {
        RoutineEntry& e = *p;
        if (e.dead || e.owner != &owner) continue;
        if (e.running) {
            e.stopRequested = true;
            continue;
        }
        e.top.destroy();
        e.dead = true;
        ++deadRoutines_;
    }
}

// ---- named calls ----

void Scene::Schedule(Component& owner, std::string_view operation, double delay, double period) {
    calls_.push_back(
        {Ref<Component>(&owner), std::string(operation), T().gameTime + std::max(0.0, delay), period});
}

void Scene::CancelScheduled(const Component& owner, std::string_view operation) {
    for (auto& c : calls_)
        if (c.owner.id == owner.Id() && (operation.empty() || c.operation == operation)) c.dead = true;
}

bool Scene::IsScheduled(const Component& owner, std::string_view operation) const {
    for (auto& c : calls_)
        if (!c.dead && c.owner.id == owner.Id() && (operation.empty() || c.operation == operation))
            return true;
    return false;
}

void Scene::RunScheduledCalls() {
    double now = T().gameTime;
    size_t n = calls_.size();
    bool anyDead = false;
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].dead) {
            anyDead = true;
            continue;
        }
        if (now + kTimeEpsilon < calls_[i].due) continue;
        Component* c = calls_[i].owner.Get();
        if (!c) {
            calls_[i].dead = true;
            anyDead = true;
            continue;
        }
        if (calls_[i].period > 0.0)
            calls_[i].due += calls_[i].period;
        else {
            calls_[i].dead = true;
            anyDead = true;
        }
        std::string op = calls_[i].operation; // the call may schedule more and move the vector
        if (!c->Call(op)) Log::Warn("Scene", std::string(c->TypeName()) + " has no operation named " + op);
    }
    if (anyDead) std::erase_if(calls_, [](const ScheduledCall& c) { return c.dead; });
}

// ---- destruction ----

void Scene::QueueDestroy(GameObject* object, double delaySeconds) {
    destroyQueue_.push_back({Ref<GameObject>(object), {}, T().gameTime + std::max(0.0, delaySeconds)});
}

void Scene::QueueDestroy(Component* component) {
    destroyQueue_.push_back({{}, Ref<Component>(component), T().gameTime});
}

void Scene::ProcessDestroyQueue() {
    if (destroyQueue_.empty() || destroyingDue_) return;
    double now = T().gameTime;
    // Destruction hooks may queue more; take the due ones out first. The batch keeps its room from
    // frame to frame, so one-shot objects destroyed mid-race cost no heap.
    destroyingDue_ = true;
    dueBatch_.clear();
    std::erase_if(destroyQueue_, [&](const PendingDestroy& d) {
        if (d.due > now + kTimeEpsilon) return false;
        dueBatch_.push_back(d);
        return true;
    });
    for (auto& d : dueBatch_) {
        if (GameObject* g = d.object.Get())
            DestroyNow(g);
        else if (Component* c = d.component.Get())
            DestroyComponentNow(c);
    }
    dueBatch_.clear();
    destroyingDue_ = false;
}

void Scene::DestroyComponentNow(Component* c) {
    c->destroying_ = true;
    if (c->live_) MakeDead(*c);
    StopRoutines(*c);
    CancelScheduled(*c, {});
    if (c->awoken_) c->OnDestroy();
    std::erase(pendingStart_, c);
    std::replace(startBatch_.begin(), startBatch_.end(), c, static_cast<Component*>(nullptr));
    GameObject* g = c->owner_;
    auto& list = g->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

void Scene::DestroyNow(GameObject* object) {
    if (object->destroying_) return;
    // The tree's components go on a scratch stack that keeps its room; a hook that destroys
    // another object at once stacks its own above ours, hence indices rather than iterators.
    const size_t base = destroyScratch_.size();
    object->CollectComponents(destroyScratch_);
    const size_t end = destroyScratch_.size();
    auto comps = [&](auto&& fn) {
        for (size_t i = base; i < end; ++i)
            fn(destroyScratch_[i]);
    };
    // Disable everything first (children too), then destroy, so OnDestroy sees a quiet tree.
    comps([&](Component* c) {
        if (c->live_) MakeDead(*c);
    });
    object->destroying_ = true;
    comps([&](Component* c) {
        c->destroying_ = true;
        StopRoutines(*c);
        CancelScheduled(*c, {});
    });
    comps([&](Component* c) {
        if (c->awoken_) c->OnDestroy();
    });
    destroyScratch_.resize(base);
    std::erase_if(pendingStart_, [&](Component* c) { return c->destroying_; });
    // A Start running now may have destroyed components later in its batch.
    for (Component*& c : startBatch_)
        if (c && c->destroying_) c = nullptr;
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = object->parent_) {
        auto& sib = p->children_;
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
    while (!roots_.empty())
        DestroyNow(roots_.back().get());
    for (RoutineEntry* e : routines_)
        if (!e->dead) e->top.destroy();
    routines_.clear();
    freeRoutines_.clear();
    routineChunks_.clear();
    calls_.clear();
    destroyQueue_.clear();
    pendingStart_.clear();
    liveCount_ = 0;
    for (HookList& list : hookLists_) {
        list.items.clear();
        list.holes = 0;
    }
}

} // namespace pf
