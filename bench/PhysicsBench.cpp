// One physics step of a highway scene: a truck (two boxes), a trailer on a king-pin joint,
// 40 traffic cars in their lanes and a 20,000-triangle road mesh (a 50 km, four-lane
// ribbon), every body driven by forces along its lane. The same bodies are also built
// directly in a bare Bullet world and stepped the same way, in the same run: the
// difference is what our layer costs (pose sync, change checks, contact pairs, messages).
//
//   longhaul_bench --benchmark_filter=PhysicsStep --benchmark_repetitions=5
//                  --benchmark_report_aggregates_only=true
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "app/ComponentLists.h"
#include "platform//content/ComponentRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

using namespace platform;

namespace {

// Seconds per physics step. Both scenes advance by exactly this much per Step, so their times
// compare like for like.
constexpr float kDt = 0.02f;
constexpr int kCars = 40;
constexpr int kWarmUpSteps = 100;

// Full edge lengths in metres. BoxCollider takes them as they are, while BareScene halves them
// because btBoxShape wants half extents. kCabAt is the cab's centre measured from the truck's
// origin, which is the chassis centre.
const Vector3 kChassis{2.5f, 1, 7}, kCab{2.5f, 2, 2}, kCabAt{0, 1.5f, 2.5f}, kTrailer{2.5f, 3, 12}, kCar{1.8f, 1.5f, 4.5f};
constexpr float kTruckMass = 8000, kTrailerMass = 12000, kCarMass = 1200;

// 10,001 points 5 m apart along Z, rising and falling gently: 20,000 triangles.
std::shared_ptr<Mesh> Road() {
    MeshDescription d;
    d.kind = "road";
    d.width = 16;
    for (int i = 0; i <= 10000; ++i) {
        // i = 0 gives z = -25000 and i = 10000 gives 25000, so the ribbon is centred on the
        // origin, where the vehicles start. The height stays within 0.3 m of zero.
        const float z = -25000.0f + i * 5.0f;
        d.points.push_back({0, 0.3f * std::sin(z / 40.0f), z});
    }
    std::string error;
    return Mesh::Shared(d, error);
}

// Cars keep to three lanes (two one way, one the other); the truck has the fourth.
float CarLane(int i) { return -6.0f + (i % 3) * 4.0f; }
// Goes with CarLane: remainder 2 is the lane at x = 2, which runs the truck's way, and remainders
// 0 and 1 (x = -6 and -2) come towards it. A change to one function needs the same change in the
// other.
float CarSpeed(int i) { return i % 3 == 2 ? 14.0f : -12.0f; }
// Rows of three, 50 m apart: cars 0 to 2 start at z = -325, and car 39 stands alone in the last
// row, 39 / 3 = 13, at z = 325. The boxes start a little above the road and drop onto it during
// the warm-up.
Vector3 CarStart(int i) { return {CarLane(i), 1.5f, -325.0f + (i / 3) * 50.0f}; }
constexpr float kTruckLane = 6, kTruckSpeed = 14;
const Vector3 kTruckStart{kTruckLane, 2.5f, 0}, kTrailerStart{kTruckLane, 3, -9};

// Roadside scenery for the second variant: boxes beside the road, never touched.
Vector3 SceneryAt(int i) { return {(i % 2 ? 1 : -1) * (15.0f + (i % 7) * 3.0f), 2.0f, -2000.0f + i * 2.0f}; }
// Centred at y = 2, each box reaches from 0 to 4. Neighbours on one side are 4 m apart along Z and
// only 1.5 m deep, so they don't touch each other either.
const Vector3 kScenery{2, 4, 1.5f};

// Towards the lane's speed, and back into the lane.
Vector3 DriveForce(float mass, const Vector3& pos, const Vector3& v, float lane, float speed) {
    // A body 1 m off its lane aims for 0.5 m/s sideways, so it drifts back instead of jumping.
    Vector3 target{0.5f * (lane - pos.x), 0, speed};
    Vector3 d = target - v;
    // Height is left to gravity and the contacts with the road.
    d.y = 0;
    // The acceleration is twice the velocity error, so one 0.02 s step removes about 4% of it. A
    // car at 10 m/s that should do 14 gets 1200 * 2 * 4 = 9600 N.
    return d * (mass * 2.0f);
}

// ---------------------------------------------------------------- our world

struct OurScene {
    // Owns the physics world it is given below; the raw pointers that follow are good only as long
    // as this runtime lives.
    Runtime rt;
    PhysicsWorld* world;
    std::vector<Rigidbody*> cars;
    Rigidbody* truck;

