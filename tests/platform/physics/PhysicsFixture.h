/*
 * Sets up the ground that physics tests stand on: before each test it registers the component
 * types, restores the physics settings, fixes the step length and only then hands a new world to
 * the runtime. A test builds its objects with the shape and box helpers, then moves time on by
 * whole steps or by seconds. Contact messages raised meanwhile land in the log component of the
 * object that receives them, stamped with the world's step count, so a test can check both their
 * order and their timing.
 */
#pragma once
// A runtime with a physics world, and helpers to build small scenes of bodies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ComponentLists.h"
#include "platform//content/ComponentRegistry.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

using namespace platform;

// Writes down every contact message its object gets, with the step it came in.
struct ContactLog : Component {
    struct Entry {
        std::string what;  // "enter", "stay", "exit", "collision"
        std::string other; // the other collider's object
        size_t step;
    };
    std::vector<Entry> entries;
    std::vector<Collision> collisions;
    static void Fields(FieldSet<ContactLog>&) {}
    // Without a current world the stamp falls back to 0, so a message can still be logged.
    size_t Step() const { return PhysicsWorld::Current() ? PhysicsWorld::Current()->stepCount() : 0; }
    void OnTriggerEnter(Collider& c) override { entries.push_back({"enter", c.name(), Step()}); }
    void OnTriggerStay(Collider& c) override { entries.push_back({"stay", c.name(), Step()}); }
    void OnTriggerExit(Collider& c) override { entries.push_back({"exit", c.name(), Step()}); }
    void OnCollisionEnter(const Collision& c) override {
        entries.push_back({"collision", c.gameObject ? c.gameObject->name() : "?", Step()});
        // Kept as a copy, because the reference belongs to the caller and tests read the collision
        // after the step has ended.
        collisions.push_back(c);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : entries) n += e.what == what;
        return n;
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        app::RegisterPlatformComponents();
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(kStep);
        world = rt.AddSystem(std::make_unique<PhysicsWorld>());
    }
    // Physics settings are static, shared by all tests, so a gravity set by one test must not
    // reach the next.
    void TearDown() override { Physics::ResetSettings(); }

    // One frame holds exactly one physics step.
    void Steps(int n) { rt.Frames(n, kStep); }
    // Adding 0.5 rounds to the nearest step: 1.5 s / 0.02 gives 75, where a float quotient just
    // under 75 would otherwise be cut to 74.
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

    SceneObject* Ground(float top = 0, Vector3 size = {200, 1, 200}) {
        auto* g = SceneObject::Create("Ground");
        // The box is centred on its position, so it sinks by half its height: top 0 with height 1
        // puts the centre at y = -0.5.
        g->transform().SetPosition({0, top - size.y * 0.5f, 0});
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
    template <typename C = BoxCollider> C* Shape(SceneObject* o) { return o->AddComponent<C>(); }
    // A dynamic box body; mass 0 leaves it static scenery.
    SceneObject* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}, float mass = 1,
                     Transform* parent = nullptr) {
        auto* o = SceneObject::Create(name, parent);
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>()->size = size;
        // With no mass a test can still add its own Rigidbody later.
        if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
        return o;
    }
    static Rigidbody* Body(SceneObject* o) { return o->GetComponent<Rigidbody>(); }

    Runtime rt;
    // Not owned: the runtime holds the world, and SetUp fills this in.
    PhysicsWorld* world = nullptr;
};

} // namespace physics_test
