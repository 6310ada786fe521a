/*
 * Pins down the order in which the engine calls component hooks, from scene load through a frame
 * to destruction, and with it object lookup, messages, memory reuse and world poses. Most tests
 * build a small scene, step frames of a known length and compare the recorded hook names with an
 * exact list. Components and the module write to one shared log through gLog, which the fixture
 * points at its own vector for the length of a test. Frame length matters throughout: a physics
 * step is 0.02 s, so a shorter first frame runs no FixedUpdate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

using namespace pf;

namespace {

// Components are created by the engine and cannot be handed the fixture, so they reach its log
// through this pointer. It is null outside a test.
std::vector<std::string>* gLog = nullptr;

// Records every hook it gets as "name:Hook".
class Recorder : public Component {
    PF_COMPONENT(Recorder)
public:
    std::string tag;
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    // The return value says whether the message was understood, and SendMessage passes that answer
    // on to its caller.
    bool Call(std::string_view op) override {
        if (op == "Ping") {
            Rec("Ping");
            return true;
        }
        return false;
    }

private:
    void Rec(const char* hook) {
        // A set tag replaces the object's name.
        if (gLog) gLog->push_back((tag.empty() ? name() : tag) + ":" + hook);
    }
};

class Lifecycle : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        // The engine goes down first, while the log is still in place, so hooks that run during
        // teardown have somewhere to write. The pointer is cleared afterwards because the vector
        // dies with the fixture.
        EngineFixture::TearDown();
        gLog = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(Lifecycle, SceneLoadRunsAwakeAndEnableInHierarchyOrderThenStartBeforeFirstFrame) {
    LoadScene([](Scene& s) {
        GameObject* a = s.CreateObject("A");
        a->AddComponent<Recorder>();
        GameObject* b = a->CreateChild("B");
        b->AddComponent<Recorder>();
        GameObject* off = s.CreateObject("Off");
        off->AddComponent<Recorder>();
        off->SetActive(false);
    });
    // Each object gets Awake and OnEnable together before its child is reached. Off was switched
    // off while the scene was being built, so it gets neither.
    EXPECT_EQ(log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
    log.clear();
    engine->Frame(0.02); // exactly one physics step
    // Hooks run in phases: every object finishes one hook before any object gets the next.
    EXPECT_EQ(log, (std::vector<std::string>{"A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate",
                                             "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST_F(Lifecycle, ActivationAndDestructionHooks) {
    GameObject* off = nullptr;
    LoadScene([&](Scene& s) {
        off = s.CreateObject("Off");
        off->AddComponent<Recorder>();
        off->CreateChild("Kid")->AddComponent<Recorder>();
        off->SetActive(false);
    });
    EXPECT_TRUE(log.empty()) << "inactive objects are not awoken";
    // The first activation delivers the Awake that was held back, to the child as well, since it
    // was inactive only through its parent.
    off->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"Off:Awake", "Off:OnEnable", "Kid:Awake", "Kid:OnEnable"}));
    log.clear();
    off->SetActive(false);
    off->SetActive(true);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Off:OnDisable", "Kid:OnDisable", "Off:OnEnable", "Kid:OnEnable"}))
        << "Awake runs once";
    log.clear();
    Ref<GameObject> ref(off);
    Destroy(off);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    // Start, a frame, then teardown.
    std::vector<std::string> tail(log.end() - 4, log.end());
    // The whole tree is disabled before any of it is destroyed, so an OnDestroy can rely on its
    // relatives being disabled already.
    EXPECT_EQ(tail,
              (std::vector<std::string>{"Off:OnDisable", "Kid:OnDisable", "Off:OnDestroy", "Kid:OnDestroy"}));
}

// Destroys another object from its own OnDestroy, with or without a delay.
class Chain : public Component {
    PF_COMPONENT(Chain)
public:
    Ref<GameObject> next;
    float delay = 0.0f;
    void OnDestroy() override {
        if (gLog) gLog->push_back(name() + ":OnDestroy");
        // The reference reads null when the target has already gone, so nothing is destroyed
        // twice.
        if (GameObject* g = next.Get()) Destroy(g, delay);
    }
};

TEST_F(Lifecycle, DestructionQueuedByADestructionHookWaitsForItsOwnTurn) {
    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
    LoadScene([&](Scene& s) {
        a = s.CreateObject("A");
        b = s.CreateObject("B");
        c = s.CreateObject("C");
        // A takes B at once, and B takes C after half a second. C has no next, which ends the
        // chain.
        a->AddComponent<Chain>()->next = b;
        auto* bc = b->AddComponent<Chain>();
        bc->next = c;
        bc->delay = 0.5f;
        c->AddComponent<Chain>();
    });
    Ref<GameObject> rb(b), rc(c);
    Destroy(a);
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:OnDestroy"}));
    EXPECT_TRUE(rb) << "queued while the due ones were being destroyed: next frame";
    StepFrames(1);
    EXPECT_FALSE(rb);
    // The delay runs from B's destruction: after 0.4 s C is still there, after 0.6 s it is gone.
    StepSeconds(0.4);
    EXPECT_TRUE(rc);
    StepSeconds(0.2);
    EXPECT_FALSE(rc);
    EXPECT_EQ(log, (std::vector<std::string>{"A:OnDestroy", "B:OnDestroy", "C:OnDestroy"}));
}

TEST_F(Lifecycle, ADestroyedObjectLendsItsMemoryToTheNextOfItsShape) {
    // What a one-shot sound does all through a race: an object with a component, made and
    // destroyed. The next one must reuse the memory, not the heap.
    if (!small_blocks::kPooling) GTEST_SKIP() << "sanitizer build: blocks go straight back to the heap";
    GameObject* holder = nullptr;
    LoadScene([&](Scene& s) { holder = s.CreateObject("Holder"); });
    StepFrames(1); // past the scene's first frame, which is still its loading
    auto makeOne = [&] {
        GameObject* g = holder->CreateChild("Shot");
        g->AddComponent<Recorder>();
        return g;
    };
    // Free blocks are counted by size, so these two sizes pick out the memory of the object and of
    // its component.
    const size_t objectSize = sizeof(GameObject), componentSize = sizeof(Recorder);
    EXPECT_GE(small_blocks::FreeCount(objectSize), 8u) << "a loaded scene keeps headroom for such objects";
    EXPECT_GE(small_blocks::FreeCount(componentSize), 8u);
    GameObject* first = makeOne();
    // Counted while the first object is alive, so its destruction must add exactly one block of
    // each size and the second object must take exactly one back.
    const size_t objectsFree = small_blocks::FreeCount(objectSize);
    const size_t componentsFree = small_blocks::FreeCount(componentSize);
    Destroy(first);
    StepFrames(1);
    EXPECT_EQ(small_blocks::FreeCount(objectSize), objectsFree + 1);
    EXPECT_EQ(small_blocks::FreeCount(componentSize), componentsFree + 1);
    GameObject* second = makeOne();
    EXPECT_EQ(small_blocks::FreeCount(objectSize), objectsFree);
    EXPECT_EQ(small_blocks::FreeCount(componentSize), componentsFree);
    // Reused memory must not bring anything of its last owner along: one component, not two.
    EXPECT_EQ(second->name, "Shot");
    EXPECT_EQ(second->componentCount(), 1u);
}

// A pool that makes its objects in Start, as traffic pools do.
class StartPool : public Component {
    PF_COMPONENT(StartPool)
public:
    void Start() override {
        // Eighty is far more than the eight spare blocks expected below, so headroom set aside
        // only before the first Starts would be used up here.
        for (int i = 0; i < 80; ++i) {
            GameObject* pooled = gameObject()->CreateChild("Pooled");
            pooled->AddComponent<Recorder>();
            pooled->SetActive(false);
        }
    }
};

TEST_F(Lifecycle, PoolsFilledInTheFirstStartsLeaveTheHeadroomForOneShots) {
    if (!small_blocks::kPooling) GTEST_SKIP() << "sanitizer build: blocks go straight back to the heap";
    LoadScene([](Scene& s) { s.CreateObject("Pool")->AddComponent<StartPool>(); });
    StepFrames(1);
    // Makes sure the pool was really filled; otherwise the headroom checks would pass without
    // testing anything.
    ASSERT_EQ(scene().Find("Pool")->childCount(), 80u);
    EXPECT_GE(small_blocks::FreeCount(sizeof(GameObject)), 8u) << "the pool took the headroom";
    EXPECT_GE(small_blocks::FreeCount(sizeof(Recorder)), 8u);
}

TEST_F(Lifecycle, AddComponentOnLiveObjectRunsHooksAtOnceAndStartsNextFrame) {
    LoadScene([](Scene& s) { s.CreateObject("Host"); });
    GameObject* host = scene().Find("Host");
    auto* r = host->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"Host:Awake", "Host:OnEnable"}));
    // Switching off and on before the first frame repeats OnDisable and OnEnable but not Awake,
    // and Start still comes once.
    r->SetEnabled(false);
    r->SetEnabled(true);
    // Half a physics step long, so no FixedUpdate appears in the list.
    StepFrames(1, 0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"Host:Awake", "Host:OnEnable", "Host:OnDisable", "Host:OnEnable",
                                             "Host:Start", "Host:Update", "Host:LateUpdate"}));
}

TEST_F(Lifecycle, SceneSwitchDestroysThePreviousScene) {
    int second =
        engine->AddScene("Second", [](Scene& s) { s.CreateObject("New")->AddComponent<Recorder>(); });
    LoadScene([](Scene& s) { s.CreateObject("Old")->AddComponent<Recorder>(); });
    Ref<GameObject> old(scene().Find("Old"));
    StepFrames(1, 0.01);
    log.clear();
    // The switch waits for the end of the frame: Old still gets a full frame of hooks, and New is
    // awoken only after Old has been destroyed. New's Start is missing from the list because it
    // belongs to the next frame.
    engine->LoadScene(second);
    StepFrames(1, 0.01);
    EXPECT_FALSE(old);
    EXPECT_EQ(scene().name(), "Second");
    // Two 0.01 s frames make the first 0.02 s physics step, so the last frame has one.
    EXPECT_EQ(log, (std::vector<std::string>{"Old:FixedUpdate", "Old:Update", "Old:LateUpdate",
                                             "Old:OnDisable", "Old:OnDestroy", "New:Awake", "New:OnEnable"}));
}

// A module that records its hooks into the same log as the components.
class RecordingModule : public EngineModule {
public:
    void BeginFrame() override { Rec("BeginFrame"); }
    void PhysicsStep(double) override { Rec("PhysicsStep"); }
    void Render() override { Rec("Render"); }
    void EndFrame() override { Rec("EndFrame"); }

private:
    static void Rec(const char* hook) {
        if (gLog) gLog->push_back(std::string("Module:") + hook);
    }
};

// Waits once on each kind of routine wait, recording where in the frame it resumes.
class Waiter : public Component {
    PF_COMPONENT(Waiter)
public:
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
        // Resumes after the modules' physics step, so the routine sees the results of that step
        // within the same frame.
        co_await NextFixedStep();
        gLog->push_back("Waiter:AfterFixedStep");
        // Asked for before this frame's Update has run, yet it resumes only in the next frame,
        // after the Updates and before LateUpdate.
        co_await NextFrame();
        gLog->push_back("Waiter:AfterFrame");
    }
};

TEST_F(Lifecycle, OneFrameRunsInTheWrittenDownOrder) {
    engine->AddModule(std::make_unique<RecordingModule>());
    LoadScene([](Scene& s) {
        GameObject* go = s.CreateObject("R");
        go->AddComponent<Recorder>();
        go->AddComponent<Waiter>();
    });
    GameObject* doomed = scene().CreateObject("Doomed");
    doomed->AddComponent<Recorder>();
    // A zero delay does not mean at once: the call is held until the frame's Updates are done.
    scene().Find("R")->GetComponent<Recorder>()->Invoke("Ping", 0.0f);
    // Destroyed before the frame begins, Doomed still gets its Start and every frame hook. It goes
    // after Render and before the modules' EndFrame.
    Destroy(doomed);
    log.clear();
    StepFrames(1, 0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"Module:BeginFrame", "R:Start", "Doomed:Start", "R:FixedUpdate",
                                             "Doomed:FixedUpdate", "Module:PhysicsStep",
                                             "Waiter:AfterFixedStep", "R:Update", "Doomed:Update", "R:Ping",
                                             "R:LateUpdate", "Doomed:LateUpdate", "Module:Render",
                                             "Doomed:OnDisable", "Doomed:OnDestroy", "Module:EndFrame"}));
    log.clear();
    // Half a physics step long, so both FixedUpdate and the module's PhysicsStep are absent.
    StepFrames(1, 0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"Module:BeginFrame", "R:Update", "Waiter:AfterFrame",
                                             "R:LateUpdate", "Module:Render", "Module:EndFrame"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowGameTimeWithACap) {
    LoadScene([](Scene& s) { s.CreateObject("P")->AddComponent<Recorder>(); });
    auto count = [&] { return std::count(log.begin(), log.end(), std::string("P:FixedUpdate")); };
    // Ten frames of 0.01 s make 0.1 s of game time, which is five steps of 0.02 s.
    StepFrames(10, 0.01);
    EXPECT_EQ(count(), 5);
    log.clear();
    Time::SetTimeScale(0.0f);
    // At normal speed this half second would bring 25 steps.
    StepFrames(10, 0.05);
    EXPECT_EQ(count(), 0) << "time scale 0 stops physics";
    Time::SetTimeScale(1.0f);
    log.clear();
    engine->Frame(5.0); // a stall: at most the capped frame time is simulated
    // Adding 0.5 rounds the quotient to the nearest whole number before the cast cuts off the
    // fraction. Without the cap, a 5 s stall would ask for 250 steps.
    EXPECT_EQ(count(), long(Time::kMaxFrameSeconds / Time::kFixedStepSeconds + 0.5));
    EXPECT_LE(count(), Time::kMaxStepsPerFrame);
}

TEST_F(Lifecycle, MessagesReachObjectsAndSubtrees) {
    LoadScene([](Scene& s) {
        GameObject* a = s.CreateObject("A");
        a->AddComponent<Recorder>();
        a->CreateChild("B")->AddComponent<Recorder>();
        GameObject* c = a->CreateChild("C");
        c->AddComponent<Recorder>();
        c->SetActive(false);
    });
    log.clear();
    GameObject* a = scene().Find("A");
    EXPECT_TRUE(a->SendMessage("Ping"));
    EXPECT_FALSE(a->SendMessage("Nope"));
    a->BroadcastMessage("Ping");
    // The first entry comes from SendMessage, which stops at A itself. The broadcast adds A and B
    // but passes over the inactive C, and the unknown message leaves no trace.
    EXPECT_EQ(log, (std::vector<std::string>{"A:Ping", "A:Ping", "B:Ping"}));
}

TEST_F(Lifecycle, LookupsByNameAndType) {
    LoadScene([](Scene& s) {
        GameObject* a = s.CreateObject("Car");
        GameObject* w = a->CreateChild("Wheels")->CreateChild("FL");
        // The tags tell the two recorders apart, so a lookup that wrongly picked the inactive one
        // would return "hidden".
        w->AddComponent<Recorder>()->tag = "wheel";
        GameObject* hidden = a->CreateChild("Hidden");
        hidden->AddComponent<Recorder>()->tag = "hidden";
        hidden->SetActive(false);
    });
    GameObject* car = scene().Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(scene().Find("Car/Wheels/FL"), car->Find("Wheels/FL"));
    EXPECT_EQ(car->FindDeep("FL")->name, "FL");
    EXPECT_EQ(car->GetComponentInChildren<Recorder>()->tag, "wheel");
    EXPECT_EQ(car->GetComponentsInChildren<Recorder>().size(), 1u);
    // Inactive objects are searched only when asked for with true.
    EXPECT_EQ(car->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards begins with the object itself, which is where this recorder sits.
    EXPECT_EQ(scene().Find("Car/Wheels/FL")->GetComponentInParent<Recorder>()->tag, "wheel");
    EXPECT_EQ(scene().FindObjectOfType<Recorder>()->tag, "wheel");
    EXPECT_EQ(scene().Find("Car/Wheels/FL")->Path(), "Car/Wheels/FL");
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
    LoadScene([](Scene& s) { s.CreateObject("P")->CreateChild("C"); });
    GameObject* p = scene().Find("P");
    GameObject* c = scene().Find("P/C");
    p->SetPosition({10, 0, 0});
    p->SetRotation(Quaternion::Euler(0, 90, 0));
    c->SetLocalPosition({0, 0, 2});
    // The parent's quarter turn carries the child's local (0, 0, 2) to (2, 0, 0), and adding the
    // parent's position gives (12, 0, 0).
    Vector3 w = c->position();
    EXPECT_NEAR(w.x, 12.0f, 1e-4f) << "positive yaw turns forward towards +x";
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    // Passing true keeps the world pose, so without a parent the local position becomes the old
    // world position.
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->position().x, 12.0f, 1e-4f);
    EXPECT_NEAR(c->localPosition().x, 12.0f, 1e-4f);
}

// World poses are composed in one pass from the top; deep chains (longer than the walk keeps on
// the stack) must agree with the plain definition, level by level.
TEST_F(Lifecycle, WorldPosesOfDeepChainsFollowTheDefinition) {
    struct Pose {
        Vector3 p;
        Quaternion q;
        Vector3 s;
    };
    for (int depth : {1, 5, 33, 70}) {
        LoadScene([depth](Scene& s) {
            GameObject* g = s.CreateObject("L0");
            for (int i = 1; i < depth; ++i)
                g = g->CreateChild("L" + std::to_string(i));
        });
        std::vector<GameObject*> chain{scene().Find("L0")};
        // Each level has a single child, so following the first one down visits the whole chain.
        while (chain.back()->childCount() > 0)
            chain.push_back(chain.back()->GetChild(0));
        ASSERT_EQ(int(chain.size()), depth);
        Pose ref{};
        for (size_t i = 0; i < chain.size(); ++i) {
            GameObject* g = chain[i];
            float f = float(i);
            // Position, rotation and scale change from level to level, so a level that is skipped
            // or applied twice gives a different pose.
            g->SetLocalPosition({1.0f + 0.1f * f, 0.3f, -0.2f * f});
            g->SetLocalRotation(Quaternion::Euler(3.0f + f, 9.0f, -2.0f));
            g->SetLocalScale({1.0f + 0.001f * f, 1.0f, 0.99f});
            // The top level has no parent, so its local pose is its world pose. Each further level
            // is scaled, then turned, then shifted by the pose above it.
            if (i == 0)
                ref = {g->localPosition(), g->localRotation(), g->localScale()};
            else
                ref = {ref.p + ref.q * Vector3::Scale(ref.s, g->localPosition()), ref.q * g->localRotation(),
                       Vector3::Scale(ref.s, g->localScale())};
            // Compared exactly, not within a tolerance: the engine has to do the same float
            // operations in the same order as the reference, and a merely equivalent formula could
            // differ in the last bits.
            EXPECT_EQ(g->position(), ref.p) << "depth " << depth << ", level " << i;
            Quaternion q = g->rotation();
            EXPECT_TRUE(q.x == ref.q.x && q.y == ref.q.y && q.z == ref.q.z && q.w == ref.q.w)
                << "level " << i;
            EXPECT_EQ(g->lossyScale(), ref.s);
        }
        GameObject* leaf = chain.back();
        Vector3 local{0.5f, -1.0f, 2.0f};
        Vector3 world = leaf->TransformPoint(local);
        EXPECT_EQ(world, ref.p + ref.q * Vector3::Scale(ref.s, local)) << "depth " << depth;
        Vector3 back = leaf->InverseTransformPoint(world);
        // The way back undoes rotation and scale with rounding of its own, so this comparison
        // needs a tolerance.
        EXPECT_NEAR(back.x, local.x, 1e-2f) << "depth " << depth;
        EXPECT_NEAR(back.z, local.z, 1e-2f);
    }
}

// Frame hooks are called only on types that have them, found through the type itself: one
// inherited from a parent class counts, and dropping the rest keeps the order of the others.
class Ticker : public Component {
public:
    void Update() override { gLog->push_back(name() + ":Update"); }
};
class SubTicker final : public Ticker {
    PF_COMPONENT(SubTicker)
};
class LateOnly final : public Component {
    PF_COMPONENT(LateOnly)
public:
    void LateUpdate() override { gLog->push_back(name() + ":LateUpdate"); }
};
// Has no frame hooks, so it must add nothing to the log and leave the order of its neighbours
// alone.
class Quiet final : public Component {
    PF_COMPONENT(Quiet)
};

TEST_F(Lifecycle, FrameHooksRunOnlyWhereATypeHasThemInTheOrderTheyBecameLive) {
    LoadScene([](Scene& s) {
        s.CreateObject("A")->AddComponent<SubTicker>();
        s.CreateObject("Q")->AddComponent<Quiet>();
        s.CreateObject("L")->AddComponent<LateOnly>();
        s.CreateObject("B")->AddComponent<SubTicker>();
    });
    // A and B come together although Q and L were created between them, because each hook runs
    // through its own list of components.
    const std::vector<std::string> each{"A:Update", "B:Update", "L:LateUpdate"};
    for (int frame = 0; frame < 3; ++frame) {
        log.clear();
        StepFrames(1);
        EXPECT_EQ(log, each) << "frame " << frame;
    }
    GameObject* a = scene().Find("A");
    // Going inactive and back makes A the latest to become live, so it moves behind B.
    a->SetActive(false);
    a->SetActive(true);
    // The copy joins behind its original. It is renamed before its first hook so that the log can
    // tell the two apart.
    Instantiate(*scene().Find("L"))->name = "L2";
    log.clear();
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B:Update", "A:Update", "L:LateUpdate", "L2:LateUpdate"}));
}

} // namespace
