// Objects switched off and on again many times (pooled traffic) keep the frame's order: a component
// enabled again runs after every component that was already live, once per hook, however often
// the scene's lists have been reused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace pf;

namespace {

std::vector<std::string>* gLog = nullptr;

class Ticker : public Component {
    PF_COMPONENT(Ticker)
public:
    GameObject* enableOnStart = nullptr;
    GameObject* toggleOnUpdate = nullptr;
    int enables = 0, disables = 0, starts = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void Start() override {
        ++starts;
        if (gLog) gLog->push_back(name() + ":Start");
        if (enableOnStart) enableOnStart->SetActive(true);
    }
    void Update() override {
        if (gLog) gLog->push_back(name());
        if (toggleOnUpdate) {
            toggleOnUpdate->SetActive(false);
            toggleOnUpdate->SetActive(true);
        }
    }
};

class ReEnableOrder : public zxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        gLog = nullptr;
    }
    std::vector<std::string> Frame() {
        log.clear();
        StepFrames(1);
        return log;
    }
    std::vector<std::string> log;
};

TEST_F(ReEnableOrder, ComponentSwitchedBackOnRunsAfterThoseAlreadyLiveEvenAfterManyToggles) {
    LoadScene([](Scene& s) {
        for (const char* n : {"A", "B", "C"})
            s.CreateObject(n)->AddComponent<Ticker>();
    });
    GameObject* a = scene().Find("A");
    auto* ta = a->GetComponent<Ticker>();
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A:Start", "B:Start", "C:Start", "A", "B", "C"}));

    // Far more switches between two frames than the list has spare room: its holes are reused.
    for (int i = 0; i < 2000; ++i) {
        a->SetActive(false);
        a->SetActive(true);
    }
    EXPECT_EQ(ta->enables, 2001);
    EXPECT_EQ(ta->disables, 2000);
    EXPECT_EQ(ta->starts, 1) << "Start runs once, not per switch";
    EXPECT_EQ(scene().liveComponentCount(), 3u);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"B", "C", "A"}));

    scene().Find("B")->SetActive(false);
    scene().Find("B")->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(ReEnableOrder, ObjectSwitchedDuringAPassJoinsTheNextFrameAtTheEnd) {
    LoadScene([](Scene& s) {
        for (const char* n : {"A", "B", "C"})
            s.CreateObject(n)->AddComponent<Ticker>();
    });
    GameObject* c = scene().Find("C");
    scene().Find("A")->GetComponent<Ticker>()->toggleOnUpdate = c;
    Frame();
    // A switches C off and on in its Update: C skips this pass, then runs last.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "B"}));
    scene().Find("A")->GetComponent<Ticker>()->toggleOnUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ReEnableOrder, StartThatSwitchesOnANeverStartedObjectStartsItBeforeTheFirstUpdate) {
    LoadScene([](Scene& s) {
        GameObject* pooled = s.CreateObject("Pooled");
        pooled->AddComponent<Ticker>();
        pooled->SetActive(false);
        s.CreateObject("Spawner")->AddComponent<Ticker>()->enableOnStart = pooled;
    });
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Spawner:Start", "Pooled:Start", "Spawner", "Pooled"}));
    // Switched off and on later: no second Start, and it goes to the end.
    GameObject* pooled = scene().Find("Pooled");
    pooled->SetActive(false);
    pooled->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Spawner", "Pooled"}));
    EXPECT_EQ(pooled->GetComponent<Ticker>()->starts, 1);
}

} // namespace
