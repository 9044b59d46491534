// Trigger enter/stay/exit and collision enter: who is told, how often, in which step,
// with what relative velocity.
#include "platform/physics/PhysicsFixture.h"

#include "platform/physics/BoxCollider.h"

using namespace physics_test;

namespace {

class Contacts : public PhysicsFixture {
protected:
    // A 4 m trigger cube at the origin.
    SceneObject* Volume(const std::string& name = "Zone") {
        auto* z = SceneObject::Create(name);
        auto* c = Shape<BoxCollider>(z);
        c->size = {4, 4, 4};
        c->isTrigger = true;
        return z;
    }
    // Drives a kinematic body along X at `speed` m/s for `steps` steps.
    void Drive(SceneObject* o, float speed, int steps) {
        for (int i = 0; i < steps; ++i) {
            Body(o)->MovePosition(o->transform().position() + Vector3(speed * kStep, 0, 0));
            Steps(1);
        }
    }
    // The messages of one log must be: enter, stay in every following step, exit.
    static void ExpectOneVisit(const ContactLog& log, const std::string& other) {
        ASSERT_GE(log.entries.size(), 2u);
        EXPECT_EQ(log.entries.front().what, "enter");
        EXPECT_EQ(log.entries.back().what, "exit");
        for (size_t i = 0; i < log.entries.size(); ++i) {
            EXPECT_EQ(log.entries[i].other, other);
            if (i > 0) {
                EXPECT_EQ(log.entries[i].step, log.entries[i - 1].step + 1) << "one message per step, no gaps";
            }
            if (i > 0 && i + 1 < log.entries.size()) {
                EXPECT_EQ(log.entries[i].what, "stay");
            }
        }
    }
};

} // namespace

TEST_F(Contacts, KinematicBodyDrivenThroughAVolume) {
    auto* zone = Volume();
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* car = Box("Car", {-6, 0, 0});
    Body(car)->SetIsKinematic(true);
    auto* carLog = car->AddComponent<ContactLog>();

    // 12 m at 5 m/s, 0.1 m a step: the 1 m car overlaps the 4 m zone for 5 m, about 50 steps.
    Drive(car, 5, 120);
    ExpectOneVisit(*zoneLog, "Car");
    ExpectOneVisit(*carLog, "Zone");
    EXPECT_EQ(zoneLog->Count("enter"), 1);
    EXPECT_EQ(zoneLog->Count("exit"), 1);
    EXPECT_NEAR(zoneLog->Count("stay"), 49, 2);
    EXPECT_EQ(zoneLog->Count("collision"), 0);
    // Entered when the car's front reached the zone's side (x = -2.5), left when its back did (x = 2.5).
    const float enterX = -6 + 5 * kStep * (zoneLog->entries.front().step - 1);
    EXPECT_NEAR(enterX, -2.5f, 0.15f);
}

