#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform::detail {

namespace {
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    return Finite(t.getOrigin()) && Finite(m[0]) && Finite(m[1]) && Finite(m[2]);
}
} // namespace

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
    // Ids, not iterators: a callback may add or remove others. The list is kept from one run
    // to the next (two runs a step), and taken out while it is walked, so that a step run
    // from inside a callback gets a list of its own.
    static std::vector<int> spare;
    std::vector<int> ids = std::move(spare);
    ids.clear();
    for (auto& c : callbacks_)
        if (c.phase == phase) ids.push_back(c.id);
    for (int id : ids) {
        auto it = std::find_if(callbacks_.begin(), callbacks_.end(), [id](const Callback& c) { return c.id == id; });
        if (it == callbacks_.end() || !it->fn) continue;
        auto fn = it->fn; // the callback may remove itself
        fn(dt);
    }
    if (ids.capacity() > spare.capacity()) spare = std::move(ids);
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

} // namespace platform::detail
