/*
 * Turns a Body record into a Bullet object and puts it in the world. Build takes the old object
 * out, records the current pose and then follows one of three paths: a body switched on again
 * unchanged is revived with its old shape, a Rigidbody's colliders are merged into one shape about
 * their centre of mass, and a lone collider becomes a plain collision object. The values noted on
 * each collider at build time are what CanReuse later compares. Bullet holds raw pointers to
 * shapes and objects, so the order in which they are replaced and freed matters throughout.
 */
#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/MeshCollider.h"

namespace platform::detail {

namespace {
int LayerOf(const Collider* c) { return c->gameObject().layer(); }
} // namespace

// ========================================================================== building

void WorldImpl::AddToWorld(Body* b) {
    // Does nothing without an object or when already in, so an object is not registered with
    // Bullet twice.
    if (!b->co || b->inWorld) return;
    // The way back from a Bullet object to its Body.
    b->co->setUserPointer(b);
    if (btRigidBody* r = b->rigid()) world_->addRigidBody(r);
    else world_->addCollisionObject(b->co.get());
    b->inWorld = true;
}

void WorldImpl::RemoveFromWorld(Body* b) {
    // Must run before the object is destroyed, since the world keeps only a raw pointer to it.
    if (!b->co || !b->inWorld) return;
    if (btRigidBody* r = b->rigid()) world_->removeRigidBody(r);
    else world_->removeCollisionObject(b->co.get());
    b->inWorld = false;
}

void WorldImpl::Build(Body* b) {
    b->dirty = false;
    ++b->generation;
    orderDirty_ = true;
    // Bullet chooses a rigid body's collision group when it is added, by whether it is static or
    // kinematic, so a changed body has to leave and be added again.
    RemoveFromWorld(b);
    Transform& xf = b->object->transform();
    // Looked at before anything is overwritten: what the body was built from.
    const bool reuse = b->revived && CanReuse(b);
    // The flag covers one build; a later change goes through the full path.
    b->revived = false;
    b->pos = xf.position();
    b->rot = xf.rotation();
    b->matrix = xf.localToWorldMatrix();
    b->scale = AbsScale(xf);
    b->layer = b->object->layer();
    // Only a collider without a Rigidbody needs its Transform watched to learn that it moved. The
    // watched flag keeps later rebuilds from setting the watcher again.
    if (b->kind != Body::Kind::Rigid && !b->rb && !b->watched) {
        b->watched = true;
        xf.SetWatcher(this);
    }
    // The built values on the colliders are not recorded again here, because CanReuse has just
    // found them still matching; Revive refreshes the layers, which it does not compare.
    if (reuse) {
        Revive(b);
        AddToWorld(b);
        return;
    }
    // This must come before BuildRigid, which sizes each shape from builtScale_.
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
        // The collision object goes first because it points at the shapes, and the shapes go
        // before the mesh data that a scaled mesh shape refers to.
        b->shapes.clear();
        b->mesh.reset();
        b->slots.clear();
        return;
    }
    AddToWorld(b);
}

namespace {
// The body's shape about its centre of mass (nothing, the one collider's own shape, or a
// compound of them all) and its inertia; `shapes` keeps every shape made.
btCollisionShape* MakeRigidShape(std::vector<RigidChild>& children, const Vector3& com, float mass, float totalVolume,
                                 std::vector<std::unique_ptr<btCollisionShape>>& shapes, btVector3& inertia) {
    btCollisionShape* top = nullptr;
    // Bullet puts a body's origin at its centre of mass. A single unrotated shape already centred
    // there can be used as it is; other arrangements need a compound to hold the offsets.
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
            // Mass is shared by volume: with 100 kg over volumes 1 and 3, the parts get 25 and 75.
            // If no part has volume they share it equally, which avoids dividing by zero.
            const float m = totalVolume > 0 ? mass * ch.prim.volume / totalVolume : mass / children.size();
            btVector3 li(0, 0, 0);
            ch.prim.shape->calculateLocalInertia(m, li);
            // The child's inertia turned into body axes (diagonal part) plus its offset from the centre.
            btMatrix3x3 r(ToBt(ch.rot));
            Vector3 d = ch.origin - com;
            // Adds the parallel-axis term for each body axis: a part of 25 kg at d = (0, 0, 2)
            // adds 25 * 4 = 100 about x and y and nothing about z. Only the diagonal is summed,
            // because Bullet stores local inertia as three numbers.
            for (int k = 0; k < 3; ++k) {
                btScalar diag = r[k][0] * r[k][0] * li[0] + r[k][1] * r[k][1] * li[1] + r[k][2] * r[k][2] * li[2];
                inertia[k] += diag + m * (glm::dot(d, d) - d[k] * d[k]);
            }
            compound->addChildShape(ToBt(ch.rot, ch.origin - com), ch.prim.shape.get());
            // The compound does not own its children, so they are kept in the list that lives as
            // long as the body. Moving the pointer leaves the shape itself where the compound
            // expects it.
            shapes.push_back(std::move(ch.prim.shape));
        }
        shapes.push_back(std::move(compound));
        top = shapes.back().get();
    }
    return top;
}
} // namespace

