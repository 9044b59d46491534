#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"

namespace platform::detail {

namespace {

// Contact points closer than this count as touching (a resting contact hovers around 0).
constexpr btScalar kTouching = 0.005f;
// After this many reports of bad values for one body, it goes quiet.
constexpr int kMaxReports = 5;

// Two touching materials use the mean of their values.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    return Finite(t.getOrigin()) && Finite(m[0]) && Finite(m[1]) && Finite(m[2]);
}
Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }
bool Finite3(const Vector3& v) { return IsFinite(v); }
std::string Str(const Vector3& v) { return Log::Concat("(", v.x, ", ", v.y, ", ", v.z, ")"); }

bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2, float tol) {
    if (tol == 0) return p == p2 && q == q2;
    return glm::all(glm::lessThanEqual(glm::abs(p - p2), Vector3(tol))) && std::fabs(glm::dot(q, q2)) >= 1.0f - tol;
}

int LayerOf(const Collider* c) { return c->gameObject().layer(); }

// A child's pose in a body's space (the body object's rotation frame, unscaled), from the
// local poses in between: exact far from the origin, where world positions are coarse.
// False when `child` is no longer below `body`.
bool PoseInBody(const Transform& child, const Transform& body, Vector3& pos, Quaternion& rot) {
    pos = Vector3(0);
    rot = Quaternion(1, 0, 0, 0);
    const Transform* t = &child;
    for (; t && t != &body; t = t->parent()) {
        pos = t->localRotation() * (t->localScale() * pos) + t->localPosition();
        rot = t->localRotation() * rot;
    }
    if (!t) return false;
    pos *= glm::abs(body.lossyScale());
    rot = glm::normalize(rot);
    return true;
}

// A primitive shape for a collider: the shape, where its centre is in the collider's
// (scaled) space, and its volume. Null for a shape with a value that is not finite.
struct Primitive {
    std::unique_ptr<btCollisionShape> shape;
    Vector3 offset{0};
    float volume = 0;
};

Primitive MakePrimitive(const Collider& c, const Vector3& scale) {
    Primitive p;
    switch (c.shapeKind()) {
    case Collider::ShapeKind::Box: {
        const auto& b = static_cast<const BoxCollider&>(c);
        if (!Finite3(b.center) || !Finite3(b.size)) return p;
        Vector3 half = glm::abs(b.size) * scale * 0.5f;
        p.shape = std::make_unique<btBoxShape>(ToBt(half));
        p.offset = b.center * scale;
        p.volume = 8.0f * half.x * half.y * half.z;
        break;
    }
    case Collider::ShapeKind::Sphere: {
        const auto& s = static_cast<const SphereCollider&>(c);
        if (!Finite3(s.center) || !std::isfinite(s.radius)) return p;
        float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
        p.shape = std::make_unique<btSphereShape>(r);
        p.offset = s.center * scale;
        p.volume = 4.18879f * r * r * r;
        break;
    }
    case Collider::ShapeKind::Capsule: {
        const auto& k = static_cast<const CapsuleCollider&>(c);
        if (!Finite3(k.center) || !std::isfinite(k.radius) || !std::isfinite(k.height)) return p;
        int d = Clamp(k.direction, 0, 2);
        float cross = d == 0 ? std::max(scale.y, scale.z) : d == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
        float r = std::fabs(k.radius) * cross;
        float len = std::max(std::fabs(k.height) * scale[d] - 2.0f * r, 0.0f);
        if (d == 0) p.shape = std::make_unique<btCapsuleShapeX>(r, len);
        else if (d == 1) p.shape = std::make_unique<btCapsuleShape>(r, len);
        else p.shape = std::make_unique<btCapsuleShapeZ>(r, len);
        p.offset = k.center * scale;
        p.volume = 3.14159265f * r * r * len + 4.18879f * r * r * r;
        break;
    }
    case Collider::ShapeKind::Mesh:
        break;
    }
    return p;
}

} // namespace

// ============================================================================ set-up

WorldImpl::WorldImpl() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_.self = this;
    world_->getPairCache()->setOverlapFilterCallback(&filter_);
    // Static scenery's boxes are refreshed when it moves, not every step.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(ToBt(Physics::gravity()));
    gCalculateCombinedFrictionCallback = &MeanFriction;
    gCalculateCombinedRestitutionCallback = &MeanRestitution;
}

WorldImpl::~WorldImpl() {
    DetachAll();
    for (auto& j : joints_) TearDown(j.get());
    for (auto& b : bodies_) RemoveFromWorld(b.get());
    joints_.clear();
    bodies_.clear();
}

void WorldImpl::DetachAll() {
    for (auto& b : bodies_) Unwatch(b.get());
    for (auto& b : bodies_) {
        if (b->kind == Body::Kind::Rigid && b->rb && b->rb->body_ == b.get()) b->rb->body_ = nullptr;
        for (Collider* c : b->colliders) {
            c->body_ = nullptr;
            c->registered_ = false;
        }
        b->colliders.clear();
        b->slots.clear();
        b->rb = nullptr;
    }
    for (auto& r : pending_)
        if (Collider* c = r.get()) c->registered_ = false;
    pending_.clear();
    for (auto& j : joints_) {
        if (j->joint) j->joint->joint_ = nullptr;
        j->joint = nullptr;
    }
    pairs_.clear();
}

bool WorldImpl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const Body*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const Body*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b) return false;
    return self->Pairs(a, b);
}

bool WorldImpl::Pairs(const Body* a, const Body* b) const {
    if (a->dead || b->dead) return false;
    // A body's own colliders and triggers never meet each other.
    if (a->rb && a->rb == b->rb) return false;
    if (Physics::GetIgnoreLayerCollision(a->layer, b->layer)) return false;
    if (a->kind == Body::Kind::Trigger || b->kind == Body::Kind::Trigger)
        return a->rb != nullptr || b->rb != nullptr; // a volume notices bodies, not scenery
    return a->dynamic() || b->dynamic();          // only a moving body is pushed
}

bool WorldImpl::Accepts(SceneObject* o) {
    return o && !o->IsDestroyed() && o->activeInHierarchy() && o->scene() && !o->scene()->isClearing();
}

void WorldImpl::Report(Body* b, const std::string& what) {
    if (b->reports >= kMaxReports) return;
    std::string path = b->object ? b->object->transform().Path() : std::string("?");
    Log::Error("physics: '", path, "': ", what);
    if (++b->reports == kMaxReports) Log::Error("physics: '", path, "': further reports of this body are left out");
}

// ================================================================== notifications

void WorldImpl::ColliderEnabled(Collider* c) {
    if (c->registered_) return;
    c->registered_ = true;
    if (c->physicsId_ == 0) c->physicsId_ = nextSerial_++;
    pending_.emplace_back(c);
    structureDirty_ = true;
}

