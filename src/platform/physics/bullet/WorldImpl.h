#pragma once
// The Bullet side of the physics world. Only the physics .cpp files include this header;
// nothing of Bullet is visible to the rest of the runtime or to the game.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
class Scene;
class SceneObject;
class Transform;
} // namespace platform

namespace platform::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToVec(const btVector3& v) {
    return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToQuat(const btQuaternion& q) {
    return Quaternion(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                      static_cast<float>(q.z()));
}
inline btTransform ToBt(const Quaternion& q, const Vector3& p) { return btTransform(ToBt(q), ToBt(p)); }

// Triangles of one mesh, shared by every collider built from it.
struct MeshShapeData {
    std::vector<btScalar> vertices; // x, y, z per vertex
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// One object in the Bullet world.
//   Rigid:   a Rigidbody with the solid colliders that belong to it (one compound).
//   Static:  one solid collider that does not move with a body's dynamics.
//   Trigger: one trigger collider; it follows its object and pushes nothing.
struct Body {
    enum class Kind { Rigid, Static, Trigger };
    Kind kind = Kind::Static;
    // Rigid: the body. Static/Trigger: the body the collider belongs to, for messages and
    // filtering (it does not move with it through the simulation).
    Rigidbody* rb = nullptr;
    SceneObject* object = nullptr;     // whose Transform gives the pose
    std::vector<Collider*> colliders;  // members
    std::vector<Collider*> slots;      // member per compound child (what contact indices name)
    std::unique_ptr<btCollisionObject> co;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::shared_ptr<MeshShapeData> mesh;
    Vector3 com{0};    // centre of mass in body space (object's position and rotation, unscaled)
    Vector3 offset{0}; // Static/Trigger: the shape's centre in the collider's (scaled) space
    Vector3 scale{1};
    bool kinematic = false;
    bool dirty = true;
    bool dead = false;
    bool inWorld = false;
    int layer = 0;
    uint32_t generation = 0;
    int depth = 0;
    uint64_t serial = 0;
    // The object's pose as last read or written: a different Transform pose means the
    // game moved it.
    Vector3 pos{0};
    Quaternion rot{1, 0, 0, 0};
    // Static and trigger colliders: the object's matrix when last seen. One compare per
    // step tells whether scenery moved, turned or was scaled.
    Matrix4 matrix{0};
    // Kinematic MovePosition target to write back after the step.
    bool writeMove = false;
    Vector3 movePos{0};
    Quaternion moveRot{1, 0, 0, 0};
    // Last finite state and the motion just before the step.
    btTransform good = btTransform::getIdentity();
    btVector3 goodLin{0, 0, 0}, goodAng{0, 0, 0};
    btVector3 preLin{0, 0, 0}, preAng{0, 0, 0}, preCom{0, 0, 0};
    bool wasActive = false;
    int reports = 0;
    // Scenery not carried by a body: its Transform tells the world when it moves.
    bool watched = false;
    bool moveReported = false; // waiting in the world's list of moved scenery
    size_t sceneryIndex = SIZE_MAX; // its entry in the world's scenery list
    // A Rigidbody switched off keeps its built body (dead to the world, out of the
    // simulation) until it is switched on again or destroyed: traffic crossing the physics
    // radius turns its cars' bodies off and on all the time, and building one anew is a
    // dozen allocations. `parkedFor` is the Rigidbody it waits for.
    Rigidbody* parkedFor = nullptr;
    bool revived = false;                // switched on again: reused if nothing changed
    std::vector<uint64_t> builtIds;     // physicsId of each collider the shape was built from
    float builtMass = 0;
    bool builtComSet = false;
    Vector3 builtCom{0};

