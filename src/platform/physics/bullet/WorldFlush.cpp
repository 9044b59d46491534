#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform::detail {

// ============================================================================= flush

void WorldImpl::Flush() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // Place colliders (in the order they came; a collider may be listed twice). The two
    // lists trade places, so that neither gives up its capacity.
    resolving_.swap(pending_);
    for (auto& r : resolving_)
        if (Collider* c = r.get())
            if (c->registered_) Resolve(c);
    resolving_.clear();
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
    // Switched-off bodies stay, out of the simulation, for their Rigidbody to come back.
    if (std::erase_if(bodies_, [](const auto& b) { return b->dead && !b->parkedFor; }) > 0) orderDirty_ = true;
    for (auto& b : bodies_)
        if (b->dirty && !b->dead) Build(b.get());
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
        // Room for every body there is (switched-off ones included), so that more of them
        // in the simulation at once than ever before (traffic bunching near the truck)
        // does not take memory in the middle of play.
        if (order_.capacity() < bodies_.size()) order_.reserve(bodies_.capacity());
        for (auto& b : bodies_) {
            if (b->dead) continue;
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

} // namespace platform::detail
