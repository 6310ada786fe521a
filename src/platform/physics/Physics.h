#pragma once
#include <cstdint>
#include <limits>

#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace pf {

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal, ///< as `Physics::queriesHitTriggers` says
    Ignore,
    Collide,
};

/// Scene queries and global physics settings. Settings are process-wide, like project settings.
class Physics {
public:
    /// Every layer except "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Casts a ray and reports the closest collider it enters within `maxDistance` on a layer in
    /// `layerMask`. A ray that starts inside a collider does not hit that collider.
    /// `direction` need not be unit length. False (and `hit` untouched) when nothing is hit or
    /// there is no physics world.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// m/s², default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    /// Whether queries hit triggers by default (true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    /// Stops (or restarts) contacts and trigger reports between two layers.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// The layers that a body on `layer` touches (bit set).
    static uint32_t LayerCollisionMask(int layer);
    /// Restores every default (gravity, trigger queries, layer matrix). For tests.
    static void ResetSettings();
};

} // namespace pf
