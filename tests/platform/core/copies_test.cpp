/*
 * Checks what happens to references when object trees are copied, built as templates or destroyed.
 * Linker carries each kind of reference along with a count of its Awake calls, so a copy shows
 * both where its references point and which hooks it has had. The template tests follow a tree
 * from its builder through Find to Instantiate, and across a scene switch that frees some of the
 * trees. The last test covers references that outlive their object.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"
#include "support/EngineFixture.h"

using namespace pf;

namespace {

class Linker : public Component {
    PF_COMPONENT(Linker)
public:
    int value = 0;
    // Not listed in Reflect, yet the first test expects a copy to start from the original's count.
    int awakes = 0;
    Ref<GameObject> target;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> list;
    void Awake() override { ++awakes; }
    void Reflect(Reflector& r) override {
        r.Field("value", value);
        r.Field("target", target);
        r.Field("peer", peer);
        r.Field("list", list);
    }
};

class Copies : public zxtest::EngineFixture {};

TEST_F(Copies, InternalReferencesPointIntoTheCopyAndExternalOnesAreKept) {
    GameObject* outside = nullptr;
    GameObject* original = nullptr;
    LoadScene([&](Scene& s) {
        outside = s.CreateObject("Outside");
        original = s.CreateObject("Car");
        GameObject* wheel = original->CreateChild("Wheel");
        // The references cover both cases: root and child point at each other and at the wheel
        // inside the tree, and also at an object outside it. The list mixes the two, so its
        // elements have to be resolved one by one.
        auto* root = original->AddComponent<Linker>();
        auto* child = wheel->AddComponent<Linker>();
        root->value = 7;
        root->target = wheel;
        root->peer = child;
        root->list = {Ref<GameObject>(wheel), Ref<GameObject>(outside)};
        child->target = outside;
        child->peer = root;
    });
    original->GetComponent<Linker>()->value = 9; // state at copy time is what is copied
    GameObject* copy = Instantiate(*original, Vector3(5, 0, 0), Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, std::string("Car") + std::string(kCopySuffix));
    auto* root = copy->GetComponent<Linker>();
    auto* child = copy->Find("Wheel")->GetComponent<Linker>();
    EXPECT_EQ(root->value, 9);
    EXPECT_EQ(root->awakes, 2) << "the original's Awake count is copied, then the copy's Awake runs";
    // Pointers are compared rather than names, because the original's wheel is called Wheel as
    // well.
    EXPECT_EQ(root->target.Get(), copy->Find("Wheel"));
    EXPECT_EQ(root->peer.Get(), child);
    EXPECT_EQ(root->list[0].Get(), copy->Find("Wheel"));
    EXPECT_EQ(root->list[1].Get(), outside);
    EXPECT_EQ(child->target.Get(), outside);
    EXPECT_EQ(child->peer.Get(), root);
    EXPECT_NEAR(copy->position().x, 5.0f, 1e-6f);
}

TEST_F(Copies, TemplatesStayQuietUntilCopiedIntoAScene) {
    TemplateLibrary::Register("TplBox", [](GameObject& root) {
        root.AddComponent<Linker>()->value = 3;
        root.CreateChild("Lamp")->AddComponent<Linker>();
    });
    LoadScene([](Scene&) {});
    // Find runs the builder, but the tree belongs to no scene, so its components get no Awake.
    GameObject* tpl = TemplateLibrary::Find("TplBox");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->GetComponent<Linker>()->awakes, 0);
    EXPECT_EQ(tpl->scene(), nullptr);
    StepFrames(1);
    GameObject* a = Instantiate(*tpl);
    GameObject* b = Instantiate(*tpl);
    EXPECT_EQ(a->GetComponent<Linker>()->awakes, 1);
    EXPECT_EQ(b->Find("Lamp")->GetComponent<Linker>()->awakes, 1);
    EXPECT_EQ(a->name, b->name) << "every copy gets the same suffix";
    // Neither the frame stepped above nor the two copies may wake the template itself. Its count
    // is what copies start from, so a stray Awake here would show up in later copies.
    EXPECT_EQ(tpl->GetComponent<Linker>()->awakes, 0);
    {
        LogCapture log;
        EXPECT_EQ(TemplateLibrary::Find("Missing"), nullptr);
        EXPECT_EQ(log.Entries().size(), 1u);
    }
}

// A garage builds every car and a race wants one: on the switch the others are freed, to be built
// again when asked for. What the new scene's builder looked up stays, as do trees made by Create,
// which have no builder to make them again.
TEST_F(Copies, ASceneSwitchFreesTheTemplatesOnlyTheLastSceneAskedFor) {
    // Static, so the builders need no capture and hold no reference to a local of this test. It is
    // reset because a static keeps its value when the test is repeated in one process.
    static int builds = 0;
    builds = 0;
    TemplateLibrary::Register("TplGarageCar", [](GameObject&) { ++builds; });
    TemplateLibrary::Register("TplRaceCar", [](GameObject&) { ++builds; });
    TemplateLibrary::Create("TplMade")->CreateChild("Part");
    LoadScene(
        [](Scene&) {
            TemplateLibrary::Find("TplGarageCar");
            TemplateLibrary::Find("TplRaceCar");
        },
        "Garage");
    ASSERT_EQ(builds, 2);
    LoadScene([](Scene&) { TemplateLibrary::Find("TplRaceCar"); }, "Race");
    EXPECT_EQ(builds, 2) << "the race's car is kept";
    GameObject* made = TemplateLibrary::Find("TplMade");
    ASSERT_NE(made, nullptr);
    // The child shows that the very tree made above survived, not an empty one under the same
    // name.
    EXPECT_NE(made->Find("Part"), nullptr);
    ASSERT_NE(TemplateLibrary::Find("TplGarageCar"), nullptr);
    // Checked last because this lookup itself sets off the third build.
    EXPECT_EQ(builds, 3) << "the garage's car was freed and is built again";
}

TEST_F(Copies, ReferencesReadNoneAfterDestroyEvenWhenSlotsAreReused) {
    LoadScene([](Scene&) {});
    GameObject* g = scene().CreateObject("Temp");
    auto* l = g->AddComponent<Linker>();
    Ref<GameObject> rg(g);
    Ref<Linker> rl(l);
    Destroy(g);
    StepFrames(1);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rl);
    // New objects may take over the freed slots. A reference that compared only the slot would now
    // find a Filler and read as alive.
    for (int i = 0; i < 10; ++i)
        scene().CreateObject("Filler");
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rl);
}

} // namespace