void WorldImpl::BuildRigid(Body* b) {
    Rigidbody* rb = b->rb;
    std::vector<RigidChild> children = PlaceRigidChildren(b);
    float totalVolume = 0;
    for (auto& ch : children) totalVolume += ch.prim.volume;
    const Vector3 com = RigidCentreOfMass(b, children, totalVolume);
    b->com = com;

    const float mass = rb->mass_;
    b->kinematic = rb->isKinematic_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btVector3 inertia(0, 0, 0);
    b->slots.clear();
    // Taken from the children and not from b->colliders, so a collider that was left out has no
    // slot and slot i matches child i of a compound.
    for (auto& ch : children) b->slots.push_back(ch.c);
    btCollisionShape* top = MakeRigidShape(children, com, mass, totalVolume, shapes, inertia);
    b->builtIds.clear();
    // Remembers which colliders are in the shape, and in what order, for CanReuse.
    for (const Collider* c : b->slots) b->builtIds.push_back(c->physicsId_);
    b->builtMass = mass;
    b->builtComSet = rb->comSet_;
    b->builtCom = rb->com_;

    // The simulation's pose is that of the centre of mass, not of the object: with the object at
    // (10, 0, 0), unrotated, and a centre of (0, 1, 0), the body goes to (10, 1, 0).
    const btTransform pose = ToBt(b->rot, b->pos + b->rot * com);
    btRigidBody* r = PlaceRigid(b, top, inertia, pose);
    b->shapes = std::move(shapes); // after the body took the new shape: the old ones may go
    ConfigureRigid(b, r, pose);
    orderDirty_ = true;
}

namespace {
// The tolerance grows with the size: a built scale of 2 allows a difference of 0.000201, and the
// small constant still leaves some room at zero.
bool SameScale(const Vector3& now, const Vector3& built) {
    return !glm::any(glm::greaterThan(glm::abs(now - built), built * 1e-4f + 1e-6f));
}
} // namespace

// A body switched on again as it was switched off: the same colliders with the same
// shapes, sizes, materials and places, and the same mass, centre of mass and kind.
bool WorldImpl::CanReuse(const Body* b) const {
    const Rigidbody* rb = b->rb;
    if (b->kind != Body::Kind::Rigid || !b->rigid() || !rb) return false;
    // The set centre is compared only when one is in use; a computed centre follows from the
    // colliders, which are checked below.
    if (rb->isKinematic_ != b->kinematic || rb->mass_ != b->builtMass || rb->comSet_ != b->builtComSet ||
        (rb->comSet_ && rb->com_ != b->builtCom))
        return false;
    const Transform& xf = b->object->transform();
    if (!SameScale(AbsScale(xf), b->scale)) return false;
    // Every member was a part of the shape (one left out for a bad size is tried again).
    if (b->colliders.size() != b->builtIds.size()) return false;
    for (size_t i = 0; i < b->colliders.size(); ++i) {
        const Collider* c = b->colliders[i];
        // Order counts here: the same colliders listed in another order are rebuilt, since slots
        // must match the parts of the built shape.
        if (c->physicsId_ != b->builtIds[i] || c->isTrigger != c->builtTrigger_ || !(c->shapeKey() == c->builtKey_) ||
            !(c->material == c->builtMaterial_) || !SameScale(AbsScale(c->transform()), c->builtScale_))
            return false;
        // A collider on the body's own object has no pose relative to it that could have changed.
        if (&c->gameObject() == b->object) continue;
        Vector3 lp;
        Quaternion lr;
        if (!PoseInBody(c->transform(), xf, lp, lr) || !SamePose(lp, lr, c->builtLocalPos_, c->builtLocalRot_, 1e-5f))
            return false;
    }
    return true;
}