TEST_F(Contacts, WhoNoticesWhom) {
    // A volume notices bodies, also a volume carried by a kinematic body passing scenery;
    // scenery never notices scenery.
    struct Case {
        const char* name;
        bool zoneOnBody;   // the trigger is carried by the moving kinematic body
        bool otherIsBody;  // the thing it passes is a body
        bool expectEvents;
    } cases[] = {
        {"static zone, kinematic car", false, true, true},
        {"zone on a kinematic car, static wall", true, false, true},
        {"static zone, static wall", false, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.activeScene().Clear();
        auto* zone = Volume();
        auto* wall = Box("Wall", {0, 0, 0}, {1, 1, 1}, 0);
        SceneObject* mover = c.zoneOnBody ? zone : c.otherIsBody ? wall : nullptr;
        if (mover) {
            mover->transform().SetPosition({-6, 0, 0});
            mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
        auto* log = zone->AddComponent<ContactLog>();
        if (mover) Drive(mover, 5, 120);
        else Steps(20); // overlapping all along
        EXPECT_EQ(log->Count("enter") > 0, c.expectEvents);
        if (c.expectEvents) ExpectOneVisit(*log, "Wall");
    }
}

TEST_F(Contacts, LeavingByDeactivationOrDestructionIsAnExit) {
    auto* zone = Volume();
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* truck = Box("Truck", {0, 0, 0});
    Body(truck)->SetIsKinematic(true);
    Steps(3);
    ASSERT_EQ(zoneLog->Count("enter"), 1);
    ASSERT_EQ(zoneLog->Count("stay"), 2);

    // Switched off inside: the zone is told at once, the truck (inactive) is not.
    auto* truckLog = truck->AddComponent<ContactLog>();
    truck->SetActive(false);
    EXPECT_EQ(zoneLog->Count("exit"), 1);
    EXPECT_EQ(truckLog->Count("exit"), 0);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("stay"), 2);
    // Back on: a new visit begins at the next step.
    truck->SetActive(true);
    Steps(1);
    EXPECT_EQ(zoneLog->Count("enter"), 2);

    // Destroyed inside: one exit, at the end of the frame it was destroyed in.
    Destroy(truck);
    Steps(1);
    EXPECT_EQ(zoneLog->Count("exit"), 2);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("exit"), 2);
    EXPECT_EQ(zoneLog->entries.back().what, "exit");

    // Only a collider that is disabled leaves: the object stays, the zone is told.
    auto* car = Box("Car", {0, 0, 0});
    Body(car)->SetIsKinematic(true);
    Steps(2);
    car->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(zoneLog->Count("exit"), 3);
}

TEST_F(Contacts, EachColliderOfABodyEntersOnItsOwn) {
    auto* zone = Volume();
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* truck = SceneObject::Create("Truck");
    truck->transform().SetPosition({-8, 0, 0});
    for (const char* part : {"Cab", "Chassis"}) {
        auto* p = SceneObject::Create(part, &truck->transform());
        p->transform().SetLocalPosition({std::string(part) == "Cab" ? 1.0f : -1.0f, 0, 0});
        Shape<BoxCollider>(p);
    }
    truck->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* truckLog = truck->AddComponent<ContactLog>(); // the body's object hears of its children's contacts
    Drive(truck, 5, 160);
    EXPECT_EQ(zoneLog->Count("enter"), 2);
    EXPECT_EQ(zoneLog->Count("exit"), 2);
    ASSERT_GE(zoneLog->entries.size(), 2u);
    EXPECT_EQ(zoneLog->entries[0].other, "Cab"); // the front one first
    EXPECT_EQ(truckLog->Count("enter"), 2);
}

TEST_F(Contacts, HeadOnHitTellsBothSidesTheRelativeVelocityAtFirstContact) {
    Physics::SetGravity({0, 0, 0});
    auto* a = Box("A", {-3, 0, 0}, {1, 1, 1}, 1000);
    auto* b = Box("B", {3, 0, 0}, {1, 1, 1}, 1500);
    auto* logA = a->AddComponent<ContactLog>();
    auto* logB = b->AddComponent<ContactLog>();
    Body(a)->SetVelocity({6, 0, 0});
    Body(b)->SetVelocity({-4, 0, 0});
    Seconds(1.5f);

    ASSERT_EQ(logA->Count("collision"), 1); // first contact only, however long they touch
    ASSERT_EQ(logB->Count("collision"), 1);
    const Collision& ca = logA->collisions[0];
    const Collision& cb = logB->collisions[0];
    EXPECT_EQ(ca.gameObject, b);
    EXPECT_EQ(ca.rigidbody, Body(b));
    EXPECT_EQ(ca.collider, b->GetComponent<BoxCollider>());
    // As seen from A, B comes at it at 10 m/s.
    EXPECT_NEAR(ca.relativeVelocity.x, -10, 0.3f);
    EXPECT_NEAR(Magnitude(ca.relativeVelocity), 10, 0.3f);
    EXPECT_NEAR(cb.relativeVelocity.x, 10, 0.3f);
    ASSERT_FALSE(ca.contacts.empty());
    EXPECT_NEAR(ca.contacts[0].normal.x, -1, 0.01f); // out of B, towards A
    EXPECT_EQ(ca.contacts[0].thisCollider, a->GetComponent<BoxCollider>());
    EXPECT_NEAR(ca.contacts[0].point.x, 0.5f, 0.15f); // where they met: 0.5 s in, A's front at x = 0.5
    // Momentum is kept through the hit.
    EXPECT_NEAR(1000 * Body(a)->velocity().x + 1500 * Body(b)->velocity().x, 1000 * 6 - 1500 * 4, 50);
}

