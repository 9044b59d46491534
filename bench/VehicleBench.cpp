// What the vehicle package costs each physics step: a six-wheel truck with a four-wheel
// trailer cruising round a ring road of 20,000 triangles (controller, trailer, ten wheel
// ray casts and tyres, and the physics step itself), the same truck and trailer built as
// two bare Bullet raycast vehicles on the same road, and one wheel's step on its own.
//
// The road is a ring 6.3 km round, so the truck never runs out of it however long the
// benchmark runs; each benchmark fails when its truck left the road or slowed down.
//
// The bare vehicles carry the same masses, boxes, wheel positions, springs and king-pin,
// are steered by the same rule and held at the same speed, but they do less:
// - btRaycastVehicle's tyre is an impulse with one friction limit per wheel; ours spins each
//   wheel, reads longitudinal and sideways slip off two grip curves and shares one budget
//   between pulling and cornering;
// - its speed is held by a force on the rear wheels; ours comes from the controller's
//   engine, gearbox, throttle and brakes, with the trailer's own component;
// - it runs inside Bullet's step; ours is a runtime frame (components' updates, fixed
//   updates, pose sync) around the same step, with our ray casts going through our query
//   layer (layer masks, colliders found from Bullet's objects).
//
//   longhaul_bench --benchmark_filter=Vehicle --benchmark_repetitions=5
//                  --benchmark_report_aggregates_only=true
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"

#include <cmath>
#include <memory>
#include <string>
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

// ---------------------------------------------------------------- the road and the driver