// Puts a reused body where its object is now, with its current settings; the shape and
// the mass stay as built (its velocity was put back when it was switched on).
void WorldImpl::Revive(Body* b) {
    btRigidBody* r = b->rigid();
    // CanReuse has shown that every collider has its part, in build order, so the list can be
    // taken whole.
    b->slots.assign(b->colliders.begin(), b->colliders.end());
    // A layer may change while the body is off, and it does not call for a new shape, so it is
    // only refreshed.
    for (Collider* c : b->colliders) c->builtLayer_ = LayerOf(c);
    b->writeMove = false;
    const btTransform pose = ToBt(b->rot, b->pos + b->rot * b->com);
    r->setCenterOfMassTransform(pose);
    // Bullet keeps interpolation pose and velocities apart from the real ones; left alone they
    // would still describe the body as it was before it was switched off.
    r->setInterpolationWorldTransform(pose);
    r->setInterpolationLinearVelocity(r->getLinearVelocity());
    r->setInterpolationAngularVelocity(r->getAngularVelocity());
    ConfigureRigid(b, r, pose);
    orderDirty_ = true;
}

std::vector<RigidChild> WorldImpl::PlaceRigidChildren(Body* b) {
    const Vector3 pos = b->pos;
    const Quaternion inv = glm::inverse(b->rot);
    std::vector<RigidChild> children;
    for (Collider* c : b->colliders) {
        Transform& cx = c->transform();
        Vector3 lp{0};
        Quaternion lr{1, 0, 0, 0};
        if (&c->gameObject() != b->object && !PoseInBody(cx, b->object->transform(), lp, lr)) {
            // Used when PoseInBody gives no result: the world pose is brought into the body's
            // axes. With an unrotated body at x = 10 and a collider at x = 13, lp.x is 3.
            lp = inv * (cx.position() - pos);
            lr = glm::normalize(inv * cx.rotation());
        }
        c->builtLocalPos_ = lp;
        c->builtLocalRot_ = lr;
        Primitive prim = MakePrimitive(*c, c->builtScale_);
        if (!prim.shape) {
            Report(b, Log::Concat(c->TypeName(), " on '", cx.Path(), "' has a size that is not a number; it is left out"));
            // Only this collider is dropped; the others still form the body. Its missing id makes
            // CanReuse refuse next time, so it gets another try.
            continue;
        }
        // The shape's offset is along the collider's own axes, so it is turned into the body's
        // before being added.
        Vector3 origin = lp + lr * prim.offset;
        children.push_back({c, std::move(prim), origin, lr});
    }
    return children;
}

// Centre of mass: set by the game, or each collider weighing by its volume.
Vector3 WorldImpl::RigidCentreOfMass(const Body* b, const std::vector<RigidChild>& children, float totalVolume) const {
    const Rigidbody* rb = b->rb;
    Vector3 com{0};
    if (rb->comSet_) {
        // The game's centre is in local space and is scaled to world size, the reverse of what
        // Rigidbody::centerOfMass does. If no centre is set and there are no children, the result
        // stays at the object's origin.
        com = rb->com_ * b->scale;
    } else if (!children.empty()) {
        // An average weighted by volume: origins at x = 0 and x = 4 with volumes 1 and 3 give a
        // centre at x = 3. Without volume it is the plain average.
        for (auto& ch : children)
            com += ch.origin * (totalVolume > 0 ? ch.prim.volume / totalVolume : 1.0f / children.size());
    }
    return com;
}

// Makes the simulation's body, or gives the one there its new shape, mass and pose.
btRigidBody* WorldImpl::PlaceRigid(Body* b, btCollisionShape* top, btVector3 inertia, const btTransform& pose) {
    Rigidbody* rb = b->rb;
    const float mass = rb->mass_;
    btRigidBody* r = b->rigid();
    // Zero mass tells Bullet that nothing can push the body; rb->mass_ keeps the real value for
    // when it becomes dynamic again.
    const float simMass = b->kinematic ? 0.0f : mass;
    if (!b->kinematic) {
        // Bullet reads zero inertia as an axis that cannot turn, and a NaN would spread into the
        // velocities, so a bad component gets a tiny positive value. The negated comparison
        // catches NaN too.
        for (int k = 0; k < 3; ++k)
            if (!(inertia[k] > 0) || !std::isfinite(inertia[k])) inertia[k] = 1e-6f * mass;
    }
    if (!r) {
        btRigidBody::btRigidBodyConstructionInfo info(simMass, nullptr, top, b->kinematic ? btVector3(0, 0, 0) : inertia);
        info.m_startWorldTransform = pose;
        b->co = std::make_unique<btRigidBody>(info);
        r = b->rigid();
        // Hands over velocities set or pushed in before the body existed. The other branch skips
        // this because an existing body keeps its own, more recent ones.
        r->setLinearVelocity(ToBt(rb->velocity_));
        r->setAngularVelocity(ToBt(rb->angularVelocity_));
    } else {
        r->setCollisionShape(top);
        // The new shape is already in place here, so BuildRigid can free the old ones once this
        // method returns.
        r->setMassProps(simMass, b->kinematic ? btVector3(0, 0, 0) : inertia);
        r->setCenterOfMassTransform(pose);
        r->setInterpolationWorldTransform(pose);
    }
    return r;
}

