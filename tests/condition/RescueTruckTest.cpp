// Road assistance: to the nearest yard without a trailer, back onto the route with one,
// the cab's rest pose, the traffic cleared, the price, and the world resumed.
#include <gtest/gtest.h>

#include <cmath>

#include "condition/RescueTruck.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/Spline.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::RescueTruck;

namespace {

float Yaw(const Transform& t) { return EulerAngles(t.rotation()).y; }
float DeltaYaw(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

// Two cities' spawn points, a route of two pieces (one driven into a city, against its
// spline), the truck with its cab and fifth wheel, the coupled trailer, two traffic cars
// and the rescue panel.
class Rescue : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        auto* points = SceneObject::Create("SpawnPoints", &SceneObject::Create("Areas")->transform());
        City(points, "Berlin", Vector3(0, 0, 0));
        City(points, "Leipzig", Vector3(1000, 0, 0));

        auto* route = SceneObject::Create("NavigationPath");
        Piece(route, "BerlinExit", {Vector3(0, 3.5f, 100), Vector3(0, 3.5f, 200), Vector3(0, 3.5f, 300)});
        Piece(route, "LeipzigEnter", {Vector3(900, 3.5f, 0), Vector3(950, 3.5f, 0), Vector3(990, 3.5f, 0)});

        truck = SceneObject::Create("Volvo");
        truck->SetTag("Player");
        truck->AddComponent<Rigidbody>();
        car = truck->AddComponent<Drv_CarControllerV3>();
        auto* head = SceneObject::Create("Head", &SceneObject::Create("Chassis", &truck->transform())->transform());
        head->transform().SetLocalPosition(Vector3(0, 4, 0));
        head->transform().SetLocalEulerAngles(Vector3(30, 40, 0));
        auto* stat = SceneObject::Create("Static", &truck->transform());
        SceneObject::Create("ConnectPoint", &stat->transform())->transform().SetLocalPosition(Vector3(0, 1.2f, -1.5f));

        trailer = SceneObject::Create("Woods");
        trailer->SetTag("Trailer");
        trailerBody = trailer->AddComponent<Rigidbody>();
        trailerBody->SetIsKinematic(true);
        joint = trailer->AddComponent<ConfigurableJoint>();
        auto* tstat = SceneObject::Create("Static", &trailer->transform());
        SceneObject::Create("ConnectPoint", &tstat->transform())->transform().SetLocalPosition(Vector3(0, -1.2f, 0));

        nearCar = TrafficCar(Vector3(6, 0.5f, 100));
        farCar = TrafficCar(Vector3(0, 0.5f, 160));

        auto* ui = SceneObject::Create("UI");
        panel = SceneObject::Create("RescueMenu", &ui->transform());
        auto* window = SceneObject::Create("Window", &panel->transform());
        text = SceneObject::Create("Text", &window->transform())->AddComponent<Text>();
        auto* yes = SceneObject::Create("Yes", &window->transform());
        yesText = SceneObject::Create("Text", &yes->transform())->AddComponent<Text>();
        auto* video = SceneObject::Create("Video", &window->transform());
        video->AddComponent<Button>()->SetInteractable(false);
        SceneObject::Create("Text", &video->transform())->AddComponent<Text>();
        rescue = panel->AddComponent<RescueTruck>();
        panel->SetActive(false);
        rt.Frames(1);
        Prefs::SetMoney(3000);
        Prefs::SetMoneySpent(0);
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Stores::Close();
    }
    static void City(SceneObject* points, const char* name, const Vector3& at) {
        auto* c = SceneObject::Create(name, &points->transform());
        auto* truckSpot = SceneObject::Create("TruckSpawn", &c->transform());
        truckSpot->transform().SetPositionAndRotation(at + Vector3(0, 0.5f, 28), Euler(0, 90, 0));
        SceneObject::Create("TrailerSpawn", &c->transform())->transform().SetPosition(at + Vector3(0, 1.2f, 0));
    }
    static void Piece(SceneObject* route, const char* name, std::initializer_list<Vector3> points) {
        auto* p = SceneObject::Create(name, &route->transform());
        p->AddComponent<Spline>();
        int i = 0;
        for (const Vector3& v : points)
            SceneObject::Create(std::to_string(i++), &p->transform())->transform().SetPosition(v);
    }
    static SceneObject* TrafficCar(const Vector3& at) {
        auto* c = SceneObject::Create("Car");
        c->transform().SetPosition(at);
        auto* sensor = SceneObject::Create("Player Sensor", &c->transform());
        sensor->AddComponent<BoxCollider>()->isTrigger = true;
        return c;
    }
    void Place(const Vector3& at) {
        truck->transform().SetPositionAndRotation(at, Euler(0, 0, 90)); // on its side
        Physics::SyncTransforms();
    }

    Runtime rt;
    SceneObject *truck = nullptr, *trailer = nullptr, *nearCar = nullptr, *farCar = nullptr, *panel = nullptr;
    Drv_CarControllerV3* car = nullptr;
    Rigidbody* trailerBody = nullptr;
    ConfigurableJoint* joint = nullptr;
    Text *text = nullptr, *yesText = nullptr;
    RescueTruck* rescue = nullptr;
};

