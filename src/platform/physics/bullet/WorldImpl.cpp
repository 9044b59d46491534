#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace platform::detail {

namespace {

// After this many reports of bad values for one body, it goes quiet.
constexpr int kMaxReports = 5;

// Two touching materials use the mean of their values.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

} // namespace

// ---- helpers the world's files share

Vector3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }
std::string Str(const Vector3& v) { return Log::Concat("(", v.x, ", ", v.y, ", ", v.z, ")"); }

bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2, float tol) {
    if (tol == 0) return p == p2 && q == q2;
    return glm::all(glm::lessThanEqual(glm::abs(p - p2), Vector3(tol))) && std::fabs(glm::dot(q, q2)) >= 1.0f - tol;
}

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
        if (Rigidbody* rb = b->parkedFor; rb && rb->parked_ == b.get()) {
            rb->parked_ = nullptr;
            rb->parkedIn_ = nullptr;
        }
        b->parkedFor = nullptr;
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

namespace {
// Colliders on `o` and below it (a walk of its own: this runs whenever a
// traffic car turns physical, and a list of them would be an allocation each time).
template <typename F> void ForColliders(SceneObject& o, F&& f) {
    for (const auto& component : o.components())
        if (auto* c = dynamic_cast<Collider*>(component.get())) f(c);
    for (size_t i = 0, n = o.transform().childCount(); i < n; ++i)
        ForColliders(o.transform().GetChild(i)->gameObject(), f);
}
} // namespace

void WorldImpl::RigidbodyEnabled(Rigidbody* rb) {
    if (rb->body_) return;
    Body* b = nullptr;
    if (Body* kept = rb->parked_) {
        rb->parked_ = nullptr;
        kept->parkedFor = nullptr;
        // Kept by another world: that one forgets it at its next rebuild.
        if (rb->parkedIn_ == this) {
            b = kept;
            b->dead = false;
            b->revived = true;
            b->dirty = true;
            orderDirty_ = structureDirty_ = true;
            // What the game gives the body from now on goes to the kept one, starting from
            // the velocity kept while it was off.
            btRigidBody* r = b->rigid();
            r->clearForces();
            r->setLinearVelocity(ToBt(rb->velocity_));
            r->setAngularVelocity(ToBt(rb->angularVelocity_));
        }
        rb->parkedIn_ = nullptr;
    }
    if (!b) b = NewBody(Body::Kind::Rigid);
    b->rb = rb;
    b->object = &rb->gameObject();
    rb->body_ = b;
    // Colliders already in the world below this body now belong to it.
    ForColliders(rb->gameObject(), [this](Collider* c) {
        if (c->registered_) pending_.emplace_back(c);
    });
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
    ParkOrForget(b, rb);
    // Triggers and meshes that named this body look for their new owner.
    for (auto& o : bodies_)
        if (o->rb == rb) {
            o->rb = nullptr;
            for (Collider* c : o->colliders) pending_.emplace_back(c);
        }
    structureDirty_ = true;
}

// A body switched off waits, built, for its Rigidbody to come back; one being destroyed
// (or never built) goes at the next rebuild.
void WorldImpl::ParkOrForget(Body* b, Rigidbody* rb) {
    if (rb->parked_) {
        rb->parked_->parkedFor = nullptr;
        rb->parked_ = nullptr;
        rb->parkedIn_ = nullptr;
    }
    SceneObject& o = rb->gameObject();
    if (!b->rigid() || rb->IsDestroyed() || o.IsDestroyed() || !o.scene() || o.scene()->isClearing()) return;
    b->dirty = false; // built again only if it is changed once back
    b->parkedFor = rb;
    rb->parked_ = b;
    rb->parkedIn_ = this;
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

} // namespace platform::detail
