// What the vehicle package costs each physics step: a six-wheel truck with a four-wheel
// trailer cruising on a 20,000-triangle road (controller, trailer, ten wheel ray casts and
// tyres, and the physics step itself), and one wheel's step on its own.
//
//   longhaul_bench --benchmark_filter=Vehicle --benchmark_repetitions=10
//                  --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/ComponentLists.h"
#include "platform//content/ComponentRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/WheelCollider.h"

using namespace platform;

namespace {

constexpr float kDt = 0.02f;

// A straight road 25 km long, gently rolling: 10,001 cross-sections, 20,000 triangles.
void Road() {
    auto* o = SceneObject::Create("Road");
    auto* mc = o->AddComponent<MeshCollider>();
    for (int i = 0; i <= 10000; ++i) {
        const float z = -2500.0f + i * 2.5f;
        const float y = 0.3f * std::sin(z / 40.0f);
        mc->vertices.push_back({-8, y, z});
        mc->vertices.push_back({8, y, z});
    }
    for (int i = 0; i < 10000; ++i) {
        const int a = 2 * i;
        mc->triangles.insert(mc->triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

WheelCollider* Wheel(SceneObject* body, Vector3 pos, float spring) {
    auto* o = SceneObject::Create("Wheel", &body->transform());
    o->transform().SetLocalPosition(pos);
    auto* w = o->AddComponent<WheelCollider>();
    w->radius = 0.52f;
    w->mass = 90;
    w->suspensionDistance = 0.3f;
    w->suspensionSpring = spring;
    w->suspensionDamper = spring / 10;
    return w;
}

struct Scene {
    Runtime rt;
    Drv_CarControllerV3* truck = nullptr;
    Drv_TruckTrailer* trailer = nullptr;

    Scene() {
        app::RegisterPlatformComponents();
        Time::SetFixedDeltaTime(kDt);
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        SceneObject::Create("Settings")->AddComponent<Drv_Settings>()->controllerType = 2;
        Road();

        auto* t = SceneObject::Create("Truck");
        t->transform().SetPosition({0, 0.4f, -2000});
        auto* rb = t->AddComponent<Rigidbody>();
        rb->SetMass(8600);
        rb->SetDrag(0.02f);
        auto* box = t->AddComponent<BoxCollider>();
        box->center = {0, 1.3f, 0.3f};
        box->size = {2.4f, 1.0f, 6.5f};
        auto cc = std::make_unique<Drv_CarControllerV3>();
        for (float x : {-1.02f, 1.02f}) cc->frontWheelColliders.emplace_back(Wheel(t, {x, 0.67f, 1.9f}, 150000));
        for (float z : {-1.9f, -3.25f})
            for (float x : {-0.9f, 0.9f}) cc->rearWheelColliders.emplace_back(Wheel(t, {x, 0.67f, z}, 150000));
        cc->runEngineAtAwake = true;
        cc->maxspeed = 80;
        truck = static_cast<Drv_CarControllerV3*>(t->AttachComponent(std::move(cc), HooksOf<Drv_CarControllerV3>()));

        auto* o = SceneObject::Create("Trailer");
        o->transform().SetPosition({0, 0.4f, -2000 - 1.6f - 5.5f});
        auto* trb = o->AddComponent<Rigidbody>();
        trb->SetMass(12000);
        auto* body = o->AddComponent<BoxCollider>();
        body->center = {0, 2.3f, 0};
        body->size = {2.5f, 2.6f, 12};
        auto tr = std::make_unique<Drv_TruckTrailer>();
        for (float z : {-3.2f, -4.55f})
            for (float x : {-0.92f, 0.92f}) tr->wheelColliders.emplace_back(Wheel(o, {x, 0.67f, z}, 150000));
        tr->isTrailerConnected = true;
        auto* joint = o->AddComponent<ConfigurableJoint>();
        joint->anchor = {0, 1.2f, 5.5f};
        joint->autoConfigureConnectedAnchor = false;
        joint->connectedAnchor = {0, 1.2f, -1.6f};
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        joint->angularXMotion = joint->angularZMotion = ConfigurableJointMotion::Limited;
        joint->lowAngularXLimit.limit = -15;
        joint->highAngularXLimit.limit = 15;
        joint->angularZLimit.limit = 8;
        trailer = static_cast<Drv_TruckTrailer*>(o->AttachComponent(std::move(tr), HooksOf<Drv_TruckTrailer>()));
        // Up to cruising speed.
        truck->gasInput = 1;
        for (int i = 0; i < 2000; ++i) Frame(i);
    }
    // Keeps to the middle of the road, weaving a little.
    void Frame(int i) {
        const Transform& t = truck->transform();
        const float aim = 2.0f * std::sin(i * 0.005f);
        truck->steerInput = Clamp(0.08f * (aim - t.position().x) - 1.5f * t.forward().x, -0.3f, 0.3f);
        rt.Frame(kDt);
    }
};

void VehicleStep(benchmark::State& state) {
    Scene s;
    int i = 0;
    for (auto _ : state) s.Frame(i++);
    state.counters["kmh"] = s.truck->speed;
    state.counters["gear"] = static_cast<double>(s.truck->currentGear);
}
BENCHMARK(VehicleStep)->Unit(benchmark::kMicrosecond);

void VehicleWheelStep(benchmark::State& state) {
    Scene s;
    WheelCollider* w = s.truck->rearWheelColliders[0].get();
    for (auto _ : state) w->Step(kDt);
    state.counters["grounded"] = w->isGrounded();
}
BENCHMARK(VehicleWheelStep)->Unit(benchmark::kNanosecond);

} // namespace