void WorldImpl::ColliderDisabled(Collider* c) {
    if (!c->registered_) return;
    ExitPairsOf(c);
    c->registered_ = false;
    Detach(c);
    std::erase_if(pending_, [c](const Ref<Collider>& r) { return r.get() == c || !r; });
    structureDirty_ = true;
}

void WorldImpl::RigidbodyEnabled(Rigidbody* rb) {
    if (rb->body_) return;
    Body* b = NewBody(Body::Kind::Rigid);
    b->rb = rb;
    b->object = &rb->gameObject();
    rb->body_ = b;
    // Colliders already in the world below this body now belong to it.
    for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>())
        if (c->registered_) pending_.emplace_back(c);
    // Joints waiting for this body try again.
    for (auto& j : joints_)
        if (!j->constraint) j->dirty = true;
}

void WorldImpl::RigidbodyDisabled(Rigidbody* rb) {
    Body* b = rb->body_;
    if (!b) return;
    if (btRigidBody* r = b->rigid()) {
        rb->velocity_ = ToVec(r->getLinearVelocity());
        rb->angularVelocity_ = ToVec(r->getAngularVelocity());
    }
    for (Collider* c : b->colliders) {
        c->body_ = nullptr;
        pending_.emplace_back(c);
    }
    b->colliders.clear();
    b->slots.clear();
    b->rb = nullptr;
    b->dead = true;
    rb->body_ = nullptr;
    // Triggers and meshes that named this body look for their new owner.
    for (auto& o : bodies_)
        if (o->rb == rb) {
            o->rb = nullptr;
            for (Collider* c : o->colliders) pending_.emplace_back(c);
        }
    structureDirty_ = true;
}

void WorldImpl::RigidbodyChanged(Rigidbody* rb) {
    if (!rb->body_) return;
    rb->body_->dirty = true;
    structureDirty_ = true;
}

void WorldImpl::JointEnabled(ConfigurableJoint* j) {
    if (j->joint_) return;
    auto rec = std::make_unique<Joint>();
    rec->joint = j;
    j->joint_ = rec.get();
    joints_.push_back(std::move(rec));
    std::string path = j->transform().Path();
    if (!j->gameObject().GetComponent<Rigidbody>())
        Log::Error("physics: ConfigurableJoint on '", path, "' has no Rigidbody on its object; the joint is left out");
    else if (!j->connectedBody())
        Log::Warning("physics: ConfigurableJoint on '", path, "' has no connected body; it holds nothing until one is set");
    structureDirty_ = true;
}

void WorldImpl::JointDisabled(ConfigurableJoint* j) {
    Joint* rec = j->joint_;
    if (!rec) return;
    TearDown(rec);
    j->joint_ = nullptr;
    std::erase_if(joints_, [rec](const auto& p) { return p.get() == rec; });
}

void WorldImpl::JointChanged(ConfigurableJoint* j) {
    if (!j->joint_) return;
    j->joint_->dirty = true;
    structureDirty_ = true;
}

// ======================================================================= placement

Body* WorldImpl::NewBody(Body::Kind kind) {
    auto b = std::make_unique<Body>();
    b->kind = kind;
    b->serial = nextSerial_++;
    Body* raw = b.get();
    bodies_.push_back(std::move(b));
    orderDirty_ = true;
    structureDirty_ = true;
    return raw;
}

Rigidbody* WorldImpl::OwnerOf(Collider* c) const {
    for (Transform* t = &c->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->body_ && !rb->body_->dead) return rb;
    return nullptr;
}

void WorldImpl::Detach(Collider* c) {
    Body* b = c->body_;
    c->body_ = nullptr;
    if (!b) return;
    Unwatch(b);
    std::erase(b->colliders, c);
    std::erase(b->slots, c);
    if (b->kind == Body::Kind::Rigid) b->dirty = true;
    else b->dead = true;
    structureDirty_ = true;
}

void WorldImpl::Resolve(Collider* c) {
    Rigidbody* owner = OwnerOf(c);
    const bool own = c->isTrigger || c->shapeKind() == Collider::ShapeKind::Mesh || !owner;
    if (c->body_) {
        Body* cur = c->body_;
        const bool same = own ? (cur->kind != Body::Kind::Rigid && cur->rb == owner &&
                                 (cur->kind == Body::Kind::Trigger) == c->isTrigger)
                              : cur == owner->body_;
        if (same) return;
        Detach(c);
    }
    if (own) {
        Body* b = NewBody(c->isTrigger ? Body::Kind::Trigger : Body::Kind::Static);
        b->rb = owner;
        b->object = &c->gameObject();
        b->colliders = {c};
        c->body_ = b;
    } else {
        Body* b = owner->body_;
        b->colliders.push_back(c);
        b->dirty = true;
        c->body_ = b;
    }
    structureDirty_ = true;
}

// ========================================================================== building

void WorldImpl::AddToWorld(Body* b) {
    if (!b->co || b->inWorld) return;
    b->co->setUserPointer(b);
    if (btRigidBody* r = b->rigid()) world_->addRigidBody(r);
    else world_->addCollisionObject(b->co.get());
    b->inWorld = true;
}

void WorldImpl::RemoveFromWorld(Body* b) {
    if (!b->co || !b->inWorld) return;
    if (btRigidBody* r = b->rigid()) world_->removeRigidBody(r);
    else world_->removeCollisionObject(b->co.get());
    b->inWorld = false;
}

void WorldImpl::Build(Body* b) {
    b->dirty = false;
    ++b->generation;
    orderDirty_ = true;
    RemoveFromWorld(b);
    Transform& xf = b->object->transform();
    b->pos = xf.position();
    b->rot = xf.rotation();
    b->matrix = xf.localToWorldMatrix();
    b->scale = AbsScale(xf);
    b->layer = b->object->layer();
    if (b->kind != Body::Kind::Rigid && !b->rb && !b->watched) {
        b->watched = true;
        xf.SetWatcher(this);
    }
    for (Collider* c : b->colliders) {
        c->builtKey_ = c->shapeKey();
        c->builtScale_ = AbsScale(c->transform());
        c->builtTrigger_ = c->isTrigger;
        c->builtMaterial_ = c->material;
        c->builtLayer_ = LayerOf(c);
    }
    if (b->kind == Body::Kind::Rigid) {
        BuildRigid(b);
    } else if (!BuildSingle(b)) {
        // Left out until its values change; the old shape goes.
        b->co.reset();
        b->shapes.clear();
        b->mesh.reset();
        b->slots.clear();
        return;
    }
    AddToWorld(b);
}