TEST_F(Contacts, HitAgainstScenery) {
    Physics::SetGravity({0, 0, 0});
    auto* wall = Box("Wall", {5, 0, 0}, {1, 10, 10}, 0);
    auto* wallLog = wall->AddComponent<ContactLog>();
    auto* car = Box("Car", {0, 0, 0});
    auto* carLog = car->AddComponent<ContactLog>();
    Body(car)->SetVelocity({8, 0, 0});
    Seconds(1);
    ASSERT_EQ(carLog->Count("collision"), 1);
    EXPECT_EQ(carLog->collisions[0].rigidbody, nullptr);
    EXPECT_NEAR(Magnitude(carLog->collisions[0].relativeVelocity), 8, 0.2f);
    ASSERT_EQ(wallLog->Count("collision"), 1);
    EXPECT_EQ(wallLog->collisions[0].rigidbody, Body(car));
}

namespace {
// Every trigger message, across objects, in the order the world sent them.
struct Sequence : Component {
    static inline std::vector<std::string>* out = nullptr;
    static void Fields(FieldSet<Sequence>&) {}
    void OnTriggerEnter(Collider& c) override { out->push_back(name() + " enter " + c.name()); }
    void OnTriggerStay(Collider& c) override { out->push_back(name() + " stay " + c.name()); }
    void OnTriggerExit(Collider& c) override { out->push_back(name() + " exit " + c.name()); }
};
} // namespace

TEST_F(Contacts, AJumpFromOneVolumeToAnotherLeavesTheFirstBeforeEnteringTheSecond) {
    // Put down in one step (a relocation), the truck leaves one city for another. Whichever
    // volume was switched on first, both the volumes and the truck hear the exit first.
    for (bool newCityFirst : {false, true}) {
        SCOPED_TRACE(newCityFirst ? "the new city's volume was made first" : "the old city's volume was made first");
        rt.activeScene().Clear();
        std::vector<std::string> seq;
        Sequence::out = &seq;
        SceneObject* zones[2];
        for (int i = 0; i < 2; ++i) {
            const bool munich = (i == 0) != newCityFirst;
            zones[i] = Volume(munich ? "Munich" : "Berlin");
            zones[i]->transform().SetPosition({munich ? 0.0f : 100.0f, 0, 0});
            zones[i]->AddComponent<Sequence>();
        }
        auto* truck = Box("Truck", {0, 0, 0});
        Body(truck)->SetIsKinematic(true);
        truck->AddComponent<Sequence>();
        Steps(2);
        seq.clear();
        Body(truck)->MovePosition({100, 0, 0});
        Steps(1);
        auto isExit = [](const std::string& s) { return s == "Munich exit Truck" || s == "Truck exit Munich"; };
        auto isEnter = [](const std::string& s) { return s == "Berlin enter Truck" || s == "Truck enter Berlin"; };
        ASSERT_EQ(seq.size(), 4u) << ::testing::PrintToString(seq);
        EXPECT_TRUE(isExit(seq[0]) && isExit(seq[1]) && isEnter(seq[2]) && isEnter(seq[3]))
            << ::testing::PrintToString(seq);
    }
    Sequence::out = nullptr;
}
