#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform::detail {

namespace {
// Scenery seen moving is looked at every step until it has stood still this many steps.
constexpr uint32_t kHotSteps = 50;
} // namespace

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
        for (auto& b : bodies_) {
            if (b->kind != Body::Kind::Rigid) {
                scenery_.push_back({b->matrix, b.get(), &b->object->transform(), b->serial, b->rb != nullptr,
                                    b->still < kHotSteps});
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
// memory, and it hardly ever changes. Scenery that stands still is looked at every fourth
// step (a quarter of it each step); scenery seen moving, and volumes carried by bodies,
// every step. So a change of shape, material, trigger flag or layer takes effect within
// four steps, and a collider that starts moving follows its object within four steps and
// then step by step.
bool WorldImpl::SyncScenery(bool all) {
    bool changed = false;
    for (SceneryEntry& e : scenery_) {
        const bool full = all || e.attached || e.hot || ((e.phase + steps) & 3) == 0;
        if (!full) continue;
        const Matrix4& m = e.xf->localToWorldMatrix();
        const bool moved = std::memcmp(&m, &e.matrix, sizeof(Matrix4)) != 0;
        Body* b = e.body;
        if (e.hot && !moved && ++b->still >= kHotSteps) e.hot = false;
        if (b->dead || b->dirty) continue;
        Collider* c = b->colliders.empty() ? nullptr : b->colliders[0];
        if (!c) continue;
        if (c->isTrigger != c->builtTrigger_) {
            pending_.emplace_back(c);
            structureDirty_ = changed = true;
            continue;
        }
        if (!(c->shapeKey() == c->builtKey_) || !(c->material == c->builtMaterial_)) {
            b->dirty = structureDirty_ = changed = true;
            continue;
        }
        Transform& xf = b->object->transform();
        if (moved) {
            // A turned object's scale reads back a hair off 1: only a real change counts.
            const Vector3 scale = AbsScale(xf);
            if (glm::any(glm::greaterThan(glm::abs(scale - c->builtScale_), c->builtScale_ * 1e-4f + 1e-6f))) {
                b->dirty = structureDirty_ = changed = true;
                continue;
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
            b->still = 0;
            e.hot = true;
        }
        if (!b->co) continue;
        if (b->object->layer() != b->layer) {
            // New layer, new partners: the broadphase forgets the old pairs.
            b->layer = b->object->layer();
            RemoveFromWorld(b);
            AddToWorld(b);
        }
        if (b->kind == Body::Kind::Trigger && b->rb && b->rb->body_) {
            // A volume carried by a body watches while its body is awake.
            btRigidBody* owner = b->rb->body_->rigid();
            const bool awake = owner && owner->isActive();
            if (awake != b->co->isActive()) b->co->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
        }
    }
    return changed;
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