void WorldImpl::BuildRigid(Body* b) {
    Rigidbody* rb = b->rb;
    const Vector3 pos = b->pos;
    const Quaternion rot = b->rot;
    const Quaternion inv = glm::inverse(rot);

    struct Child {
        Collider* c;
        Primitive prim;
        Vector3 origin;
        Quaternion rot;
    };
    std::vector<Child> children;
    for (Collider* c : b->colliders) {
        Transform& cx = c->transform();
        Vector3 lp{0};
        Quaternion lr{1, 0, 0, 0};
        if (&c->gameObject() != b->object && !PoseInBody(cx, b->object->transform(), lp, lr)) {
            lp = inv * (cx.position() - pos);
            lr = glm::normalize(inv * cx.rotation());
        }
        c->builtLocalPos_ = lp;
        c->builtLocalRot_ = lr;
        Primitive prim = MakePrimitive(*c, c->builtScale_);
        if (!prim.shape) {
            Report(b, Log::Concat(c->TypeName(), " on '", cx.Path(), "' has a size that is not a number; it is left out"));
            continue;
        }
        Vector3 origin = lp + lr * prim.offset;
        children.push_back({c, std::move(prim), origin, lr});
    }

    // Centre of mass: set by the game, or each collider weighing by its volume.
    Vector3 com{0};
    float totalVolume = 0;
    for (auto& ch : children) totalVolume += ch.prim.volume;
    if (rb->comSet_) {
        com = rb->com_ * b->scale;
    } else if (!children.empty()) {
        for (auto& ch : children)
            com += ch.origin * (totalVolume > 0 ? ch.prim.volume / totalVolume : 1.0f / children.size());
    }
    b->com = com;

    const float mass = rb->mass_;
    b->kinematic = rb->isKinematic_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCollisionShape* top = nullptr;
    btVector3 inertia(0, 0, 0);
    b->slots.clear();
    for (auto& ch : children) b->slots.push_back(ch.c);

    const bool direct = children.size() == 1 && SamePose(children[0].origin, children[0].rot, com,
                                                            Quaternion(1, 0, 0, 0), 1e-6f);
    if (children.empty()) {
        shapes.push_back(std::make_unique<btEmptyShape>());
        top = shapes.back().get();
        // No shape to weigh: roughly a ball of half a metre.
        inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
    } else if (direct) {
        children[0].prim.shape->calculateLocalInertia(mass, inertia);
        shapes.push_back(std::move(children[0].prim.shape));
        top = shapes.back().get();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
        for (auto& ch : children) {
            const float m = totalVolume > 0 ? mass * ch.prim.volume / totalVolume : mass / children.size();
            btVector3 li(0, 0, 0);
            ch.prim.shape->calculateLocalInertia(m, li);
            // The child's inertia turned into body axes (diagonal part) plus its offset from the centre.
            btMatrix3x3 r(ToBt(ch.rot));
            Vector3 d = ch.origin - com;
            for (int k = 0; k < 3; ++k) {
                btScalar diag = r[k][0] * r[k][0] * li[0] + r[k][1] * r[k][1] * li[1] + r[k][2] * r[k][2] * li[2];
                inertia[k] += diag + m * (glm::dot(d, d) - d[k] * d[k]);
            }
            compound->addChildShape(ToBt(ch.rot, ch.origin - com), ch.prim.shape.get());
            shapes.push_back(std::move(ch.prim.shape));
        }
        shapes.push_back(std::move(compound));
        top = shapes.back().get();
    }

    const btTransform pose = ToBt(rot, pos + rot * com);
    btRigidBody* r = b->rigid();
    const float simMass = b->kinematic ? 0.0f : mass;
    if (!b->kinematic) {
        for (int k = 0; k < 3; ++k)
            if (!(inertia[k] > 0) || !std::isfinite(inertia[k])) inertia[k] = 1e-6f * mass;
    }
    if (!r) {
        btRigidBody::btRigidBodyConstructionInfo info(simMass, nullptr, top, b->kinematic ? btVector3(0, 0, 0) : inertia);
        info.m_startWorldTransform = pose;
        b->co = std::make_unique<btRigidBody>(info);
        r = b->rigid();
        r->setLinearVelocity(ToBt(rb->velocity_));
        r->setAngularVelocity(ToBt(rb->angularVelocity_));
    } else {
        r->setCollisionShape(top);
        r->setMassProps(simMass, b->kinematic ? btVector3(0, 0, 0) : inertia);
        r->setCenterOfMassTransform(pose);
        r->setInterpolationWorldTransform(pose);
    }
    b->shapes = std::move(shapes); // after the body took the new shape: the old ones may go
    r->updateInertiaTensor();
    int flags = r->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b->kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r->setActivationState(DISABLE_DEACTIVATION);
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
    } else if (r->getActivationState() == DISABLE_DEACTIVATION) {
        r->forceActivationState(ACTIVE_TAG);
    }
    r->setCollisionFlags(flags);
    // Sleep like a game body: still for two seconds under these speeds.
    r->setSleepingThresholds(0.1f, 0.1f);
    float friction = 0, bounce = 0;
    for (Collider* c : b->slots) friction += c->material.dynamicFriction, bounce += c->material.bounciness;
    const float n = b->slots.empty() ? 1.0f : static_cast<float>(b->slots.size());
    r->setFriction(b->slots.empty() ? 0.6f : friction / n);
    r->setRestitution(bounce / n);
    b->good = pose;
    ApplyBodySettings(b);
    if (rb->sleepRequested_ && !b->kinematic) {
        rb->sleepRequested_ = false;
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
        r->forceActivationState(ISLAND_SLEEPING);
    } else if (!b->kinematic) {
        r->activate(true);
    }
    orderDirty_ = true;
}