    btRigidBody* rigid() const { return kind == Kind::Rigid ? static_cast<btRigidBody*>(co.get()) : nullptr; }
    bool dynamic() const { return kind == Kind::Rigid && !kinematic; }
    // The collider a contact or hit index names.
    Collider* ColliderAt(int index) const {
        if (slots.empty()) return nullptr;
        if (slots.size() > 1 && index >= 0 && static_cast<size_t>(index) < slots.size()) return slots[index];
        return slots[0];
    }
};

struct Joint {
    ConfigurableJoint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    Body* a = nullptr; // connected body
    Body* b = nullptr; // the joint's own body
    uint32_t genA = 0, genB = 0;
    ConfigurableJoint::Settings built{};
    bool dirty = true;
};

// One piece of scenery as the per-step look-over sees it: kept in one contiguous list,
// so that most steps touch only a few entries.
struct SceneryEntry {
    Matrix4 matrix;     // the object's matrix when last seen
    Body* body;
    const Transform* xf;
    // What the look-over for changed settings reads, without going through the body.
    Collider* collider;
    const SceneObject* object;
    int layer;          // the object's layer when built
    bool inWorld;       // has a collision object (false: left out, e.g. a mesh without triangles)
    bool attached;      // belongs to a body: looked at every step
};

// A pair of colliders touching at the end of a step. Plain pointers: a collider that
// leaves the world takes its pairs with it (ColliderDisabled).
struct Pair {
    uint64_t ida = 0, idb = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool announced = false; // its enter was delivered, so a departure is an exit
};

// A pair touching in this step, as read from the simulation's contacts.
struct Touch {
    uint64_t ida, idb;
    Collider* a;
    Collider* b;
    Body* ba;
    Body* bb;
    bool trigger;
    const btPersistentManifold* m;
    bool aIsBody0;
};

// A primitive shape for a collider: the shape, where its centre is in the collider's
// (scaled) space, and its volume. Null for a shape with a value that is not finite.
struct Primitive {
    std::unique_ptr<btCollisionShape> shape;
    Vector3 offset{0};
    float volume = 0;
};
Primitive MakePrimitive(const Collider& c, const Vector3& scale);

// A solid collider of a rigid body with its shape, placed in the body's space.
struct RigidChild {
    Collider* c;
    Primitive prim;
    Vector3 origin;
    Quaternion rot;
};

// ---- helpers the world's source files share (WorldImpl.cpp)
Vector3 AbsScale(const Transform& t);
std::string Str(const Vector3& v);
bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2, float tol);
// A child's pose in a body's space; false when `child` is no longer below `body`.
bool PoseInBody(const Transform& child, const Transform& body, Vector3& pos, Quaternion& rot);

// The world's work is spread over several files, one for each part of it: WorldImpl.cpp
// (set-up, notifications, placement), WorldBodies.cpp, WorldShapes.cpp, WorldJoints.cpp,
// WorldFlush.cpp, WorldStep.cpp (poses and the step) and WorldEvents.cpp.
class WorldImpl : public TransformWatcher {
public:
    WorldImpl();
    ~WorldImpl();

    // ---- component notifications
    void ColliderEnabled(Collider* c);
    void ColliderDisabled(Collider* c);
    void RigidbodyEnabled(Rigidbody* rb);
    void RigidbodyDisabled(Rigidbody* rb);
    void RigidbodyChanged(Rigidbody* rb); // mass, kinematic state, centre of mass
    void JointEnabled(ConfigurableJoint* j);
    void JointDisabled(ConfigurableJoint* j);
    void JointChanged(ConfigurableJoint* j);
    void ApplyBodySettings(Body* b);       // drag, gravity, freeze flags
    void Report(Body* b, const std::string& what);

    // ---- the step
    void Step(float dt);
    // Builds and removes what changed since the last step.
    void Flush();
    // Moves scenery that moved and marks changed scenery for a rebuild; true when
    // something needs a Flush. Without `all`, only scenery that reported a move and volumes
    // carried by bodies are looked at, and a quarter of the rest for changed settings.
    bool SyncScenery(bool all);
    // A scenery object moved (its Transform says so).
    void TransformMoved(Transform& t) override;
    // Pushes rigid bodies' Transforms into Bullet. With `consumeMoves`, MovePosition targets
    // are taken too.
    void SyncPoses(bool consumeMoves);
    void SetGravity(const Vector3& g);
    void RefreshFilters(); // the layer matrix changed

