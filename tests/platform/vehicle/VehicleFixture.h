/*
 * Builds a driving scene in code and advances it in whole physics steps, so that a test can set
 * the pedals, run some seconds and measure the result. SetUp has to come first, as it registers
 * the components and creates the physics world and the settings. A test then lays the ground,
 * places a truck and, if wanted, hangs a trailer on that truck's connect point. The pointers
 * handed back are borrowed: the scene objects own the components. Between steps the test writes
 * its inputs straight into the returned controller.
 */
#pragma once
// A runtime with a physics world, flat ground and a truck built like the game's templates:
// a 9 t body, two steered front wheels and two or four driven rear wheels, the controller
// with its engine running and the inputs left to the test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentLists.h"
#include "platform//audio/AudioClip.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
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

namespace vehicle_test {

using namespace platform;

// Wheel reads only the spring and damper from this; the other fields are used by Truck. Trailer
// makes one of its own just to pass softer values for those two.
struct TruckSpec {
    float mass = 9000;
    int rearAxles = 1;
    float spring = 150000;
    float damper = 12000;
    float wheelbase = 3.8f;
    float maxspeed = 125;
    float engineTorque = 2200;
    float maxEngineRPM = 2300;
    int totalGears = 12;
};

class VehicleFixture : public ::testing::Test {
protected:
    // Serves both as the fixed physics step and as the frame length, 50 to the second. If the two
    // differed, a frame could hold no step or several, and counting steps would no longer measure
    // time.
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        app::RegisterPlatformComponents();
        Physics::ResetSettings();
        Time::SetFixedDeltaTime(kStep);
        world = rt.AddSystem(std::make_unique<PhysicsWorld>());
        // The test writes the pedals itself.
        auto* s = SceneObject::Create("Settings");
        settings = s->AddComponent<Drv_Settings>();
        settings->controllerType = 2;
        // These hooks are static, so a value left by another test would still be in place; they
        // are cleared both here and in TearDown.
        Drv_CarControllerV3::cameraModeProvider = nullptr;
        Drv_CarControllerV3::onPlayerVehicleActivated = nullptr;
    }
    void TearDown() override {
        Drv_CarControllerV3::cameraModeProvider = nullptr;
        Drv_CarControllerV3::onPlayerVehicleActivated = nullptr;
        Physics::ResetSettings();
    }

    // One frame holds exactly one physics step.
    void Steps(int n) { rt.Frames(n, kStep); }
    // Adding a half rounds to the nearest step: 0.5 s gives 25.5, cut to 25, and a quotient of
    // 24.9999 still gives 25 instead of losing a step. It suits positive times only.
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