    explicit OurScene(int scenery) {
        app::RegisterPlatformComponents();
        // These settings are global, so they are put back before anything is built, and another
        // benchmark's values cannot carry over into this scene.
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(kDt);
        world = rt.AddSystem(std::make_unique<PhysicsWorld>());
        auto* road = SceneObject::Create("Road");
        road->AddComponent<MeshFilter>()->mesh = Road();
        road->AddComponent<MeshCollider>();

        auto* t = SceneObject::Create("Truck");
        t->transform().SetPosition(kTruckStart);
        t->AddComponent<BoxCollider>()->size = kChassis;
        auto* cab = SceneObject::Create("Cab", &t->transform());
        cab->transform().SetLocalPosition(kCabAt);
        cab->AddComponent<BoxCollider>()->size = kCab;
        truck = t->AddComponent<Rigidbody>();
        truck->SetMass(kTruckMass);

        auto* trailer = SceneObject::Create("Trailer");
        trailer->transform().SetPosition(kTrailerStart);
        trailer->AddComponent<BoxCollider>()->size = kTrailer;
        trailer->AddComponent<Rigidbody>()->SetMass(kTrailerMass);
        // The anchor is in the trailer's space: (0, -0.5, 5.5) from its start puts the pin at y =
        // 2.5, z = -3.5, the middle of the chassis's rear face. The limits are in degrees and must
        // match those BareScene gives its own joint, or the two worlds solve different problems.
        auto* j = trailer->AddComponent<ConfigurableJoint>();
        j->anchor = {0, -0.5f, 5.5f};
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        j->angularXMotion = j->angularZMotion = ConfigurableJointMotion::Limited;
        j->lowAngularXLimit.limit = -10;
        j->highAngularXLimit.limit = 10;
        j->angularZLimit.limit = 5;
        j->SetConnectedBody(truck);

        // Colliders without a Rigidbody: they stand still and are no part of the moving bodies.
        for (int i = 0; i < scenery; ++i) {
            auto* o = SceneObject::Create("Building");
            o->transform().SetPosition(SceneryAt(i));
            o->AddComponent<BoxCollider>()->size = kScenery;
        }
        for (int i = 0; i < kCars; ++i) {
            auto* c = SceneObject::Create("Car");
            c->transform().SetPosition(CarStart(i));
            c->AddComponent<BoxCollider>()->size = kCar;
            auto* rb = c->AddComponent<Rigidbody>();
            rb->SetMass(kCarMass);
            cars.push_back(rb);
        }
        // Two simulated seconds before any timing, so that the measured steps see vehicles on the
        // road and under way, not the drop at the start.
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
    }
    void Step() {
        // Only the truck is pushed and the trailer follows through the joint, so the force is
        // worked out for the mass of both.
        truck->AddForce(DriveForce(kTruckMass + kTrailerMass, truck->position(), truck->velocity(), kTruckLane, kTruckSpeed));
        for (int i = 0; i < kCars; ++i)
            cars[i]->AddForce(DriveForce(kCarMass, cars[i]->position(), cars[i]->velocity(), CarLane(i), CarSpeed(i)));
        // Steps the physics directly and not through a frame of the runtime, which keeps other
        // per-frame work out of the measurement.
        world->FixedStep(kDt);
    }
};

// ---------------------------------------------------------------- the bare world

btScalar Mean(const btCollisionObject* a, const btCollisionObject* b) { return (a->getFriction() + b->getFriction()) * 0.5f; }
btScalar MeanBounce(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Member order matters here. The world points at the four parts declared before it, the mesh shape
// reads the vertex and index arrays, and bodies use the shapes. Members are destroyed in reverse,
// so each user goes before what it uses, except that objects and joint go before the world; the
// destructor takes them out of it first.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::shared_ptr<Mesh> mesh = Road();
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btGeneric6DofSpring2Constraint> joint;
    std::vector<btRigidBody*> cars;
    btRigidBody* truck = nullptr;

    // Keeps ownership in `shapes` and hands back a plain pointer, since Bullet does not own
    // shapes. One shape can serve many bodies, as the car box does for all 40 cars.
    template <typename S, typename... A> S* Shape(A&&... a) {
        shapes.push_back(std::make_unique<S>(std::forward<A>(a)...));
        return static_cast<S*>(shapes.back().get());
    }
    // `at` is the centre of mass, because that is a Bullet body's origin. The world stores only
    // the pointer; `objects` owns the body.
    btRigidBody* Body(btCollisionShape* shape, float mass, const btVector3& inertia, const btVector3& at) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = body.get();
        // Bullet scales the spin by (1 - damping)^dt, so this value gives exp(-0.05 * dt), a decay
        // rate of 0.05 per second.
        raw->setDamping(0, 1.0f - std::exp(-0.05f));
        raw->setSleepingThresholds(0.1f, 0.1f);
        raw->setFriction(0.6f);
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }
    static btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