void WorldImpl::ApplyBodySettings(Body* b) {
    btRigidBody* r = b->rigid();
    Rigidbody* rb = b->rb;
    if (!r || !rb) return;
    // A drag d takes a fraction of about d of the velocity per second.
    auto damping = [](float d) { return d > 0 ? static_cast<float>(1.0 - std::exp(-static_cast<double>(d))) : 0.0f; };
    r->setDamping(damping(rb->drag_), damping(rb->angularDrag_));
    const auto c = rb->constraints_;
    using RC = RigidbodyConstraints;
    r->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                 HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    r->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                  HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
    if (rb->useGravity_) {
        r->setFlags(r->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r->setGravity(world_->getGravity());
    } else {
        r->setFlags(r->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r->setGravity(btVector3(0, 0, 0));
    }
}

bool WorldImpl::BuildSingle(Body* b) {
    Collider* c = b->colliders.empty() ? nullptr : b->colliders[0];
    if (!c) return false;
    const std::string path = c->transform().Path();
    btCollisionShape* top = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::shared_ptr<MeshShapeData> mesh;
    b->offset = Vector3(0);
    if (c->shapeKind() == Collider::ShapeKind::Mesh) {
        const auto& mc = static_cast<const MeshCollider&>(*c);
        if (b->rb && !b->rb->isKinematic_ && b->reports == 0)
            Log::Warning("physics: MeshCollider on '", path,
                         "' is under a moving Rigidbody; it stays static scenery and does not move with the body");
        mesh = MeshData(mc);
        if (!mesh) {
            Report(b, "MeshCollider has no triangles; it is left out");
            return false;
        }
        if (glm::all(glm::lessThan(glm::abs(b->scale - Vector3(1)), Vector3(1e-4f)))) {
            top = mesh->shape.get();
        } else {
            shapes.push_back(std::make_unique<btScaledBvhTriangleMeshShape>(mesh->shape.get(), ToBt(b->scale)));
            top = shapes.back().get();
        }
    } else {
        Primitive prim = MakePrimitive(*c, b->scale);
        if (!prim.shape) {
            Report(b, Log::Concat(c->TypeName(), " has a size that is not a number; it is left out"));
            return false;
        }
        b->offset = prim.offset;
        shapes.push_back(std::move(prim.shape));
        top = shapes.back().get();
    }
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(top);
    co->setWorldTransform(ToBt(b->rot, b->pos + b->rot * b->offset));
    int flags = b->rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (b->kind == Body::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    // Scenery takes part only when a moving body comes near; see SyncPoses for triggers on bodies.
    co->setActivationState(ISLAND_SLEEPING);
    co->setFriction(c->material.dynamicFriction);
    co->setRestitution(c->material.bounciness);
    RemoveFromWorld(b);
    b->co = std::move(co);
    b->shapes = std::move(shapes);
    b->mesh = std::move(mesh);
    b->slots = {c};
    b->kinematic = false;
    return true;
}

std::shared_ptr<MeshShapeData> WorldImpl::MeshData(const MeshCollider& c) {
    const MeshRef srcRef = c.vertices.empty() ? c.sourceMeshRef() : nullptr;
    const Mesh* src = srcRef.get();
    if (src) {
        std::erase_if(meshCache_, [](const CachedMesh& m) { return m.mesh.expired(); });
        for (auto& m : meshCache_)
            if (m.mesh.lock().get() == src && m.version == src->version()) return m.data;
    }
    auto d = std::make_shared<MeshShapeData>();
    const std::vector<Vector3>& verts = src ? src->vertices : c.vertices;
    d->vertices.reserve(verts.size() * 3);
    for (const Vector3& v : verts) {
        if (!IsFinite(v)) return nullptr;
        d->vertices.insert(d->vertices.end(), {v.x, v.y, v.z});
    }
    const int n = static_cast<int>(verts.size());
    auto addTriangle = [&](long a, long b, long e) {
        if (a < 0 || b < 0 || e < 0 || a >= n || b >= n || e >= n) return;
        if (a == b || b == e || a == e) return; // a sliver without area catches nothing
        d->indices.insert(d->indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(e)});
    };
    if (src) {
        for (size_t i = 0; i + 2 < src->indices.size(); i += 3)
            addTriangle(src->indices[i], src->indices[i + 1], src->indices[i + 2]);
    } else {
        for (size_t i = 0; i + 2 < c.triangles.size(); i += 3) addTriangle(c.triangles[i], c.triangles[i + 1], c.triangles[i + 2]);
    }
    if (d->indices.empty()) return nullptr;
    d->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)), n,
        d->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    d->shape = std::make_unique<btBvhTriangleMeshShape>(d->array.get(), true);
    if (src) {
        std::erase_if(meshCache_, [src](const CachedMesh& m) { return m.mesh.lock().get() == src; }); // an older version
        meshCache_.push_back({srcRef, src->version(), d});
    }
    return d;
}

// ============================================================================ joints

void WorldImpl::TearDown(Joint* j) {
    if (!j->constraint) return;
    world_->removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
}

void WorldImpl::BuildJoint(Joint* j) {
    j->dirty = false;
    TearDown(j);
    ConfigurableJoint* cj = j->joint;
    if (!cj) return;
    Rigidbody* own = cj->gameObject().GetComponent<Rigidbody>();
    Rigidbody* conn = cj->connectedBody();
    if (!own || !conn || own == conn) return;
    Body* B = own->body_;
    Body* A = conn->body_;
    if (!A || !B || !A->rigid() || !B->rigid() || A->dead || B->dead) return;
    if (!cj->restCaptured_) cj->CaptureRest();
    const auto s = cj->settings();
    j->built = s;
    if (!IsFinite(s.anchor) || !IsFinite(s.connectedAnchor) || !IsFinite(s.axis) || !IsFinite(s.secondaryAxis)) {
        Report(B, "ConfigurableJoint has an anchor or axis that is not a number; the joint is left out");
        return;
    }

    // Joint axes in this body's space: X = axis, Y = secondary axis made square to it, Z = X × Y.
    Vector3 x = Normalized(s.axis);
    if (SqrMagnitude(x) < 0.5f) x = Vec3::right;
    Vector3 y = s.secondaryAxis - x * glm::dot(x, s.secondaryAxis);
    if (SqrMagnitude(y) < 1e-8f) y = std::fabs(x.y) < 0.9f ? Vec3::up - x * x.y : Vec3::forward - x * x.z;
    y = Normalized(y);
    const Vector3 axes[3] = {x, y, glm::cross(x, y)};

    // The simulation measures the middle of its three angles within ±90° only, so the most
    // tightly held of our axes goes in the middle (a trailer's free yaw must not).
    auto rank = [](ConfigurableJointMotion m) { return m == ConfigurableJointMotion::Locked ? 0 : m == ConfigurableJointMotion::Limited ? 1 : 2; };
    const int rx = rank(s.motion[3]), ry = rank(s.motion[4]), rz = rank(s.motion[5]);
    int perm[3] = {0, 1, 2};              // our axis on each of the simulation's axes
    if (rz < ry && rz <= rx) perm[0] = 1, perm[1] = 2, perm[2] = 0;
    else if (rx < ry && rx < rz) perm[0] = 2, perm[1] = 0, perm[2] = 1;

    btMatrix3x3 basis;
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = axes[perm[i]];
        basis[0][i] = a.x, basis[1][i] = a.y, basis[2][i] = a.z;
    }
    const Vector3 scaleB = AbsScale(own->transform());
    const Vector3 scaleA = AbsScale(conn->transform());
    btTransform frameB(basis, ToBt(s.anchor * scaleB - B->com));
    btTransform frameA(btMatrix3x3(ToBt(cj->restRotation_)) * basis, ToBt(s.connectedAnchor * scaleA - A->com));

    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*A->rigid(), *B->rigid(), frameA, frameB, RO_XYZ);
    for (int i = 0; i < 3; ++i) {
        const int u = perm[i];
        // Linear: a locked axis stays at 0; lower above upper leaves it free.
        switch (s.motion[u]) {
        case ConfigurableJointMotion::Locked: c->setLimit(i, 0, 0); break;
        case ConfigurableJointMotion::Limited: c->setLimit(i, -std::fabs(s.linearLimit.limit), std::fabs(s.linearLimit.limit)); break;
        case ConfigurableJointMotion::Free: c->setLimit(i, 1, -1); break;
        }
        float lo = 0, hi = 0;
        if (u == 0) lo = s.lowAngularXLimit.limit, hi = s.highAngularXLimit.limit;
        else if (u == 1) lo = -std::fabs(s.angularYLimit.limit), hi = std::fabs(s.angularYLimit.limit);
        else lo = -std::fabs(s.angularZLimit.limit), hi = std::fabs(s.angularZLimit.limit);
        if (lo > hi) std::swap(lo, hi);
        switch (s.motion[3 + u]) {
        case ConfigurableJointMotion::Locked: c->setLimit(3 + i, 0, 0); break;
        case ConfigurableJointMotion::Limited: c->setLimit(3 + i, lo * kDeg2Rad, hi * kDeg2Rad); break;
        case ConfigurableJointMotion::Free: c->setLimit(3 + i, 1, -1); break;
        }
    }

    // Drives: springs towards the target rotation on the axes that may turn.
    {
        // The target as angles the simulation understands: measured on a stand-in pose
        // where this body is turned by the target from its rest pose.
        btScalar targetAngle[3] = {0, 0, 0};
        if (s.targetRotation != Quaternion(1, 0, 0, 0) && IsFinite(s.targetRotation)) {
            btMatrix3x3 ju;
            for (int i = 0; i < 3; ++i) ju[0][i] = axes[i].x, ju[1][i] = axes[i].y, ju[2][i] = axes[i].z;
            btMatrix3x3 local = ju * btMatrix3x3(ToBt(glm::normalize(s.targetRotation))) * ju.transpose();
            btTransform ta = btTransform::getIdentity();
            btTransform tb(btMatrix3x3(ToBt(cj->restRotation_)) * local, btVector3(0, 0, 0));
            c->calculateTransforms(ta, tb);
            for (int i = 0; i < 3; ++i) targetAngle[i] = c->getAngle(i);
        }
        for (int i = 0; i < 3; ++i) {
            const int u = perm[i];
            const JointDrive& d = u == 0 ? s.angularXDrive : s.angularYZDrive;
            const bool on = s.motion[3 + u] != ConfigurableJointMotion::Locked && d.maximumForce > 0 &&
                            (d.positionSpring > 0 || d.positionDamper > 0) && std::isfinite(d.positionSpring) &&
                            std::isfinite(d.positionDamper);
            c->enableSpring(3 + i, on);
            if (!on) continue;
            c->setStiffness(3 + i, d.positionSpring);
            c->setDamping(3 + i, d.positionDamper);
            c->setEquilibriumPoint(3 + i, targetAngle[i]);
        }
    }
    world_->addConstraint(c.get(), !s.enableCollision);
    j->constraint = std::move(c);
    j->a = A;
    j->b = B;
    j->genA = A->generation;
    j->genB = B->generation;
    A->rigid()->activate(true);
    B->rigid()->activate(true);
}

