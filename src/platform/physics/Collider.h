#pragma once
// Colliders: the shapes of bodies, static scenery and trigger volumes.
//
//   {"type": "BoxCollider", "center": [0, 1, 0], "size": [2.5, 2, 8]}
//   {"type": "SphereCollider", "radius": 7, "isTrigger": true}
//   {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "direction": 1}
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

#include "platform/content/Fields.h"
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

class BoxCollider : public Collider {
public:
    Vector3 center{0};
    Vector3 size{1, 1, 1};

    static void Fields(FieldSet<BoxCollider>& f);
    ShapeKind shapeKind() const override { return ShapeKind::Box; }
    Bounds localBounds() const override { return {center, size * 0.5f}; }
    ShapeKey shapeKey() const override;
};

class SphereCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;

    static void Fields(FieldSet<SphereCollider>& f);
    ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
    Bounds localBounds() const override { return {center, Vector3(radius)}; }
    ShapeKey shapeKey() const override;
};

// A cylinder with round ends. `height` is the full length, ends included; `direction` is
// the axis it lies along: 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void Fields(FieldSet<CapsuleCollider>& f);
    ShapeKind shapeKind() const override { return ShapeKind::Capsule; }
    Bounds localBounds() const override;
    ShapeKey shapeKey() const override;
};

} // namespace platform