    explicit BareScene(int scenery) {
        // Bullet multiplies the two coefficients by default: surfaces of 0.6 would meet at 0.36,
        // where the mean keeps 0.6. Both callbacks are globals, so they hold for every Bullet
        // world in the process and stay set after this scene is gone.
        gCalculateCombinedFrictionCallback = &Mean;
        gCalculateCombinedRestitutionCallback = &MeanBounce;
        // Bounds are then refreshed only for active objects. Without this every step would also
        // recompute the boxes of up to 2,000 still colliders.
        world.setForceUpdateAllAabbs(false);
        for (const Vector3& v : mesh->vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        for (uint32_t i : mesh->indices) indices.push_back(static_cast<int>(i));
        // Bullet keeps these pointers and copies nothing, so neither vector may grow or go away
        // while the shape is in use.
        array = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                             3 * sizeof(int), static_cast<int>(mesh->vertices.size()),
                                                             vertices.data(), 3 * sizeof(btScalar));
        // Builds a tree over the triangles, so a body is tested against the few near it and not
        // all 20,000.
        auto* groundShape = Shape<btBvhTriangleMeshShape>(array.get(), true);
        auto ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(groundShape);
        ground->setFriction(0.6f);
        // Marked asleep, so the bounds update passes over it.
        ground->setActivationState(ISLAND_SLEEPING);
        // The mask leaves out other static objects, so road and scenery never form pairs among
        // themselves.
        world.addCollisionObject(ground.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(ground));

        // The truck: chassis and cab in one compound about their common centre of mass.
        const float vChassis = kChassis.x * kChassis.y * kChassis.z, vCab = kCab.x * kCab.y * kCab.z;
        // Weighted by volume, 17.5 for the chassis and 10 for the cab: kCabAt * 10 / 27.5 is about
        // (0, 0.55, 0.91).
        const Vector3 com = kCabAt * (vCab / (vChassis + vCab));
        auto* chassis = Shape<btBoxShape>(Bt(kChassis * 0.5f));
        auto* cab = Shape<btBoxShape>(Bt(kCab * 0.5f));
        auto* compound = Shape<btCompoundShape>(true, 2);
        // Both boxes shift by -com because the compound's origin must be the centre of mass. The
        // body is then placed at kTruckStart + com, which puts the boxes back where OurScene has
        // them.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(-com)), chassis);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(kCabAt - com)), cab);
        // Inertia of the two boxes about the common centre, as our layer works it out.
        btVector3 inertia(0, 0, 0);
        for (auto [shape, at, volume] : {std::tuple(chassis, Vector3(0), vChassis), std::tuple(cab, kCabAt, vCab)}) {
            const float m = kTruckMass * volume / (vChassis + vCab);
            btVector3 li;
            shape->calculateLocalInertia(m, li);
            const Vector3 d = at - com;
            // Parallel axis theorem: each box's own inertia plus its mass times the squared
            // distance from the axis. About X the cab, some 2,909 kg and offset (0, 0.95, 1.59),
            // adds about 10,000 to its own.
            for (int k = 0; k < 3; ++k) inertia[k] += li[k] + m * (glm::dot(d, d) - d[k] * d[k]);
        }
        truck = Body(compound, kTruckMass, inertia, Bt(kTruckStart + com));

        auto* trailerShape = Shape<btBoxShape>(Bt(kTrailer * 0.5f));
        trailerShape->calculateLocalInertia(kTrailerMass, inertia);
        btRigidBody* trailer = Body(trailerShape, kTrailerMass, inertia, Bt(kTrailerStart));
        // King-pin: linear locked, yaw free, pitch and roll limited.
        const btVector3 pin = Bt(kTrailerStart + Vector3(0, -0.5f, 5.5f));
        // Joint frames are relative to each centre of mass. Plain subtraction is enough because
        // both bodies start unrotated.
        btTransform inTrailer(btQuaternion::getIdentity(), pin - trailer->getCenterOfMassPosition());
        btTransform inTruck(btQuaternion::getIdentity(), pin - truck->getCenterOfMassPosition());
        // With this order Z is the middle angle, the one restricted to 90 degrees either way. Its
        // limit is 5 degrees, and the free yaw stays off that axis.
        joint = std::make_unique<btGeneric6DofSpring2Constraint>(*truck, *trailer, inTruck, inTrailer, RO_XZY);
        for (int i = 0; i < 3; ++i) joint->setLimit(i, 0, 0);
        joint->setLimit(3, -10 * 0.0174533f, 10 * 0.0174533f);
        // A lower limit above the upper one leaves the axis free; equal limits, as in the loop
        // above, lock it.
        joint->setLimit(4, 1, -1);
        joint->setLimit(5, -5 * 0.0174533f, 5 * 0.0174533f);
        // `true` turns off collisions between the two bodies. Their boxes overlap by 0.5 m along Z
        // at the start (trailer front at -3, chassis rear at -3.5), so contacts would fight the
        // joint.
        world.addConstraint(joint.get(), true);

        auto* sceneryShape = Shape<btBoxShape>(Bt(kScenery * 0.5f));
        for (int i = 0; i < scenery; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(sceneryShape);
            // Set before the object is added, since its bounds are worked out on adding and,
            // asleep, are not refreshed by the steps.
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(SceneryAt(i))));
            o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        auto* carShape = Shape<btBoxShape>(Bt(kCar * 0.5f));
        carShape->calculateLocalInertia(kCarMass, inertia);
        for (int i = 0; i < kCars; ++i) cars.push_back(Body(carShape, kCarMass, inertia, Bt(CarStart(i))));
        for (int i = 0; i < kWarmUpSteps; ++i) Step();
    }
    ~BareScene() {
        // The joint comes out before the bodies it refers to.
        world.removeConstraint(joint.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    static Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
    void Push(btRigidBody* b, float mass, float lane, float speed) {
        b->applyCentralForce(Bt(DriveForce(mass, V(b->getCenterOfMassPosition()), V(b->getLinearVelocity()), lane, speed)));
        // A force alone does not wake a sleeping Bullet body.
        b->activate(true);
    }
    void Step() {
        Push(truck, kTruckMass + kTrailerMass, kTruckLane, kTruckSpeed);
        for (int i = 0; i < kCars; ++i) Push(cars[i], kCarMass, CarLane(i), CarSpeed(i));
        // With zero sub-steps Bullet advances once by the whole kDt, with no time carried over to
        // the next call, so each Step is one solver step.
        world.stepSimulation(kDt, 0, kDt);
    }
};

// Argument: static scenery colliders besides the road (the world scene has about 1,600).
void BM_PhysicsStep_Longhaul(benchmark::State& state) {
    OurScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Step();
    state.counters["bodies"] = static_cast<double>(scene.world->bodyCount());
    state.counters["triangles"] = static_cast<double>(Road()->indices.size() / 3);
}
BENCHMARK(BM_PhysicsStep_Longhaul)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    BareScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Step();
    // Takes off the road and the scenery, leaving 42: the cars, the truck and the trailer.
    state.counters["bodies"] = static_cast<double>(scene.world.getNumCollisionObjects() - 1 - state.range(0));
}
BENCHMARK(BM_PhysicsStep_BareBullet)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Both worlds in one benchmark, stepped in turns of 20 steps: `ratio` is ours over bare
// Bullet under the same load (budget: <= 1.3, and <= 1.2 with 2,000 still colliders).
void BM_PhysicsStep_LonghaulOverBare(benchmark::State& state) {
    OurScene ours(static_cast<int>(state.range(0)));
    BareScene bare(static_cast<int>(state.range(0)));
    // One iteration is 40 steps, 20 of each world, so the benchmark's own time is not a step's
    // time; the counters are per step.
    bench::TimePaired(state, 20, [&] { ours.Step(); }, [&] { bare.Step(); });
}
BENCHMARK(BM_PhysicsStep_LonghaulOverBare)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
