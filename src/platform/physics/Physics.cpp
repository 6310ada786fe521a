/*
 * Holds the process-wide physics settings and forwards raycasts to the current world. The settings
 * sit in one object created on first use, so they do not depend on a world existing. Changing
 * gravity or the layer matrix raises a version number by which a change can be noticed; switching
 * trigger queries does not.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace pf {

namespace {
struct Settings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    uint32_t masks[32];
    uint32_t version = 1;
    Settings() {
        for (auto& m : masks)
            m = ~0u;
    }
};
Settings& S() {
    static Settings s;
    return s;
}
bool ValidLayer(int l) {
    return l >= 0 && l < 32;
}
} // namespace

uint32_t PhysicsSettingsVersion() {
    return S().version;
}

uint32_t PoseSignature(const GameObject* go) {
    uint32_t sum = 0;
    // Ancestors count too, so a parent's version going from 5 to 6 turns a child's sum of 3 + 5 =
    // 8 into 9. Null gives 0.
    for (; go; go = go->parent())
        sum += go->poseVersion();
    return sum;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

Vector3 Physics::gravity() {
    return S().gravity;
}
void Physics::SetGravity(const Vector3& g) {
    S().gravity = g;
    ++S().version;
}
bool Physics::queriesHitTriggers() {
    return S().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    S().queriesHitTriggers = on;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& m = S().masks;
    if (ignore) {
        // Both rows are written to keep the matrix symmetric: for layers 8 and 9, bit 9 of row 8
        // and bit 8 of row 9.
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    ++S().version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (S().masks[a] & (1u << b)) == 0;
}

uint32_t Physics::LayerCollisionMask(int layer) {
    return ValidLayer(layer) ? S().masks[layer] : 0u;
}

void Physics::ResetSettings() {
    // The version carries on from its old value; restarting at 1 could match a number a reader
    // already holds and hide the reset.
    uint32_t v = S().version;
    S() = Settings{};
    S().version = v + 1;
}

} // namespace pf
