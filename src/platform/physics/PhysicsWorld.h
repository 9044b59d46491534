#pragma once
// The physics world: the runtime system that owns the simulation. Add one to the runtime
// in every mode (there is no headless variant: bodies behave the same everywhere):
//
//   runtime.AddSystem(std::make_unique<platform::PhysicsWorld>());
//
// One physics step, FixedStep(dt), in order:
//   1. bodies, colliders and joints enabled, disabled or changed since the last step are
//      built or removed;
//   2. Transforms go in: moved static and trigger colliders follow their objects (their
//      Transforms say when they moved, see Collider.h), kinematic bodies take
//      their Transform (or MovePosition) pose, dynamic bodies whose Transform was set are
//      teleported;
//   3. BeforeSimulation step callbacks (wheels: suspension rays and tyre forces);
//   4. the simulation advances by exactly dt, once;
//   5. dynamic bodies' poses go out into their Transforms, parents before children; a body
//      whose state stopped being finite is put back where it last was finite;
//   6. AfterSimulation step callbacks;
//   7. messages: this step's touching pairs are compared with the last step's, and
//      OnTriggerEnter/Stay/Exit and OnCollisionEnter go to both objects, pair by pair in
//      the order the colliders were enabled.
// Nothing reaches game code from inside the simulation itself.
//
// A collider disabled or deactivated while inside a trigger leaves it at once: both sides
// are told OnTriggerExit right then (except objects being destroyed or unloaded).
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/core/Runtime.h"

namespace platform {

namespace detail {
class WorldImpl;
}

class PhysicsWorld : public RuntimeSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current runtime (the most recently created world still alive), or null.
    static PhysicsWorld* Current();

    void FixedStep(float dt) override;
    // Builds now what was enabled, disabled or changed since the last step, as the next
    // step would first (a pool readying its objects ahead of use).
    void BuildPending();

    enum class StepPhase { BeforeSimulation, AfterSimulation };
    using StepCallback = std::function<void(float dt)>;
    // Work that must run inside each physics step (see the order above). Lower `order`
    // runs first; equal orders run in the order added. Returns an id for RemoveStepCallback.
    int AddStepCallback(StepPhase phase, int order, StepCallback callback);
    void RemoveStepCallback(int id);

    // Counts, for tests and diagnostics.
    size_t bodyCount() const;       // simulated bodies (dynamic and kinematic)
    size_t colliderCount() const;   // colliders in the world
    size_t jointCount() const;      // joints holding their bodies
    size_t stepCount() const;

    detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::WorldImpl> impl_;
    PhysicsWorld* previous_ = nullptr;
};

} // namespace platform