    // A flat road of triangles, `size` metres square, its top at y = 0.
    SceneObject* Ground(float size = 8000, int cells = 100) {
        auto* g = SceneObject::Create("Ground");
        auto* mc = g->AddComponent<MeshCollider>();
        // By default the cells are 80 m wide and the road runs from -4000 to 4000 on both axes,
        // centred on the origin.
        const float cell = size / static_cast<float>(cells), half = size * 0.5f;
        // Vertices go in with z running fastest, so grid point (i, j) has the index i * (cells +
        // 1) + j, which the triangles below rely on.
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j) mc->vertices.push_back({-half + cell * i, 0, -half + cell * j});
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                // a is the cell's corner at (i, j) and b its neighbour one row further along x.
                // With 100 cells, cell (1, 2) has a = 103 and b = 204. In both triangles the cross
                // product of the edges points up (+Y); swapping two indices would turn a face
                // downwards.
                const int a = i * (cells + 1) + j, b = a + cells + 1;
                mc->triangles.insert(mc->triangles.end(), {a, a + 1, b, b, a + 1, b + 1});
            }
        return g;
    }

    static WheelCollider* Wheel(SceneObject* body, const std::string& name, Vector3 pos, const TruckSpec& s) {
        auto* o = SceneObject::Create(name, &body->transform());
        o->transform().SetLocalPosition(pos);
        auto* w = o->AddComponent<WheelCollider>();
        w->radius = 0.52f;
        w->mass = 90;
        w->suspensionDistance = 0.3f;
        w->suspensionSpring = s.spring;
        w->suspensionDamper = s.damper;
        w->targetPosition = 0.5f;
        return w;
    }

    // The truck stands with its root on the ground between the axles, facing +Z.
    Drv_CarControllerV3* Truck(const TruckSpec& s = {}, Vector3 at = {0, 0.05f, 0}, const std::string& name = "Truck") {
        // At the default height the truck starts 5 cm above the road and drops onto it, so it
        // needs a moment to settle before anything is measured.
        auto* t = SceneObject::Create(name);
        t->SetTag("Player");
        t->transform().SetPosition(at);
        auto* rb = t->AddComponent<Rigidbody>();
        rb->SetMass(s.mass);
        rb->SetDrag(0); // the air holds it back through the controller, as the templates'
        rb->SetAngularDrag(0.3f);
        auto* box = t->AddComponent<BoxCollider>();
        // The box's underside is at 1.3 - 0.5 = 0.8 m, clear of the road, which leaves the weight
        // to the wheels.
        box->center = {0, 1.3f, 0.3f};
        box->size = {2.4f, 1.0f, 6.5f};
        auto* com = SceneObject::Create("COM", &t->transform());
        com->transform().SetLocalPosition({0, 0.85f, 0.35f});
        // Trailer finds this point by the path "Static/ConnectPoint", so both names have to stay
        // as they are.
        auto* cs = SceneObject::Create("Static", &t->transform());
        auto* cp = SceneObject::Create("ConnectPoint", &cs->transform());
        cp->transform().SetLocalPosition({0, 1.2f, -1.6f});

        // The axles lie evenly about the root, at +1.9 and -1.9 m by default. The mounting height
        // of 0.67 m is half the 0.3 m travel plus the 0.52 m radius, so at mid-travel the tyres
        // touch the level of the root.
        const float zf = s.wheelbase * 0.5f, zr = -s.wheelbase * 0.5f;
        std::vector<WheelCollider*> front{Wheel(t, "FL", {-1.02f, 0.67f, zf}, s), Wheel(t, "FR", {1.02f, 0.67f, zf}, s)};
        std::vector<WheelCollider*> rear{Wheel(t, "RL", {-0.9f, 0.67f, zr}, s), Wheel(t, "RR", {0.9f, 0.67f, zr}, s)};
        // Any count above one adds a single axle 1.35 m further back, so 3 builds the same truck
        // as 2.
        if (s.rearAxles > 1) {
            rear.push_back(Wheel(t, "RL2", {-0.9f, 0.67f, zr - 1.35f}, s));
            rear.push_back(Wheel(t, "RR2", {0.9f, 0.67f, zr - 1.35f}, s));
        }
        // Fields as content sets them: all in place before the controller wakes up.
        auto cc = std::make_unique<Drv_CarControllerV3>();
        for (auto* w : front) cc->frontWheelColliders.emplace_back(w);
        for (auto* w : rear) cc->rearWheelColliders.emplace_back(w);
        cc->COM = &com->transform();
        cc->maxspeed = s.maxspeed;
        cc->engineTorque = s.engineTorque;
        cc->maxEngineRPM = s.maxEngineRPM;
        cc->totalGears = s.totalGears;
        cc->brakeTorque = 9000;
        cc->runEngineAtAwake = true;
        // Taken before the move below, which hands the controller to the object and leaves cc
        // empty.
        Drv_CarControllerV3* raw = cc.get();
        t->AttachComponent(std::move(cc), HooksOf<Drv_CarControllerV3>());
        return raw;
    }

    // A trailer standing behind `truck`, joined at the truck's "Static/ConnectPoint".
    Drv_TruckTrailer* Trailer(Drv_CarControllerV3* truck, float mass = 7000, float length = 12) {
        Transform& tt = truck->transform();
        const Vector3 kingPinLocal{0, 1.2f, 5.5f}; // on the trailer, ahead of its root
        const Vector3 fifth = tt.Find("Static/ConnectPoint")->position();
        auto* o = SceneObject::Create("Trailer");
        // Puts the root where the king pin meets the connect point. For an unturned truck at the
        // default place that is (0, 1.25, -1.6) - (0, 1.2, 5.5) = (0, 0.05, -7.1), the same height
        // above the road as the truck.
        o->transform().SetPositionAndRotation(fifth - tt.rotation() * kingPinLocal, tt.rotation());
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetDrag(0);
        rb->SetAngularDrag(0.2f);
        auto* body = SceneObject::Create("Collider", &o->transform());
        auto* box = body->AddComponent<BoxCollider>();
        // The front face stays at z = 6, half a metre ahead of the king pin, whatever the length;
        // a longer trailer grows backwards only.
        box->center = {0, 2.3f, 6.0f - length * 0.5f};
        box->size = {2.5f, 2.6f, length};
        auto* com = SceneObject::Create("COM", &o->transform());
        // For the default 12 m this is z = -0.6, or 6.1 m behind the king pin, while the wheels
        // average 9.375 m behind it. They therefore carry 6.1 / 9.375, about 65 %, of the 68.7 kN
        // weight: some 11 kN each.
        com->transform().SetLocalPosition({0, 1.2f, 6.0f - length * 0.55f});
        // Taking the preload as spring times half the 0.3 m travel, 60000 gives 9 kN, under the
        // wheel load, where the truck's 150000 would give 22.5 kN.
        TruckSpec ws;
        // Softer than the truck's: the wheels carry about 11 kN each, more than the spring's
        // preload, so they stay on the road instead of skipping along at full droop.
        ws.spring = 60000;
        ws.damper = 7000;
        auto tr = std::make_unique<Drv_TruckTrailer>();
        for (float z : {-3.2f, -4.55f})
            for (float x : {-0.92f, 0.92f})
                tr->wheelColliders.emplace_back(Wheel(o, x < 0 ? "L" : "R", {x, 0.67f, z}, ws));
        tr->COM = &com->transform();
        tr->isTrailerConnected = true;
        auto* joint = o->AddComponent<ConfigurableJoint>();
        joint->anchor = kingPinLocal;
        joint->autoConfigureConnectedAnchor = false;
        joint->connectedAnchor = tt.InverseTransformPoint(fifth);
        // The position is locked and the yaw left free for turning, while pitch stays within 15
        // degrees and roll within 8 either way.
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        joint->angularXMotion = ConfigurableJointMotion::Limited;
        joint->angularYMotion = ConfigurableJointMotion::Free;
        joint->angularZMotion = ConfigurableJointMotion::Limited;
        joint->lowAngularXLimit.limit = -15;
        joint->highAngularXLimit.limit = 15;
        joint->angularZLimit.limit = 8;
        Drv_TruckTrailer* raw = tr.get();
        o->AttachComponent(std::move(tr), HooksOf<Drv_TruckTrailer>());
        return raw;
    }

    // Degrees from +Z, growing towards +X and running from -180 to 180. Two yaws therefore can't
    // simply be subtracted: 179 and -179 are 2 degrees apart.
    static float Yaw(const Transform& t) {
        const Vector3 f = t.forward();
        return std::atan2(f.x, f.z) * kRad2Deg;
    }
    // The cosine of the tilt: 1 when level, 0 on its side, negative when overturned. 0.99 is a
    // lean of about 8 degrees.
    static float Upright(const Transform& t) { return t.up().y; }

    // A silent clip; its length in samples comes from the clip's own default sample rate, with a
    // fraction of a sample dropped.
    static AudioClipRef Clip(const std::string& name, float seconds) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0.0f);
        return c;
    }
    // Looks at direct children only and skips destroyed ones that the parent still lists.
    static int ChildCount(Transform& t, const std::string& name) {
        int n = 0;
        for (size_t i = 0; i < t.childCount(); ++i)
            if (t.GetChild(i)->name() == name && !t.GetChild(i)->gameObject().IsDestroyed()) ++n;
        return n;
    }

    Runtime rt;
    PhysicsWorld* world = nullptr;
    Drv_Settings* settings = nullptr;
};

} // namespace vehicle_test
