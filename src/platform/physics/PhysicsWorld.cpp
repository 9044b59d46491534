/*
 * Connects the runtime to the simulation held in impl_: a new world gathers the components that
 * are already enabled, and steps, callbacks and counts are then handed on to impl_. The newest
 * world is the one Current() returns, through a pointer shared by the whole file; when the current
 * world goes, the one made before it takes over again.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Scene.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace platform {

namespace {
PhysicsWorld* g_current = nullptr;
} // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::WorldImpl>()) {
    previous_ = g_current;
    g_current = this;
    // Components enabled before the world existed join it now.
    if (Runtime* rt = Runtime::CurrentOrNull()) {
        for (Scene* s : {&rt->activeScene(), &rt->persistentScene()}) {
            s->ForEachComponent([this](Component& c) {
                // A component skipped here joins later through its own OnEnable, as Rigidbody
                // does.
                if (!c.isActiveAndEnabled()) return;
                if (auto* rb = dynamic_cast<Rigidbody*>(&c)) impl_->RigidbodyEnabled(rb);
                else if (auto* col = dynamic_cast<Collider*>(&c)) impl_->ColliderEnabled(col);
                else if (auto* j = dynamic_cast<ConfigurableJoint*>(&c)) impl_->JointEnabled(j);
            });
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    // Destroying an older world leaves the newer one current.
    if (g_current == this) g_current = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

void PhysicsWorld::FixedStep(float dt) {
    // A zero, negative or NaN dt skips the whole step: pending builds stay pending and no callback
    // runs.
    if (dt > 0) impl_->Step(dt);
}

void PhysicsWorld::BuildPending() { impl_->Flush(); }

int PhysicsWorld::AddStepCallback(StepPhase phase, int order, StepCallback callback) {
    return impl_->AddStepCallback(phase, order, std::move(callback));
}

void PhysicsWorld::RemoveStepCallback(int id) { impl_->RemoveStepCallback(id); }

size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount(); }
size_t PhysicsWorld::jointCount() const { return impl_->jointCount(); }
size_t PhysicsWorld::stepCount() const { return impl_->steps; }

} // namespace platform