// ============================================================================= flush

void WorldImpl::Flush() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // Place colliders (in the order they came; a collider may be listed twice).
    std::vector<Ref<Collider>> pending = std::move(pending_);
    pending_.clear();
    for (auto& r : pending)
        if (Collider* c = r.get())
            if (c->registered_) Resolve(c);
    // Joints let go of bodies about to be rebuilt or removed.
    for (auto& j : joints_) {
        if (j->constraint && (j->a->dead || j->b->dead || j->a->dirty || j->b->dirty)) {
            TearDown(j.get());
            j->dirty = true;
        }
    }
    for (auto& b : bodies_) {
        if (b->dead) {
            RemoveFromWorld(b.get());
            for (Collider* c : b->colliders) c->body_ = nullptr;
        }
    }
    std::erase_if(movedScenery_, [](const Body* b) { return b->dead; });
    if (std::erase_if(bodies_, [](const auto& b) { return b->dead; }) > 0) orderDirty_ = true;
    for (auto& b : bodies_)
        if (b->dirty) Build(b.get());
    for (auto& j : joints_) {
        if (!j->joint) continue;
        const bool stale = j->constraint && (j->genA != j->a->generation || j->genB != j->b->generation);
        if (j->dirty || stale) BuildJoint(j.get());
    }
    if (orderDirty_) {
        orderDirty_ = false;
        order_.clear();
        scenery_.clear();
        attachedScenery_.clear();
        for (auto& b : bodies_) {
            if (b->kind != Body::Kind::Rigid) {
                b->sceneryIndex = SIZE_MAX;
                Collider* first = b->colliders.empty() ? nullptr : b->colliders[0];
                if (!first) continue;
                b->sceneryIndex = scenery_.size();
                if (b->rb) attachedScenery_.push_back(scenery_.size());
                scenery_.push_back({b->matrix, b.get(), &b->object->transform(), first, b->object, b->layer,
                                    b->co != nullptr, b->rb != nullptr});
                continue;
            }
            b->depth = b->object->Depth();
            order_.push_back(b.get());
        }
        std::sort(order_.begin(), order_.end(),
                  [](const Body* a, const Body* b) { return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial; });
    }
}

// Scenery (static colliders and trigger volumes): most of the world, many objects cold in
// memory, and it hardly ever changes. Its Transforms tell when they move, so a step looks
// only at what moved; a quarter of the rest is looked over each step for changed settings
// (so a change of shape, material, trigger flag or layer takes effect within four steps).
// Volumes carried by bodies are looked at every step.
bool WorldImpl::SyncScenery(bool all) {
    bool changed = false;
    if (all) {
        for (Body* b : movedScenery_) b->moveReported = false;
        movedScenery_.clear();
        for (SceneryEntry& e : scenery_) changed = SyncSceneryEntry(e, true) || changed;
        return changed;
    }
    // Taken aside first: a pose put right below reports again, for the next step.
    lookingAt_.swap(movedScenery_);
    for (Body* b : lookingAt_) {
        b->moveReported = false;
        if (b->sceneryIndex < scenery_.size() && scenery_[b->sceneryIndex].body == b)
            changed = SyncSceneryEntry(scenery_[b->sceneryIndex], true) || changed;
    }
    lookingAt_.clear();
    const size_t n = scenery_.size(), part = steps & 3;
    for (size_t i = n * part / 4, end = n * (part + 1) / 4; i < end; ++i)
        if (!scenery_[i].attached) changed = LookOver(scenery_[i]) || changed;
    for (size_t i : attachedScenery_) changed = SyncSceneryEntry(scenery_[i], true) || changed;
    return changed;
}

void WorldImpl::TransformMoved(Transform& t) {
    for (const auto& component : t.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(component.get()))
            if (Body* b = c->body_; b && b->watched && !b->dead && !b->moveReported) {
                b->moveReported = true;
                movedScenery_.push_back(b);
            }
}

