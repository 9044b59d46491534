#pragma once
// Queries against the physics world and its settings.
//
// Queries see the world as the last physics step left it, plus bodies and colliders
// enabled since. Physics::SyncTransforms() brings moved static and kinematic objects in
// first, for a query that must see a Transform changed since the last step.
//
// Settings come from content/project.json:
//   "physics": {"gravity": [0, -9.81, 0], "ignore": [["Traffic", "Traffic"]], "queriesHitTriggers": true}
// "ignore" lists pairs of layers whose colliders pass through each other (triggers included).
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class Physics {
public:
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // ---- settings
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Gravity (0, -9.81, 0), every layer colliding, queries hitting triggers.
    static void ResetSettings();
    // Reads the "physics" section of a project; throws ContentError naming what is wrong
    // (and then changes nothing).
    static void ApplyProjectSettings(const Json& project);

    // ---- queries. `ignore`: a body whose colliders the query passes through (a wheel's own).
    // The closest hit along the ray within maxDistance.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        const Rigidbody* ignore = nullptr);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                              const Rigidbody* ignore = nullptr);
    // The same into the caller's list (kept for its capacity: a camera casts every frame);
    // false when nothing was hit.
    static bool RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers, std::vector<RaycastHit>& hits);
    // The first hit on the segment from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider whose shape lies at least partly within `radius` of `position`, each
    // once, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                uint32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Pushes Transforms changed since the last step into the world, and every collider's
    // settings (which the step itself looks over for a quarter of still scenery each step).
    static void SyncTransforms();
};

} // namespace platform
