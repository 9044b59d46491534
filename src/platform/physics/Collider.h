#pragma once
// Colliders: the shapes of bodies, static scenery and trigger volumes.
//
// The shapes: BoxCollider, SphereCollider, CapsuleCollider and MeshCollider.
//
// A collider belongs to the nearest Rigidbody on its object or above it, and moves with
// that body; a collider with no body above it is static scenery. A trigger volume does not
// push anything: it reports the colliders that enter it, stay in it and leave it.
//
// Shape values may be changed at run time; the change takes effect at the next physics
// step. Static scenery is many objects that hardly ever change: its Transforms tell the
// world when they (or a parent) move, so moved scenery follows its object at the next step,
// and the world looks over a quarter of the rest each step, so that a change of its shape,
// trigger flag or layer takes effect within four steps (Physics::SyncTransforms takes
// everything at once). Colliders of bodies and volumes carried by bodies are looked at
// every step. Sizes are scaled by the object's scale.
// Which layers collide (Physics::IgnoreLayerCollision) is decided per body: a body's
// colliders count as the layer of the body's object. Queries test each collider's own layer.
#include <cstdint>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Mesh.h"

namespace platform {

namespace detail {
struct Body;
class WorldImpl;
} // namespace detail

class Collider : public Component {
public:
    bool isTrigger = false;
    PhysicMaterial material;

    static void Fields(FieldSet<Collider>& f);
    void OnEnable() override;
    void OnDisable() override;

    // The body this collider moves with (null for static scenery).
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the collider's shape.
    Bounds bounds() const;

    // ---- for the physics world
    enum class ShapeKind { Box, Sphere, Capsule, Mesh };
    virtual ShapeKind shapeKind() const = 0;
    // The shape's box in the object's own (unscaled) space, before the object's transform.
    virtual Bounds localBounds() const = 0;
    // Everything that decides the built shape; a change means a rebuild.
    struct ShapeKey {
        Vector3 center{0}, size{0};
        float radius = 0, height = 0;
        int direction = 0;
        const void* mesh = nullptr;
        uint64_t meshVersion = 0;
        size_t meshCount = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey shapeKey() const = 0;
    // Order of enabling, for a stable order of messages.
    uint64_t physicsId() const { return physicsId_; }

private:
    friend class detail::WorldImpl;
    detail::Body* body_ = nullptr;
    bool registered_ = false; // enabled in a world
    uint64_t physicsId_ = 0;
    // What the current shape was built from.
    ShapeKey builtKey_{};
    Vector3 builtScale_{0};
    bool builtTrigger_ = false;
    PhysicMaterial builtMaterial_{};
    int builtLayer_ = -1;
    Vector3 builtLocalPos_{0};     // pose in its body's space, for colliders on child objects
    Quaternion builtLocalRot_{1, 0, 0, 0};
};

} // namespace platform