void WorldImpl::Unwatch(Body* b) {
    if (!b->watched) return;
    b->watched = false;
    // The object may carry other colliders of its own that still want to hear.
    Transform& xf = b->object->transform();
    for (const auto& component : b->object->components())
        if (auto* c = dynamic_cast<Collider*>(component.get()))
            if (c->body_ && c->body_ != b && c->body_->watched) return;
    if (xf.watcher() == this) xf.SetWatcher(nullptr);
}

// Still scenery's settings. The list is rebuilt by the Flush that starts every step, so
// each entry's body is alive and built, and its collider and object are the body's own.
bool WorldImpl::LookOver(SceneryEntry& e) {
    Collider* c = e.collider;
    if (c->isTrigger != c->builtTrigger_) {
        pending_.emplace_back(c);
        structureDirty_ = true;
        return true;
    }
    if (!(c->material == c->builtMaterial_) || !(c->shapeKey() == c->builtKey_)) {
        e.body->dirty = structureDirty_ = true;
        return true;
    }
    if (e.inWorld && e.object->layer() != e.layer) {
        // New layer, new partners: the broadphase forgets the old pairs.
        Body* b = e.body;
        e.layer = b->layer = b->object->layer();
        RemoveFromWorld(b);
        AddToWorld(b);
    }
    return false;
}

