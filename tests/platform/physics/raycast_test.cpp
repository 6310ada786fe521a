/*
 * Exercises ray queries against small scenes of boxes and bodies, then checks the layer table by
 * itself. Most rays start at the origin and run along +z, so the expected distance is the box
 * centre minus half its depth. The cases narrow down which colliders count (mask, triggers, start
 * inside, switched off) and what the hit record then holds. Several queries follow a scene change
 * with no physics step between, so the change must already show in the query.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "support/PhysicsFixture.h"

using namespace pf;

namespace {

class Raycast : public zxtest::PhysicsFixture {};

TEST_F(Raycast, LayerMaskSelectsWhatTheRaySees) {
    // Two boxes in a row on different layers: a single-layer mask skips the nearer one.
    Box("Near", {0, 0, 5}, {2, 2, 1}, Layers::kTrafficCarVolume);
    Box("Far", {0, 0, 10}, {2, 2, 1}, Layers::kTrafficCar);
    RaycastHit hit;
    // The mask is a bit set, one bit per layer number, so only colliders on that single layer are
    // candidates and the nearer box is passed through.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1 << Layers::kTrafficCar));
    EXPECT_EQ(hit.gameObject->name, "Far");
    // The far box is 1 deep and centred at z = 10, so its near face lies at 10 - 0.5 = 9.5. The
    // normal points back along the ray.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1 << Layers::kRoad));
    // Within reach or not.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    // The near face is at 5 - 0.5 = 4.5: a reach of 4.0 stops short of it and 4.6 gets there. The
    // direction here has length 3, so callers need not pass a unit vector.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 3}, hit, 4.6f));
    EXPECT_EQ(hit.gameObject->name, "Near");
}

TEST_F(Raycast, DefaultMaskSkipsIgnoreRaycastOnly) {
    Box("Hidden", {0, 0, 5}, {2, 2, 1}, Layers::kIgnoreRaycast);
    Box("Water", {0, 0, 8}, {2, 2, 1}, Layers::kWater);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Water");
    // Passing every layer explicitly brings back the nearer box that the default mask left out.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kInfinity, Physics::kAllLayers));
    EXPECT_EQ(hit.gameObject->name, "Hidden");
}

TEST_F(Raycast, TriggersAreReportedAsSuchAndCanBeSkipped) {
    Box("Volume", {0, 0, 5}, {2, 2, 1}, 0, /*trigger=*/true);
    Box("Wall", {0, 0, 10}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Volume");
    EXPECT_TRUE(hit.isTrigger);
    // The last argument overrides trigger handling for this one query; the call further down gets
    // the same result from the global setting instead.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    EXPECT_FALSE(hit.isTrigger);
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Wall");
}

TEST_F(Raycast, RayStartingInsideAColliderDoesNotHitIt) {
    Box("Around", {0, 0, 0}, {4, 4, 4});
    Box("Beyond", {0, 0, 10}, {2, 2, 1});
    RaycastHit hit;
    // The origin is the centre of a box reaching 2 units each way, so the ray leaves through its
    // far face and must not report it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "Beyond");
}

TEST_F(Raycast, MovingAFixedColliderByHandMovesItsShape) {
    // Road pieces and the floating origin move whole trees by their top object.
    GameObject* road = scene().CreateObject("Road");
    GameObject* piece = scene().CreateObject("Piece", road);
    piece->SetLocalPosition({0, 0, 20});
    piece->AddComponent<BoxCollider>()->size = {10, 1, 10};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit));
    // The piece is 1 high and centred at y = 0, so its top face is at 0.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

    road->SetPosition({0, 0, -100}); // the piece now spans z in [-85, -75]
    // No step runs between moving the parent and this query, so the child's shape must already
    // have left its old place at z = 20.
    EXPECT_FALSE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({0, 10, -80}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, piece);

    piece->SetLocalScale({1, 4, 1}); // scale counts too
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, -80}, {0, -1, 0}, hit));
    // Height 1 scaled by 4 gives a half height of 2, so the top face rises from 0.5 to 2.0.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST_F(Raycast, HitOnAPartOfABodyNamesThatPartAndTheBody) {
    Rigidbody* rb = Body("Car", {0, 0, 10}, {2, 1, 4});
    rb->useGravity = false;
    GameObject* roof = scene().CreateObject("Roof", rb->gameObject());
    roof->SetLocalPosition({0, 1, 0});
    roof->AddComponent<BoxCollider>()->size = {1, 1, 1};
    RaycastHit hit;
    // At y = 1 the ray clears the body's own box, which ends at y = 0.5, and meets the roof at 10
    // - 0.5 = 9.5.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, roof);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, rb->gameObject());
    // At y = 0 only the body's box is in the way, and its near face is at 10 - 4 / 2 = 8.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(Raycast, DisabledAndDestroyedCollidersLeaveTheWorld) {
    GameObject* a = Box("A", {0, 0, 5}, {2, 2, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    a->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    a->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    Destroy(a);
    // A frame runs after the destroy call before the world is expected to have let go of the
    // collider.
    StepFrames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(world->colliderCount(), 0u);
}

TEST_F(Raycast, DegenerateQueriesMissQuietly) {
    // The box stands on the path, so the misses below come from the zero direction, the zero reach
    // and the negative reach, not from an empty world.
    Box("A", {0, 0, 5}, {2, 2, 1});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -5.0f));
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    // The number of this layer is left open; what must hold is that name to number and back gives
    // the same name.
    int volume = Layers::NameToLayer("TrafficCarVolume");
    ASSERT_GE(volume, 0);
    EXPECT_EQ(Layers::LayerToName(volume), "TrafficCarVolume");
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    // A layer without a name and numbers outside 0 to 31 give an empty name rather than an error.
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    // Bits 0 and 4 are set, giving 1 + 16 = 17. A name that is not known adds no bit, so a mask
    // made of it alone is 0.
    EXPECT_EQ(Layers::Mask("Default", "Water"), (1 << 0) | (1 << 4));
    EXPECT_EQ(Layers::Mask("NoSuchLayer"), 0);
}

} // namespace