// Kinematic or dynamic, sleep, friction and bounce, drag and gravity, and a sleep asked for
// before the body was built.
void WorldImpl::ConfigureRigid(Body* b, btRigidBody* r, const btTransform& pose) {
    Rigidbody* rb = b->rb;
    r->updateInertiaTensor();
    // Bullet marks a body of zero mass as static, so that flag is cleared along with the kinematic
    // one before the right kind is set.
    int flags = r->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b->kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A kinematic body must not fall asleep, as it has to go on following its pose.
        r->setActivationState(DISABLE_DEACTIVATION);
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
    } else if (r->getActivationState() == DISABLE_DEACTIVATION) {
        // A plain setActivationState leaves DISABLE_DEACTIVATION in place, so a body turned
        // dynamic needs the forced call or it could not sleep again.
        r->forceActivationState(ACTIVE_TAG);
    }
    r->setCollisionFlags(flags);
    // Sleep like a game body: still for two seconds under these speeds.
    r->setSleepingThresholds(0.1f, 0.1f);
    float friction = 0, bounce = 0;
    for (Collider* c : b->slots) friction += c->material.dynamicFriction, bounce += c->material.bounciness;
    // The body has one friction and one bounce, the mean over its colliders: 0.4 and 0.8 give 0.6.
    // Without colliders n is 1 to avoid dividing by zero, friction is 0.6 and bounce 0.
    const float n = b->slots.empty() ? 1.0f : static_cast<float>(b->slots.size());
    r->setFriction(b->slots.empty() ? 0.6f : friction / n);
    r->setRestitution(bounce / n);
    // A fresh build gives the pose to fall back on if the simulated state stops being finite.
    b->good = pose;
    ApplyBodySettings(b);
    // Comes last, so that nothing after it in this method wakes the body. The request is used up
    // here, and the next rebuild wakes the body as usual.
    if (rb->sleepRequested_ && !b->kinematic) {
        rb->sleepRequested_ = false;
        r->setLinearVelocity(btVector3(0, 0, 0));
        r->setAngularVelocity(btVector3(0, 0, 0));
        r->forceActivationState(ISLAND_SLEEPING);
    } else if (!b->kinematic) {
        r->activate(true);
    }
}

void WorldImpl::ApplyBodySettings(Body* b) {
    btRigidBody* r = b->rigid();
    Rigidbody* rb = b->rb;
    if (!r || !rb) return;
    // A drag d takes a fraction of about d of the velocity per second.
    auto damping = [](float d) { return d > 0 ? static_cast<float>(1.0 - std::exp(-static_cast<double>(d))) : 0.0f; };
    // Bullet keeps (1 - damping) to the power dt of the velocity each step, so this conversion
    // leaves exp(-d) after one second: a drag of 1 becomes 0.632 and leaves about 37 percent, and
    // a drag of 0.05 becomes about 0.049.
    r->setDamping(damping(rb->drag_), damping(rb->angularDrag_));
    const auto c = rb->constraints_;
    using RC = RigidbodyConstraints;
    // A factor of 0 cancels forces and impulses along a frozen world axis; 1 leaves them whole.
    r->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                 HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    r->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                  HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
    if (rb->useGravity_) {
        r->setFlags(r->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r->setGravity(world_->getGravity());
    } else {
        // Both lines are needed: adding a rigid body to the world gives it the world's gravity
        // unless this flag is set, and Build adds it after these settings are applied.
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
    // A mesh has no offset, so a value left from another shape must not survive.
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
        // At a scale of practically 1 the mesh's shape is used directly; otherwise this body gets
        // its own thin scaled wrapper around the same triangles. Either way b->mesh has to keep
        // the data alive.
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
    // A lone collider that belongs to a Rigidbody is marked as something that can move; without
    // one it is fixed scenery.
    int flags = b->rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // A trigger still reports overlaps but pushes nothing away.
    if (b->kind == Body::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    // Scenery takes part only when a moving body comes near; see SyncPoses for triggers on bodies.
    co->setActivationState(ISLAND_SLEEPING);
    co->setFriction(c->material.dynamicFriction);
    co->setRestitution(c->material.bounciness);
    // The new object is complete by now. The old one leaves the world and is freed first, then its
    // shapes, then the mesh data they may refer to.
    RemoveFromWorld(b);
    b->co = std::move(co);
    b->shapes = std::move(shapes);
    b->mesh = std::move(mesh);
    b->slots = {c};
    b->kinematic = false;
    return true;
}

} // namespace platform::detail