// A ring of radius 1 km about the origin, 16 m wide, gently rolling (25 waves round it, so
// it closes): 10,000 cross-sections, 20,000 triangles. Driven anticlockwise seen from
// above, starting at (kRing, 0, 0) heading +Z, the outside of the ring on the right.
constexpr float kRing = 1000.0f, kHalfWidth = 8.0f;
constexpr int kSections = 10000;
struct RoadMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};
const RoadMesh& Road() {
    static const RoadMesh road = [] {
        RoadMesh r;
        for (int i = 0; i < kSections; ++i) {
            const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kSections;
            const float y = 0.3f * std::sin(kRing * a / 40.0f);
            const Vector3 out(std::cos(a), 0, std::sin(a));
            r.vertices.push_back(out * (kRing - kHalfWidth) + Vector3(0, y, 0)); // left
            r.vertices.push_back(out * (kRing + kHalfWidth) + Vector3(0, y, 0)); // right
        }
        for (int i = 0; i < kSections; ++i) {
            const int a = 2 * i, b = 2 * ((i + 1) % kSections);
            r.triangles.insert(r.triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
        return r;
    }();
    return road;
}

// Keeps to the middle of the ring, weaving a little. `right` is the truck's sideways offset
// from the middle (positive outwards), `headingOut` how much its nose points outwards.
struct Driver {
    float worstOffset = 0;
    float Steer(int i, const Vector3& position, const Vector3& forward) {
        const Vector3 flat(position.x, 0, position.z);
        const Vector3 out = Normalized(flat);
        const float offset = glm::length(flat) - kRing;
        worstOffset = std::max(worstOffset, std::fabs(offset));
        const float aim = 2.0f * std::sin(i * 0.005f);
        return Clamp(0.08f * (aim - offset) - 1.5f * glm::dot(forward, out), -0.3f, 0.3f);
    }
};

// The benchmark's result only counts while the truck was on the road at speed.
bool StillDriving(benchmark::State& state, const Driver& d, float kmh, float height) {
    if (d.worstOffset > kHalfWidth || height < -2.0f || height > 3.0f) {
        state.SkipWithError(("the truck left the road (offset " + std::to_string(d.worstOffset) + " m, height " +
                             std::to_string(height) + " m)").c_str());
        return false;
    }
    if (kmh < 40.0f) {
        state.SkipWithError(("the truck slowed to " + std::to_string(kmh) + " km/h").c_str());
        return false;
    }
    return true;
}

// Truck and trailer measures shared by both builds (object-space, metres, kilograms).
constexpr float kTruckMass = 8600, kTrailerMass = 12000, kTruckDrag = 0.02f;
const Vector3 kTruckBoxAt{0, 1.3f, 0.3f}, kTruckBox{2.4f, 1.0f, 6.5f};
const Vector3 kTrailerBoxAt{0, 2.3f, 0}, kTrailerBox{2.5f, 2.6f, 12};
constexpr float kTrailerBehind = 1.6f + 5.5f;
const Vector3 kPinOnTrailer{0, 1.2f, 5.5f}, kPinOnTruck{0, 1.2f, -1.6f};
constexpr float kWheelRadius = 0.52f, kWheelTravel = 0.3f, kSpring = 150000, kWheelMass = 90;
const float kFrontX[] = {-1.02f, 1.02f};
constexpr float kFrontZ = 1.9f, kWheelY = 0.67f;
const float kRearX[] = {-0.9f, 0.9f}, kRearZ[] = {-1.9f, -3.25f};
const float kTrailerX[] = {-0.92f, 0.92f}, kTrailerZ[] = {-3.2f, -4.55f};
constexpr float kStartHeight = 0.4f;
constexpr int kWarmUpSteps = 2000;

// ---------------------------------------------------------------- our vehicle package

WheelCollider* Wheel(SceneObject* body, Vector3 pos) {
    auto* o = SceneObject::Create("Wheel", &body->transform());
    o->transform().SetLocalPosition(pos);
    auto* w = o->AddComponent<WheelCollider>();
    w->radius = kWheelRadius;
    w->mass = kWheelMass;
    w->suspensionDistance = kWheelTravel;
    w->suspensionSpring = kSpring;
    w->suspensionDamper = kSpring / 10;
    return w;
}

struct OurScene {
    Runtime rt;
    Drv_CarControllerV3* truck = nullptr;
    Drv_TruckTrailer* trailer = nullptr;
    Driver driver;
    int step = 0;

    OurScene() {
        app::RegisterPlatformComponents();
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(kDt);
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        SceneObject::Create("Settings")->AddComponent<Drv_Settings>()->controllerType = 2;
        auto* mc = SceneObject::Create("Road")->AddComponent<MeshCollider>();
        mc->vertices = Road().vertices;
        mc->triangles = Road().triangles;

        auto* t = SceneObject::Create("Truck");
        t->transform().SetPosition({kRing, kStartHeight, 0});
        auto* rb = t->AddComponent<Rigidbody>();
        rb->SetMass(kTruckMass);
        rb->SetDrag(kTruckDrag);
        auto* box = t->AddComponent<BoxCollider>();
        box->center = kTruckBoxAt;
        box->size = kTruckBox;
        auto cc = std::make_unique<Drv_CarControllerV3>();
        for (float x : kFrontX) cc->frontWheelColliders.emplace_back(Wheel(t, {x, kWheelY, kFrontZ}));
        for (float z : kRearZ)
            for (float x : kRearX) cc->rearWheelColliders.emplace_back(Wheel(t, {x, kWheelY, z}));
        cc->runEngineAtAwake = true;
        cc->maxspeed = 80;
        truck = static_cast<Drv_CarControllerV3*>(t->AttachComponent(std::move(cc), HooksOf<Drv_CarControllerV3>()));

        // Made inactive and switched on once its joint knows the truck.
        auto* o = SceneObject::Create("Trailer");
        o->SetActive(false);
        o->transform().SetPosition({kRing, kStartHeight, -kTrailerBehind});
        auto* trb = o->AddComponent<Rigidbody>();
        trb->SetMass(kTrailerMass);
        auto* body = o->AddComponent<BoxCollider>();
        body->center = kTrailerBoxAt;
        body->size = kTrailerBox;
        auto tr = std::make_unique<Drv_TruckTrailer>();
        for (float z : kTrailerZ)
            for (float x : kTrailerX) tr->wheelColliders.emplace_back(Wheel(o, {x, kWheelY, z}));
        tr->isTrailerConnected = true;
        auto* joint = o->AddComponent<ConfigurableJoint>();
        joint->anchor = kPinOnTrailer;
        joint->autoConfigureConnectedAnchor = false;
        joint->connectedAnchor = kPinOnTruck;
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        joint->angularXMotion = joint->angularZMotion = ConfigurableJointMotion::Limited;
        joint->lowAngularXLimit.limit = -15;
        joint->highAngularXLimit.limit = 15;
        joint->angularZLimit.limit = 8;
        joint->SetConnectedBody(rb);
        trailer = static_cast<Drv_TruckTrailer*>(o->AttachComponent(std::move(tr), HooksOf<Drv_TruckTrailer>()));
        o->SetActive(true);
        // Up to cruising speed.
        truck->gasInput = 1;
        for (int i = 0; i < kWarmUpSteps; ++i) Frame();
        driver.worstOffset = 0;
    }
    void Frame() {
        const Transform& t = truck->transform();
        truck->steerInput = driver.Steer(step++, t.position(), t.forward());
        rt.Frame(kDt);
    }
    float kmh() const { return truck->speed; }
    float height() const { return truck->transform().position().y; }
};

// ---------------------------------------------------------------- bare Bullet raycast vehicles

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDefaultVehicleRaycaster raycaster{&world};
    std::vector<btScalar> vertices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btGeneric6DofSpring2Constraint> joint;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> truck, trailer;
    btRigidBody* truckBody = nullptr;
    Driver driver;
    int step = 0;
    float cruise = 0; // m/s, set to what our truck cruises at

    static btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
    static Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

    // A box body whose centre of mass is the box's centre, `boxAt` above its object.
    btRigidBody* Body(const Vector3& box, const Vector3& boxAt, float mass, const Vector3& objectAt, float drag) {
        shapes.push_back(std::make_unique<btBoxShape>(Bt(box * 0.5f)));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(Bt(objectAt + boxAt));
        auto body = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = body.get();
        raw->setDamping(1.0f - std::exp(-drag), 1.0f - std::exp(-0.05f));
        raw->setFriction(0.6f);
        raw->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }
    // Ten wheels as our WheelCollider has them: the ray starts at the wheel object, the
    // travel and radius are the same, spring and damper per kilogram of the body.
    std::unique_ptr<btRaycastVehicle> Vehicle(btRigidBody* body, float mass, const Vector3& boxAt,
                                              const std::vector<Vector3>& wheels, int frontWheels) {
        tuning.m_suspensionStiffness = kSpring / mass;
        tuning.m_suspensionDamping = kSpring / 10 / mass;
        tuning.m_suspensionCompression = kSpring / 10 / mass;
        tuning.m_maxSuspensionTravelCm = kWheelTravel * 100;
        tuning.m_maxSuspensionForce = 1e6f;
        tuning.m_frictionSlip = 1.0f;
        auto v = std::make_unique<btRaycastVehicle>(tuning, body, &raycaster);
        v->setCoordinateSystem(0, 1, 2);
        for (size_t i = 0; i < wheels.size(); ++i)
            v->addWheel(Bt(wheels[i] - boxAt), btVector3(0, -1, 0), btVector3(-1, 0, 0), kWheelTravel, kWheelRadius,
                        tuning, static_cast<int>(i) < frontWheels);
        world.addAction(v.get());
        return v;
    }

    explicit BareScene(float cruiseSpeed) : cruise(cruiseSpeed) {
        const RoadMesh& road = Road();
        for (const Vector3& v : road.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(road.triangles.size() / 3), const_cast<int*>(road.triangles.data()), 3 * sizeof(int),
            static_cast<int>(road.vertices.size()), vertices.data(), 3 * sizeof(btScalar));
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(array.get(), true));
        // A static body (the vehicle ray caster only reports rigid bodies).
        auto ground = std::make_unique<btRigidBody>(0.0f, nullptr, shapes.back().get());
        ground->setFriction(0.6f);
        world.addRigidBody(ground.get());
        objects.push_back(std::move(ground));

        const Vector3 truckAt{kRing, kStartHeight, 0}, trailerAt{kRing, kStartHeight, -kTrailerBehind};
        truckBody = Body(kTruckBox, kTruckBoxAt, kTruckMass, truckAt, kTruckDrag);
        btRigidBody* trailerBody = Body(kTrailerBox, kTrailerBoxAt, kTrailerMass, trailerAt, 0);
        std::vector<Vector3> truckWheels, trailerWheels;
        for (float x : kFrontX) truckWheels.push_back({x, kWheelY, kFrontZ});
        for (float z : kRearZ)
            for (float x : kRearX) truckWheels.push_back({x, kWheelY, z});
        for (float z : kTrailerZ)
            for (float x : kTrailerX) trailerWheels.push_back({x, kWheelY, z});
        truck = Vehicle(truckBody, kTruckMass, kTruckBoxAt, truckWheels, 2);
        trailer = Vehicle(trailerBody, kTrailerMass, kTrailerBoxAt, trailerWheels, 0);

        // King-pin: linear locked, yaw free, pitch and roll limited, as the joint above.
        btTransform inTrailer(btQuaternion::getIdentity(), Bt(kPinOnTrailer - kTrailerBoxAt));
        btTransform inTruck(btQuaternion::getIdentity(), Bt(kPinOnTruck - kTruckBoxAt));
        joint = std::make_unique<btGeneric6DofSpring2Constraint>(*truckBody, *trailerBody, inTruck, inTrailer, RO_XZY);
        for (int i = 0; i < 3; ++i) joint->setLimit(i, 0, 0);
        joint->setLimit(3, -15 * 0.0174533f, 15 * 0.0174533f);
        joint->setLimit(4, 1, -1);
        joint->setLimit(5, -8 * 0.0174533f, 8 * 0.0174533f);
        world.addConstraint(joint.get(), true);

        for (int i = 0; i < kWarmUpSteps; ++i) Frame();
        driver.worstOffset = 0;
    }
    ~BareScene() {
        world.removeAction(truck.get());
        world.removeAction(trailer.get());
        world.removeConstraint(joint.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Frame() {
        const btTransform& t = truckBody->getWorldTransform();
        const Vector3 forward = V(t.getBasis().getColumn(2));
        // Steering as our controller turns it at this speed (38 degrees standing, 12 at 100 km/h).
        const float lock = Lerp(38.0f, 12.0f, kmh() / 100.0f) * 0.0174533f;
        const float steer = driver.Steer(step++, V(t.getOrigin()), forward) * lock;
        for (int i = 0; i < 2; ++i) truck->setSteeringValue(steer, i);
        // Held at the cruising speed by the rear wheels, as a governor would.
        const float pull = Clamp((kTruckMass + kTrailerMass) * (cruise - kmh() / 3.6f), 0.0f, 40000.0f) / 4;
        for (int i = 2; i < 6; ++i) truck->applyEngineForce(pull, i);
        world.stepSimulation(kDt, 0, kDt);
    }
    float kmh() const { return truck->getCurrentSpeedKmHour(); }
    float height() const { return truckBody->getWorldTransform().getOrigin().y() - kTruckBoxAt.y; }
};

// What our truck cruises at after its warm-up (the bare one is held at the same speed).
float OurCruise() {
    static const float kmh = [] {
        OurScene s;
        return s.kmh();
    }();
    return kmh;
}

void BM_VehicleStep_Longhaul(benchmark::State& state) {
    OurScene s;
    for (auto _ : state) s.Frame();
    if (!StillDriving(state, s.driver, s.kmh(), s.height())) return;
    state.counters["kmh"] = s.kmh();
    state.counters["gear"] = static_cast<double>(s.truck->currentGear);
    state.counters["laps"] = static_cast<double>(s.step) * kDt * s.kmh() / 3.6 / (2 * 3.14159265 * kRing);
}
BENCHMARK(BM_VehicleStep_Longhaul)->Unit(benchmark::kMicrosecond);

void BM_VehicleStep_BareBullet(benchmark::State& state) {
    BareScene s(OurCruise() / 3.6f);
    for (auto _ : state) s.Frame();
    if (!StillDriving(state, s.driver, s.kmh(), s.height())) return;
    state.counters["kmh"] = s.kmh();
    state.counters["wheels"] = s.truck->getNumWheels() + s.trailer->getNumWheels();
}
BENCHMARK(BM_VehicleStep_BareBullet)->Unit(benchmark::kMicrosecond);

// Both in one benchmark, stepped in turns of 50 steps: `ratio` is ours over the bare
// raycast vehicles under the same load.
void BM_VehicleStep_LonghaulOverBare(benchmark::State& state) {
    OurScene ours;
    BareScene bare(ours.kmh() / 3.6f);
    bench::TimePaired(state, 50, [&] { ours.Frame(); }, [&] { bare.Frame(); });
    if (!StillDriving(state, ours.driver, ours.kmh(), ours.height())) return;
    StillDriving(state, bare.driver, bare.kmh(), bare.height());
}
BENCHMARK(BM_VehicleStep_LonghaulOverBare)->Unit(benchmark::kMillisecond);

void BM_VehicleWheelStep(benchmark::State& state) {
    OurScene s;
    WheelCollider* w = s.truck->rearWheelColliders[0].get();
    for (auto _ : state) w->Step(kDt);
    state.counters["grounded"] = w->isGrounded();
}
BENCHMARK(BM_VehicleWheelStep)->Unit(benchmark::kNanosecond);

} // namespace