// One piece of scenery: its settings, and with `readPose` whether it moved.
bool WorldImpl::SyncSceneryEntry(SceneryEntry& e, bool readPose) {
    Body* b = e.body;
    if (b->dead || b->dirty) return false;
    Collider* c = b->colliders.empty() ? nullptr : b->colliders[0];
    if (!c) return false;
    if (c->isTrigger != c->builtTrigger_) {
        pending_.emplace_back(c);
        structureDirty_ = true;
        return true;
    }
    if (!(c->shapeKey() == c->builtKey_) || !(c->material == c->builtMaterial_)) {
        b->dirty = structureDirty_ = true;
        return true;
    }
    Transform& xf = b->object->transform();
    if (readPose) {
        const Matrix4& m = xf.localToWorldMatrix();
        if (std::memcmp(&m, &e.matrix, sizeof(Matrix4)) != 0) {
            // A turned object's scale reads back a hair off 1: only a real change counts.
            const Vector3 scale = AbsScale(xf);
            if (glm::any(glm::greaterThan(glm::abs(scale - c->builtScale_), c->builtScale_ * 1e-4f + 1e-6f))) {
                b->dirty = structureDirty_ = true;
                return true;
            }
            const Vector3 p = Vector3(m[3]);
            const Quaternion q = xf.rotation();
            if (!IsFinite(p) || !IsFinite(q)) {
                Report(b, Log::Concat("the Transform was given a position or rotation that is not a number ", Str(p),
                                      "; put back to ", Str(b->pos)));
                xf.SetPositionAndRotation(b->pos, b->rot);
            } else if (b->co) {
                b->co->setWorldTransform(ToBt(q, p + q * b->offset));
                world_->updateSingleAabb(b->co.get());
                b->pos = p;
                b->rot = q;
            }
            e.matrix = b->matrix = xf.localToWorldMatrix();
        }
    }
    if (!b->co) return false;
    if (b->object->layer() != b->layer) {
        // New layer, new partners: the broadphase forgets the old pairs.
        e.layer = b->layer = b->object->layer();
        RemoveFromWorld(b);
        AddToWorld(b);
    }
    if (b->kind == Body::Kind::Trigger && b->rb && b->rb->body_) {
        // A volume carried by a body watches while its body is awake.
        btRigidBody* owner = b->rb->body_->rigid();
        const bool awake = owner && owner->isActive();
        if (awake != b->co->isActive()) b->co->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
    return false;
}

// Looks for values of bodies and joints the game changed since they were built.
bool WorldImpl::CheckBodies() {
    bool changed = false;
    for (Body* b : order_) {
        if (b->dead || b->dirty) continue;
        if (b->object->layer() != b->layer && b->co) {
            b->layer = b->object->layer();
            RemoveFromWorld(b);
            AddToWorld(b);
        }
        Vector3 bodyScale{-1};
        for (Collider* c : b->colliders) {
            if (c->isTrigger != c->builtTrigger_) {
                pending_.emplace_back(c);
                structureDirty_ = changed = true;
                continue;
            }
            const bool onBodyObject = &c->gameObject() == b->object;
            Vector3 scale;
            if (onBodyObject) {
                if (bodyScale.x < 0) bodyScale = AbsScale(b->object->transform());
                scale = bodyScale;
            } else {
                scale = AbsScale(c->transform());
            }
            const bool rescaled = glm::any(glm::greaterThan(glm::abs(scale - c->builtScale_), c->builtScale_ * 1e-4f + 1e-6f));
            bool rebuild = rescaled || !(c->shapeKey() == c->builtKey_) || !(c->material == c->builtMaterial_);
            if (!rebuild && !onBodyObject) {
                Vector3 lp;
                Quaternion lr;
                if (!PoseInBody(c->transform(), b->object->transform(), lp, lr)) {
                    // Moved out from under the body: it finds its new owner.
                    pending_.emplace_back(c);
                    structureDirty_ = changed = true;
                    continue;
                }
                rebuild = !SamePose(lp, lr, c->builtLocalPos_, c->builtLocalRot_, 1e-5f);
            }
            if (rebuild) b->dirty = structureDirty_ = changed = true;
        }
    }
    for (auto& j : joints_) {
        if (!j->joint || j->dirty) continue;
        if (j->constraint && !(j->joint->settings() == j->built)) j->dirty = structureDirty_ = changed = true;
    }
    return changed;
}

// ============================================================================= poses

// Rigid bodies take their Transforms: kinematic ones follow, dynamic ones are teleported
// when the game set their Transform.
void WorldImpl::SyncPoses(bool consumeMoves) {
    for (Body* b : order_) {
        if (!b->co || b->dead || !b->rb) continue;
        Transform& xf = b->object->transform();
        Vector3 p = xf.position();
        Quaternion q = xf.rotation();
        const bool moved = !(p == b->pos && q == b->rot);
        if (moved && (!IsFinite(p) || !IsFinite(q))) {
            Report(b, Log::Concat("the Transform was given a position or rotation that is not a number ", Str(p),
                                  "; put back to ", Str(b->pos)));
            xf.SetPositionAndRotation(b->pos, b->rot);
            p = b->pos;
            q = b->rot;
        }
        Rigidbody* rb = b->rb;
        btRigidBody* r = b->rigid();
        const bool hasMove = consumeMoves && (rb->hasMovePosition_ || rb->hasMoveRotation_);
        if (hasMove) {
            Vector3 tp = rb->hasMovePosition_ ? rb->movePosition_ : p;
            Quaternion tq = rb->hasMoveRotation_ ? rb->moveRotation_ : q;
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
            const btTransform t = ToBt(tq, tp + tq * b->com);
            if (b->kinematic) {
                // Moved over the step: the simulation works out the velocity that pushes others.
                r->setWorldTransform(t);
                b->writeMove = true;
                b->movePos = tp;
                b->moveRot = tq;
            } else {
                r->setCenterOfMassTransform(t);
                r->activate(true);
                xf.SetPositionAndRotation(tp, tq);
                b->pos = xf.position();
                b->rot = xf.rotation();
            }
        } else if (moved) {
            // The game set the Transform: a teleport.
            const btTransform t = ToBt(q, p + q * b->com);
            if (b->kinematic) {
                r->setWorldTransform(t);
                r->setInterpolationWorldTransform(t);
            } else {
                r->setCenterOfMassTransform(t);
                r->activate(true);
            }
            b->pos = p;
            b->rot = q;
        }
    }
}

void WorldImpl::SavePreStep() {
    for (Body* b : order_) {
        btRigidBody* r = b->rigid();
        if (!r) continue;
        b->good = r->getCenterOfMassTransform();
        b->goodLin = r->getLinearVelocity();
        b->goodAng = r->getAngularVelocity();
        b->preLin = b->goodLin;
        b->preAng = b->goodAng;
        b->preCom = b->good.getOrigin();
        b->wasActive = r->isActive();
    }
}

void WorldImpl::WriteBack() {
    for (Body* b : order_) {
        btRigidBody* r = b->rigid();
        if (!r) continue;
        Transform& xf = b->object->transform();
        if (b->kinematic) {
            if (b->writeMove) {
                b->writeMove = false;
                xf.SetPositionAndRotation(b->movePos, b->moveRot);
                b->pos = xf.position();
                b->rot = xf.rotation();
            }
            continue;
        }
        if (!b->wasActive && !r->isActive()) continue;
        const btTransform& t = r->getCenterOfMassTransform();
        if (!Finite(t) || !Finite(r->getLinearVelocity()) || !Finite(r->getAngularVelocity())) {
            Report(b, Log::Concat("the body's state stopped being a number (velocity ", Str(ToVec(r->getLinearVelocity())),
                                  "); put back to its last finite state"));
            r->setCenterOfMassTransform(b->good);
            r->setLinearVelocity(b->goodLin);
            r->setAngularVelocity(b->goodAng);
            r->clearForces();
            // Its contacts were worked out from the bad state: the body starts them afresh.
            RemoveFromWorld(b);
            AddToWorld(b);
            continue;
        }
        const Quaternion q = glm::normalize(ToQuat(t.getRotation()));
        const Vector3 p = ToVec(t.getOrigin()) - q * b->com;
        xf.SetPositionAndRotation(p, q);
        // Kept as the Transform reports it, so that only a real change reads as a teleport.
        b->pos = xf.position();
        b->rot = xf.rotation();
    }
}

// ============================================================================== step

int WorldImpl::AddStepCallback(PhysicsWorld::StepPhase phase, int order, PhysicsWorld::StepCallback cb) {
    Callback c{nextCallbackId_++, phase, order, nextCallbackSeq_++, std::move(cb)};
    auto at = std::upper_bound(callbacks_.begin(), callbacks_.end(), c, [](const Callback& x, const Callback& y) {
        return x.order != y.order ? x.order < y.order : x.seq < y.seq;
    });
    const int id = c.id;
    callbacks_.insert(at, std::move(c));
    return id;
}

void WorldImpl::RemoveStepCallback(int id) {
    for (auto& c : callbacks_)
        if (c.id == id) c.fn = nullptr; // dropped after the current run
}

void WorldImpl::RunCallbacks(PhysicsWorld::StepPhase phase, float dt) {
    std::erase_if(callbacks_, [](const Callback& c) { return !c.fn; });
    // Ids, not iterators: a callback may add or remove others.
    std::vector<int> ids;
    for (auto& c : callbacks_)
        if (c.phase == phase) ids.push_back(c.id);
    for (int id : ids) {
        auto it = std::find_if(callbacks_.begin(), callbacks_.end(), [id](const Callback& c) { return c.id == id; });
        if (it == callbacks_.end() || !it->fn) continue;
        auto fn = it->fn; // the callback may remove itself
        fn(dt);
    }
}

void WorldImpl::SetGravity(const Vector3& g) {
    world_->setGravity(ToBt(g));
    for (auto& b : bodies_)
        if (b->rigid()) ApplyBodySettings(b.get());
}

void WorldImpl::RefreshFilters() {
    for (auto& b : bodies_) {
        if (!b->inWorld) continue;
        RemoveFromWorld(b.get());
        AddToWorld(b.get());
    }
}

void WorldImpl::Step(float dt) {
    ++steps;
    Flush();
    const bool scenery = SyncScenery(false);
    if (CheckBodies() || scenery) Flush();
    SyncPoses(true);
    RunCallbacks(PhysicsWorld::StepPhase::BeforeSimulation, dt);
    Flush(); // bodies a callback enabled take part in this step
    SavePreStep();
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    RunCallbacks(PhysicsWorld::StepPhase::AfterSimulation, dt);
    DeliverEvents();
}

size_t WorldImpl::bodyCount() const {
    size_t n = 0;
    for (auto& b : bodies_) n += b->kind == Body::Kind::Rigid && b->inWorld;
    return n;
}
size_t WorldImpl::colliderCount() const {
    size_t n = 0;
    for (auto& b : bodies_)
        if (b->inWorld) n += b->slots.size();
    return n;
}
size_t WorldImpl::jointCount() const {
    size_t n = 0;
    for (auto& j : joints_) n += j->constraint != nullptr;
    return n;
}

// ========================================================================== messages

struct WorldImpl::Event {
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, Collision };
    Kind kind;
    Ref<Collider> a, b;
    Collision forA, forB;
};

namespace {

// The objects told about a collider's contacts: its own and its body's.
std::vector<Ref<SceneObject>> Receivers(Collider& c) {
    std::vector<Ref<SceneObject>> out{&c.gameObject()};
    if (Rigidbody* rb = c.attachedRigidbody())
        if (&rb->gameObject() != &c.gameObject()) out.emplace_back(&rb->gameObject());
    return out;
}

template <typename Fn> void Tell(Collider& self, const Ref<Collider>& other, Fn&& call) {
    for (auto& ref : Receivers(self)) {
        SceneObject* o = ref.get();
        if (!WorldImpl::Accepts(o)) continue;
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* comp = o->components()[i].get();
            if (!comp->isActiveAndEnabled()) continue;
            call(*comp);
            if (!other || !ref || !WorldImpl::Accepts(o)) break;
        }
        if (!other) return;
    }
}