TEST_F(Rescue, WithoutATrailerTheTruckGoesToTheNearestYardForItsPrice) {
    Prefs::SetIsTrailerContacted(false);
    Place(Vector3(700, 2, 40));
    rescue->ShowUI();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(text->text.rfind("Road assistance will take your vehicle to Leipzig for € 500", 0), 0u) << text->text;
    EXPECT_EQ(yesText->text, "Pay € 500");
    rescue->Rescue(false);
    EXPECT_LT(Distance(truck->transform().position(), Vector3(1000, 0.5f, 28)), 1e-3f);
    EXPECT_LT(DeltaYaw(Yaw(truck->transform()), 90), 0.01f);
    EXPECT_FLOAT_EQ(Prefs::Money(), 2500.0f);
    EXPECT_FLOAT_EQ(Prefs::MoneySpent(), 500.0f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_GT(Time::fixedDeltaTime(), 0.0f);
    EXPECT_TRUE(nearCar->activeSelf());
}

TEST_F(Rescue, WithTheTrailerThePairGoesBackOnTheRouteCoupledAndTheRoadIsCleared) {
    struct Case {
        Vector3 from;
        Vector3 lands;
        float yaw; // the route's heading there, turned round on a piece driven into a city
    };
    const Case cases[] = {
        {Vector3(20, 0, 110), Vector3(0, 0.5f, 100), 0},
        {Vector3(940, 0, -30), Vector3(950, 0.5f, 0), 270}, // "LeipzigEnter" runs east: driven west
        // Stuck on the point itself: put back there it would stick again, so the next one on
        // the way the piece is driven; the piece's last point has none after it.
        {Vector3(3, 0, 104), Vector3(0, 0.5f, 200), 0},
        {Vector3(948, 0, 3), Vector3(900, 0.5f, 0), 270},
        {Vector3(2, 0, 296), Vector3(0, 0.5f, 300), 0},
    };
    Prefs::SetIsTrailerContacted(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        Prefs::SetMoney(3000);
        Place(c.from);
        rescue->Video(); // the advertisement: the same, free
        const Transform& tt = truck->transform();
        EXPECT_LT(Distance(tt.position(), c.lands), 1e-3f) << tt.position().x << " " << tt.position().z;
        EXPECT_LT(DeltaYaw(Yaw(tt), c.yaw), 0.5f) << Yaw(tt);
        EXPECT_FLOAT_EQ(Prefs::Money(), 3000.0f);
        // The trailer stands behind the fifth wheel, facing as the truck does, and pulls.
        const Vector3 fifth = tt.Find("Static/ConnectPoint")->position();
        EXPECT_LT(Distance(trailer->transform().Find("Static/ConnectPoint")->position(), fifth), 1e-3f);
        EXPECT_LT(DeltaYaw(Yaw(trailer->transform()), Yaw(tt)), 0.01f);
        EXPECT_FALSE(trailerBody->isKinematic());
        EXPECT_EQ(joint->connectedAnchor, Vector3(0, 1.2f, -1.5f));
        // A Volvo's cab stands upright.
        EXPECT_EQ(tt.Find("Chassis/Head")->localPosition(), Vector3(0, 1.85f, 1.7f));
        EXPECT_LT(Magnitude(tt.Find("Chassis/Head")->localEulerAngles()), 0.01f);
    }
    // The first placement cleared the car 6 m from its point; the one 60 m on drives on.
    EXPECT_FALSE(nearCar->activeSelf());
    EXPECT_TRUE(farCar->activeSelf());
}

// Trucks without a template in the content at hand (as here) rest as the original cabs did.
TEST_F(Rescue, TheCabOfSomeTrucksRestsTippedForward) {
    for (const char* name : {"Scania", "Daf", "Iveco", "Ford", "Renault", "Volvo", "Mercedes"}) {
        truck->SetName(name);
        RescueTruck::ResetCab(*truck);
        const bool tipped = std::string(name) != "Volvo" && std::string(name) != "Mercedes";
        EXPECT_NEAR(truck->transform().Find("Chassis/Head")->localEulerAngles().x, tipped ? 270.0f : 0.0f, 0.01f) << name;
    }
}

TEST_F(Rescue, WithNoRouteOrNoYardNothingIsDoneOrCharged) {
    Prefs::SetIsTrailerContacted(true);
    DestroyImmediate(SceneObject::Find("NavigationPath"));
    Place(Vector3(20, 0, 110));
    rescue->Rescue(false);
    EXPECT_LT(Distance(truck->transform().position(), Vector3(20, 0, 110)), 1e-3f);
    Prefs::SetIsTrailerContacted(false);
    DestroyImmediate(SceneObject::Find("Areas"));
    rescue->Rescue(false);
    EXPECT_LT(Distance(truck->transform().position(), Vector3(20, 0, 110)), 1e-3f);
    EXPECT_FLOAT_EQ(Prefs::Money(), 3000.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

} // namespace
