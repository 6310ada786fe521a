// World poses are kept per object between changes; every change above an object, and a change of
// its parent, must show in what it reports, to the bit of the plain recursive definition.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/EngineFixture.h"

using namespace pf;

namespace {

// Holds the expected world pose. Reference fills it through brace lists, so the field order here
// must match the order of its return values.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// The definition, walked from the object up each time, with no cache.
Pose Reference(const GameObject& g) {
    // An object without a parent ends the recursion: its local values are its world values.
    if (!g.parent()) return {g.localPosition(), g.localRotation(), g.localScale()};
    Pose p = Reference(*g.parent());
    // The parent's scale is applied first, component by component, then its rotation, then its
    // position. For example, a local offset of (0.8, -0.3, 1.4) under a scale of (2, 1, 0.5)
    // becomes (1.6, -0.3, 0.7) before it is rotated.
    return {p.position + p.rotation * Vector3::Scale(p.scale, g.localPosition()),
            p.rotation * g.localRotation(), Vector3::Scale(p.scale, g.localScale())};
}

// Compares with EXPECT_EQ and no tolerance, so the reported pose must come from the same float
// operations in the same order as in Reference. Testing each number apart lets a failure show
// which component of which object differs.
void ExpectBitwise(const GameObject& g) {
    const Pose want = Reference(g);
    const Vector3 p = g.position(), s = g.lossyScale();
    const Quaternion q = g.rotation();
    EXPECT_EQ(p.x, want.position.x) << g.name;
    EXPECT_EQ(p.y, want.position.y) << g.name;
    EXPECT_EQ(p.z, want.position.z) << g.name;
    EXPECT_EQ(q.x, want.rotation.x) << g.name;
    EXPECT_EQ(q.y, want.rotation.y) << g.name;
    EXPECT_EQ(q.z, want.rotation.z) << g.name;
    EXPECT_EQ(q.w, want.rotation.w) << g.name;
    EXPECT_EQ(s.x, want.scale.x) << g.name;
    EXPECT_EQ(s.y, want.scale.y) << g.name;
    EXPECT_EQ(s.z, want.scale.z) << g.name;
}

class Poses : public zxtest::EngineFixture {};

} // namespace

TEST_F(Poses, FollowEveryChangeAboveThemAndOfTheirParent) {
    LoadScene([](Scene&) {});
    GameObject* root = scene().CreateObject("Root");
    GameObject* car = root->CreateChild("Car");
    GameObject* wheel = car->CreateChild("Wheel");
    GameObject* other = scene().CreateObject("Other");
    root->SetLocalPosition({1.5f, 0.25f, -3.0f});
    car->SetLocalRotation(Quaternion::Euler(0.0f, 37.0f, 0.0f));
    car->SetLocalScale({2.0f, 1.0f, 0.5f});
    wheel->SetLocalPosition({0.8f, -0.3f, 1.4f});
    other->SetLocalRotation(Quaternion::Euler(10.0f, -80.0f, 5.0f));
    other->SetLocalScale({0.5f, 3.0f, 1.0f});
    const std::vector<GameObject*> all{root, car, wheel, other};

    // Each step is taken after every pose was read (and kept), then every pose is checked.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"top moved",
         [&] {
             root->SetPosition({7.0f, 1.0f, 12.5f});
         }},
        {"middle turned", [&] { car->SetRotation(Quaternion::Euler(3.0f, 91.0f, -2.0f)); }},
        {"middle scaled",
         [&] {
             car->SetLocalScale({1.0f, 0.75f, 1.25f});
         }},
        {"leaf moved in world space",
         [&] {
             // The check afterwards works from the local position this call leaves behind, so it
             // tests that kept and recomputed poses agree, not that the wheel landed exactly here.
             wheel->SetPosition({-2.0f, 0.5f, 4.0f});
         }},
        {"moved under another, world pose kept", [&] { car->SetParent(other, true); }},
        {"new parent moved",
         [&] {
             // The car hangs under this object since the step before, so the change has to reach
             // the wheel two levels down.
             other->SetPosition({-5.0f, 2.0f, 1.0f});
         }},
        {"moved under another, local pose kept", [&] { car->SetParent(root, false); }},
        {"moved to the top", [&] { car->SetParent(nullptr, true); }},
        {"back under the top object", [&] { car->SetParent(root, false); }},
        {"top turned and scaled",
         [&] {
             root->SetLocalRotation(Quaternion::Euler(0.0f, -45.0f, 0.0f));
             root->SetLocalScale({1.5f, 1.5f, 1.5f});
         }},
    };
    // The steps build on each other: each starts from the hierarchy the last one left, so
    // reordering them changes what is tested.
    for (const auto& [what, step] : steps) {
        // Reading first makes sure there is a kept pose that the step must outdate; otherwise a
        // missed update could go unseen.
        for (GameObject* g : all)
            (void)g->position();
        step();
        SCOPED_TRACE(what);
        for (GameObject* g : all)
            ExpectBitwise(*g);
    }
}

TEST_F(Poses, CopiesUnderAParentAndChainsDeeperThanTheWalk) {
    LoadScene([](Scene&) {});
    GameObject* holder = scene().CreateObject("Holder");
    holder->SetLocalPosition({10.0f, 0.0f, 0.0f});
    holder->SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    (void)holder->position();

    GameObject* original = scene().CreateObject("Original");
    original->CreateChild("Part")->SetLocalPosition({0.0f, 1.0f, 2.0f});
    // The holder's pose was read before the copy is made under it, and the copy's child sits two
    // levels below the holder.
    GameObject* copy = Instantiate(*original, holder);
    ASSERT_NE(copy, nullptr);
    ExpectBitwise(*copy->GetChild(0));

    // 70 levels: more than the walk holds at once, so it starts from a part above.
    GameObject* g = scene().CreateObject("Level0");
    std::vector<GameObject*> chain{g};
    for (int i = 1; i < 70; ++i) {
        g = g->CreateChild("Level" + std::to_string(i));
        g->SetLocalPosition({0.1f * float(i), 0.2f, -0.3f});
        g->SetLocalRotation(Quaternion::Euler(1.0f, 2.0f * float(i), 0.5f));
        chain.push_back(g);
    }
    ExpectBitwise(*chain.back());
    // Changes a level near the top after the deepest pose was read. Level 69 is 64 levels below
    // this one and level 40 is 35 below, and both must follow.
    chain[5]->SetLocalRotation(Quaternion::Euler(0.0f, 33.0f, 0.0f));
    ExpectBitwise(*chain.back());
    ExpectBitwise(*chain[40]);
}