    int AddStepCallback(PhysicsWorld::StepPhase phase, int order, PhysicsWorld::StepCallback cb);
    void RemoveStepCallback(int id);

    btDiscreteDynamicsWorld& world() { return *world_; }
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t jointCount() const;
    size_t steps = 0;

    // Whether two objects may touch (layers, triggers, bodies).
    bool Pairs(const Body* a, const Body* b) const;
    static bool Accepts(SceneObject* o);

    void DetachAll(); // the world goes before its components

private:
    struct Filter : btOverlapFilterCallback {
        WorldImpl* self = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };
    struct Callback {
        int id;
        PhysicsWorld::StepPhase phase;
        int order;
        uint64_t seq;
        PhysicsWorld::StepCallback fn;
    };
    struct Event;

    void Resolve(Collider* c);
    void Detach(Collider* c);
    Rigidbody* OwnerOf(Collider* c) const;
    Body* NewBody(Body::Kind kind);
    void Build(Body* b);
    void BuildRigid(Body* b);
    std::vector<RigidChild> PlaceRigidChildren(Body* b);
    Vector3 RigidCentreOfMass(const Body* b, const std::vector<RigidChild>& children, float totalVolume) const;
    btRigidBody* PlaceRigid(Body* b, btCollisionShape* top, btVector3 inertia, const btTransform& pose);
    void ConfigureRigid(Body* b, btRigidBody* r, const btTransform& pose);
    bool BuildSingle(Body* b);
    bool CanReuse(const Body* b) const;
    void Revive(Body* b);
    void ParkOrForget(Body* b, Rigidbody* rb);
    void AddToWorld(Body* b);
    void RemoveFromWorld(Body* b);
    void TearDown(Joint* j);
    void BuildJoint(Joint* j);
    bool CheckBodies();
    void SavePreStep();
    void WriteBack();
    void RunCallbacks(PhysicsWorld::StepPhase phase, float dt);
    void DeliverEvents();
    void GatherTouches();
    // Fills `events` (emptied first), every exit before the enters and stays.
    void ComparePairs(std::vector<Event>& events);
    Event FirstContact(const Touch& t) const;
    void Deliver(Event& e);
    void ExitPairsOf(Collider* c);
    Vector3 PointVelocity(const Body* b, const btVector3& p) const;
    std::shared_ptr<MeshShapeData> MeshData(const MeshCollider& c);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Filter filter_;

    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<Body*> order_; // rigid bodies, parents before children
    std::vector<SceneryEntry> scenery_;
    std::vector<size_t> attachedScenery_; // entries of volumes carried by bodies
    std::vector<Body*> movedScenery_, lookingAt_; // reported moves since the last look
    bool SyncSceneryEntry(SceneryEntry& e, bool readPose);
    bool LookOver(SceneryEntry& e);
    void Unwatch(Body* b);
    bool orderDirty_ = true;
    std::vector<std::unique_ptr<Joint>> joints_;
    std::vector<Ref<Collider>> pending_, resolving_;
    bool structureDirty_ = true;
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Touch> touches_;
    std::vector<Callback> callbacks_;
    int nextCallbackId_ = 1;
    uint64_t nextCallbackSeq_ = 1;
    uint64_t nextSerial_ = 1;
    // Triangles built from a mesh stay while the mesh lives, so that a map section that is
    // switched off and on again does not build its road's tree anew.
    struct CachedMesh {
        std::weak_ptr<const Mesh> mesh;
        uint64_t version;
        std::shared_ptr<MeshShapeData> data;
    };
    std::vector<CachedMesh> meshCache_;
};

} // namespace platform::detail