void SendTrigger(Collider& self, const Ref<Collider>& otherRef, int kind) {
    Tell(self, otherRef, [&](Component& comp) {
        Collider* other = otherRef.get();
        if (!other) return;
        if (kind == 0) comp.OnTriggerEnter(*other);
        else if (kind == 1) comp.OnTriggerStay(*other);
        else comp.OnTriggerExit(*other);
    });
}

} // namespace

Vector3 WorldImpl::PointVelocity(const Body* b, const btVector3& p) const {
    if (!b || b->kind != Body::Kind::Rigid) return Vector3(0);
    const btRigidBody* r = b->rigid();
    if (!r) return Vector3(0);
    if (b->kinematic) return ToVec(r->getLinearVelocity() + r->getAngularVelocity().cross(p - r->getCenterOfMassPosition()));
    return ToVec(b->preLin + b->preAng.cross(p - b->preCom));
}

void WorldImpl::ExitPairsOf(Collider* c) {
    std::vector<Event> leaving;
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.a != c && p.b != c) return false;
        if (p.trigger && p.announced) leaving.push_back({Event::Kind::TriggerExit, p.a, p.b, {}, {}});
        return true;
    });
    for (Event& e : leaving) {
        if (Collider* a = e.a.get(); a && e.b) SendTrigger(*a, e.b, 2);
        if (Collider* b = e.b.get(); b && e.a) SendTrigger(*b, e.a, 2);
    }
}

void WorldImpl::DeliverEvents() {
    std::vector<Touch>& cur = touches_;
    cur.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        Body* b0 = static_cast<Body*>(m->getBody0()->getUserPointer());
        Body* b1 = static_cast<Body*>(m->getBody1()->getUserPointer());
        if (!b0 || !b1 || b0->dead || b1->dead) continue;
        const bool trigger = b0->kind == Body::Kind::Trigger || b1->kind == Body::Kind::Trigger;
        Collider* lastA = nullptr;
        Collider* lastB = nullptr;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouching) continue;
            Collider* c0 = b0->ColliderAt(pt.m_index0);
            Collider* c1 = b1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || (c0 == lastA && c1 == lastB)) continue;
            lastA = c0, lastB = c1;
            const bool swap = c1->physicsId_ < c0->physicsId_;
            Touch t{};
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.ba = swap ? b1 : b0;
            t.bb = swap ? b0 : b1;
            t.ida = t.a->physicsId_;
            t.idb = t.b->physicsId_;
            t.trigger = trigger;
            t.m = m;
            t.aIsBody0 = !swap;
            cur.push_back(t);
        }
    }
    std::sort(cur.begin(), cur.end(), [](const Touch& x, const Touch& y) { return x.ida != y.ida ? x.ida < y.ida : x.idb < y.idb; });
    cur.erase(std::unique(cur.begin(), cur.end(), [](const Touch& x, const Touch& y) { return x.ida == y.ida && x.idb == y.idb; }),
              cur.end());

    // This step against the last one, pair by pair in key order.
    std::vector<Event> events;
    std::vector<Pair>& next = nextPairs_;
    next.clear();
    size_t j = 0;
    auto key = [](uint64_t a, uint64_t b) { return std::pair(a, b); };
    auto exitPrev = [&](const Pair& p) {
        if (p.trigger && p.announced) events.push_back({Event::Kind::TriggerExit, p.a, p.b, {}, {}});
    };
    for (const Touch& t : cur) {
        while (j < pairs_.size() && key(pairs_[j].ida, pairs_[j].idb) < key(t.ida, t.idb)) exitPrev(pairs_[j++]);
        const bool known = j < pairs_.size() && pairs_[j].ida == t.ida && pairs_[j].idb == t.idb;
        if (known) ++j;
        next.push_back({t.ida, t.idb, t.a, t.b, t.trigger, known});
        if (t.trigger) {
            events.push_back({known ? Event::Kind::TriggerStay : Event::Kind::TriggerEnter, t.a, t.b, {}, {}});
            continue;
        }
        if (known) continue;
        // First contact: what each side is told.
        Event e{Event::Kind::Collision, t.a, t.b, {}, {}};
        Vector3 relSum{0};
        int count = 0;
        for (int k = 0; k < t.m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = t.m->getContactPoint(k);
            if (pt.getDistance() > kTouching) continue;
            const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            // The simulation's normal points from its second object to its first.
            const Vector3 n0 = ToVec(pt.m_normalWorldOnB);
            const Vector3 towardsA = t.aIsBody0 ? n0 : -n0;
            e.forA.contacts.push_back({ToVec(mid), towardsA, t.a, t.b, static_cast<float>(pt.getDistance())});
            e.forB.contacts.push_back({ToVec(mid), -towardsA, t.b, t.a, static_cast<float>(pt.getDistance())});
            relSum += PointVelocity(t.bb, mid) - PointVelocity(t.ba, mid);
            ++count;
        }
        const Vector3 rel = count ? relSum / static_cast<float>(count) : Vector3(0);
        e.forA.collider = t.b;
        e.forA.rigidbody = t.b->attachedRigidbody();
        e.forA.gameObject = &t.b->gameObject();
        e.forA.relativeVelocity = rel;
        e.forB.collider = t.a;
        e.forB.rigidbody = t.a->attachedRigidbody();
        e.forB.gameObject = &t.a->gameObject();
        e.forB.relativeVelocity = -rel;
        events.push_back(std::move(e));
    }
    while (j < pairs_.size()) exitPrev(pairs_[j++]);
    std::swap(pairs_, next);

    for (Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        if (e.kind != Event::Kind::TriggerExit && (!a->registered_ || !b->registered_)) continue; // left meanwhile
        switch (e.kind) {
        case Event::Kind::TriggerEnter:
        case Event::Kind::TriggerStay:
        case Event::Kind::TriggerExit: {
            const int k = e.kind == Event::Kind::TriggerEnter ? 0 : e.kind == Event::Kind::TriggerStay ? 1 : 2;
            if (k == 0) {
                // From now on a departure of either side is an exit.
                auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair(a->physicsId_, b->physicsId_),
                                           [](const Pair& p, const std::pair<uint64_t, uint64_t>& k2) {
                                               return std::pair(p.ida, p.idb) < k2;
                                           });
                if (it != pairs_.end() && it->ida == a->physicsId_ && it->idb == b->physicsId_) it->announced = true;
            }
            SendTrigger(*a, e.b, k);
            if (Collider* bb = e.b.get(); bb && e.a && (k == 2 || (bb->registered_ && e.a->registered_)))
                SendTrigger(*bb, e.a, k);
            break;
        }
        case Event::Kind::Collision:
            Tell(*a, e.b, [&](Component& comp) { comp.OnCollisionEnter(e.forA); });
            if (Collider* bb = e.b.get(); bb && e.a && bb->registered_ && e.a->registered_)
                Tell(*bb, e.a, [&](Component& comp) { comp.OnCollisionEnter(e.forB); });
            break;
        }
    }
}

} // namespace platform::detail
