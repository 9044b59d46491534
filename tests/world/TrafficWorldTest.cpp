// Traffic in the real world: the lanes the generator wrote, and the spawner round the
// player's truck (density, reuse, clearing the road, a hard hit).
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include "frontend/SettingMenuButtons.h"
#include "platform/content/Content.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficGraph.h"
#include "platform/traffic/TrafficSpawner.h"
#include "state/Prefs.h"
#include "world/LiveWorld.h"

using namespace platform;

namespace {
class TrafficWorld : public live_world::LiveWorld {
protected:
    TrafficSpawner* Spawner() {
        SceneObject* truck = SceneObject::FindWithTag("Player");
        if (!truck) return nullptr;
        Transform* t = truck->transform().Find("TrafficSpawner");
        return t ? t->gameObject().GetComponent<TrafficSpawner>() : nullptr;
    }
    // Every car on the road is where its lane says, on the ground, and no two overlap.
    void ExpectSoundTraffic(TrafficSpawner* sp) {
        TrafficSim* sim = sp->sim();
        std::vector<std::pair<int, int>> pairs;
        EXPECT_EQ(sim->CountOverlaps(0, &pairs), 0);
        for (auto [a, b] : pairs)
            for (int k : {a, b}) {
                const TrafficCarState& c = sim->car(k);
                ADD_FAILURE() << "car " << k << " lane " << c.lane << " (place " << sp->graph()->lane(c.lane).junction
                              << ", length " << sp->graph()->lane(c.lane).length << ") s " << c.s << " v " << c.v
                              << " lateral " << c.lateral << " from " << c.fromLane << " held " << c.held[0] << ","
                              << c.held[1] << " next " << c.route[0];
            }
        for (int i = 0; i < sim->capacity(); ++i) {
            if (!sim->car(i).active || sim->car(i).stopped) continue;
            Vector3 p, f;
            sim->Pose(i, p, f);
            Vector3 at = sp->CarObject(i)->transform().position();
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << "car " << i;
            EXPECT_LT(Distance(p, at), 1.5f) << "car " << i << " off its lane";
            EXPECT_GT(at.y, -0.5f);
        }
    }
};
} // namespace

TEST_F(TrafficWorld, TheLanesJoinIntoOneGraphWithoutDeadEnds) {
    Load();
    std::vector<std::string> problems;
    TrafficGraph g;
    g.BuildFromScene(&problems);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    ASSERT_GT(g.LaneCount(), 500u);
    int paired = 0, connectors = 0;
    for (size_t i = 0; i < g.LaneCount(); ++i) {
        const TrafficLaneData& l = g.lane(static_cast<int>(i));
        EXPECT_FALSE(l.next.empty()) << "lane " << i << " leads nowhere";
        paired += l.left >= 0;
        connectors += l.junction >= 0;
    }
    // Fifteen highways, each with a fast lane beside a slow one in each direction.
    EXPECT_EQ(paired, 15 * 2);
    EXPECT_GT(connectors, 100);
    // From Berlin's ring to Milan's and back, through the highway junctions.
    float s, off;
    int berlin = g.Nearest({2800 + 380, 0.15f, 5000}, s, off);
    int milan = g.Nearest({-3800 - 380, 0.15f, -7200}, s, off);
    EXPECT_GT(g.Route(berlin, milan).size(), 5u);
    EXPECT_GT(g.Route(milan, berlin).size(), 5u);

    // Plain lanes keep apart (a car on one never meets a car on another away from the
    // meeting places): no two come within 2.5 m, checked every metre on a grid.
    std::unordered_map<int64_t, std::vector<std::pair<int, Vector3>>> grid;
    auto key = [](float x, float z) {
        return (static_cast<int64_t>(std::floor(x / 3)) << 32) ^
               static_cast<uint32_t>(static_cast<int>(std::floor(z / 3)));
    };
    int close = 0;
    for (size_t i = 0; i < g.LaneCount(); ++i) {
        const TrafficLaneData& l = g.lane(static_cast<int>(i));
        if (l.junction >= 0) continue;
        for (float d = 1; d < l.length - 1; d += 1) {
            Vector3 p, f;
            g.Sample(static_cast<int>(i), d, p, f);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = grid.find(key(p.x + dx * 3.0f, p.z + dz * 3.0f));
                    if (it == grid.end()) continue;
                    for (auto& [other, q] : it->second)
                        if (other != static_cast<int>(i) && Distance(p, q) < 2.5f && close++ < 5)
                            ADD_FAILURE() << "lanes " << i << " and " << other << " meet at " << p.x << " " << p.z;
                }
            grid[key(p.x, p.z)].push_back({static_cast<int>(i), p});
        }
    }
    EXPECT_EQ(close, 0);
}

TEST_F(TrafficWorld, TheSpawnerKeepsTrafficRoundTheTruckAndReusesItsCars) {
    Load();
    StartDriving();
    TrafficSpawner* sp = Spawner();
    ASSERT_NE(sp, nullptr) << "the spawner sits under the player's truck";
    ASSERT_NE(SceneObject::Find("TrafficCarsContainer"), nullptr);
    Seconds(20);
    EXPECT_GE(sp->sim()->count(), sp->density * 3 / 4);
    ExpectSoundTraffic(sp);
    for (int i = 0; i < sp->sim()->capacity(); ++i) {
        if (!sp->sim()->car(i).active) continue;
        SceneObject* car = sp->CarObject(i);
        EXPECT_EQ(car->transform().parent(), &SceneObject::Find("TrafficCarsContainer")->transform());
        EXPECT_LT(Distance(car->transform().position(), sp->Centre()), sp->removeRadius);
        EXPECT_EQ(sp->Car(i)->player(), SceneObject::FindWithTag("Player"));
    }
    // Road assistance clears the road by deactivating the parents of the cars' sensors;
    // the spawner takes those cars back and fills up again from its pool.
    int pool = sp->poolSize();
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < sp->sim()->capacity(); ++i)
            if (sp->sim()->car(i).active) sp->CarObject(i)->SetActive(false);
        Seconds(10);
    }
    EXPECT_GE(sp->sim()->count(), sp->density / 2);
    EXPECT_LE(sp->poolSize(), sp->maxCars);
    EXPECT_GE(sp->poolSize(), pool);
    ExpectSoundTraffic(sp);
}

// The truck runs into the back of a car at speed: the car stops for good with its hazard
// lights on, the truck can shove it (a loose body now), and it goes once out of sight.
TEST_F(TrafficWorld, ACarHitHardStopsWithItsHazardLightsOnAndGoesLater) {
    Load();
    StartDriving();
    TrafficSpawner* sp = Spawner();
    ASSERT_NE(sp, nullptr);
    Seconds(2);
    TrafficSim* sim = sp->sim();
    // A car on a plain lane with room ahead, made physical by putting the truck behind it.
    int victim = -1;
    for (int i = 0; i < sim->capacity() && victim < 0; ++i) {
        const TrafficCarState& c = sim->car(i);
        const TrafficLaneData& l = sp->graph()->lane(c.lane);
        if (c.active && !sp->Car(i)->IsTruck && l.junction < 0 && c.s > 30 && l.length - c.s > 80) victim = i;
    }
    ASSERT_GE(victim, 0);
    SceneObject* truck = SceneObject::FindWithTag("Player");
    auto* body = truck->GetComponent<Rigidbody>();
    Vector3 p, f;
    sim->Pose(victim, p, f);
    truck->transform().SetPositionAndRotation(p - f * 14.0f + Vector3(0, 0.4f, 0), LookRotation(f));
    body->SetVelocity(f * (sim->car(victim).v + 15.0f));
    TrafficCar* car = sp->Car(victim);
    bool bothBlinked = false;
    for (int i = 0; i < 120 && !car->wrecked(); ++i) Frames(1);
    ASSERT_TRUE(car->wrecked()) << "the car was hit at about 15 m/s";
    SceneObject* obj = sp->CarObject(victim);
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        bothBlinked = bothBlinked || (obj->transform().Find("SignalLeft")->gameObject().activeSelf() &&
                                      obj->transform().Find("SignalRight")->gameObject().activeSelf());
    }
    EXPECT_TRUE(sim->car(victim).stopped);
    EXPECT_TRUE(bothBlinked) << "hazard lights";
    EXPECT_FALSE(car->body()->isKinematic()) << "a loose body the truck can push";
    EXPECT_TRUE(car->body()->enabled());
    // Out of sight, it is taken away.
    truck->transform().SetPosition(truck->transform().position() + f * 400.0f);
    Frames(10);
    EXPECT_FALSE(sim->car(victim).active && sp->CarObject(victim) == obj && sim->car(victim).stopped);
}

// The quality setting re-shades traffic: at Low, cars are plain diffuse and trucks keep the
// standard shader; trailers are diffuse; at Medium everything is standard again.
TEST_F(TrafficWorld, TheQualitySettingReShadesTrafficBodiesAndTrailers) {
    Load();
    StartDriving();
    TrafficSpawner* sp = Spawner();
    ASSERT_NE(sp, nullptr);
    auto shader = [](SceneObject* root, const char* path) -> std::string {
        Transform* t = root->transform().Find(path);
        Renderer* r = t ? t->gameObject().GetComponent<Renderer>() : nullptr;
        return r && r->sharedMaterial() && r->sharedMaterial()->shader() ? r->sharedMaterial()->shader()->name : "";
    };
    struct Seen {
        TrafficCar* car = nullptr;
    } plain, truck, trailer;
    for (int round = 0; round < 20 && !(plain.car && truck.car && trailer.car); ++round) {
        for (int i = 0; i < sp->sim()->capacity(); ++i) {
            TrafficCar* c = sp->sim()->car(i).active ? sp->Car(i) : nullptr;
            if (!c) continue;
            if (c->hasTrailer) trailer.car = c;
            else if (c->IsTruck) truck.car = c;
            else plain.car = c;
        }
        if (!(plain.car && truck.car && trailer.car)) {
            // Trailers keep to the highways: fetch some from one.
            SceneObject* p = SceneObject::FindWithTag("Player");
            p->transform().SetPosition({83.0f, 0.6f, 3003.2f + 100.0f * round});
            Seconds(3);
        }
    }
    ASSERT_TRUE(plain.car && truck.car && trailer.car);
    game::SettingMenuButtons::SetQuality("QualityLow");
    EXPECT_EQ(shader(&plain.car->gameObject(), "Chassis"), "Legacy Shaders/Diffuse");
    EXPECT_EQ(shader(&truck.car->gameObject(), "Chassis"), "Standard");
    EXPECT_EQ(shader(&trailer.car->gameObject(), "Chassis"), "Standard");
    EXPECT_EQ(shader(trailer.car->trailer, "Chassis"), "Legacy Shaders/Diffuse");
    EXPECT_EQ(shader(trailer.car->trailer, "Chassis/Wheels"), "Legacy Shaders/Diffuse");
    game::SettingMenuButtons::SetQuality("QualityMedium");
    EXPECT_EQ(shader(&plain.car->gameObject(), "Chassis"), "Standard");
    EXPECT_EQ(shader(trailer.car->trailer, "Chassis"), "Standard");
}

// Headlights by night, not by day; brake lights on the cars that are braking or stood.
TEST_F(TrafficWorld, CarsLightTheirHeadlightsAtNight) {
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        // 21 June 2026 at 12:00 or at 23:00, in ticks of 100 ns since the year 1.
        game::Prefs::SetTime(night ? 639176796000000000 : 639176400000000000);
        Load();
        Seconds(3);
        TrafficSpawner* sp = Spawner();
        ASSERT_NE(sp, nullptr);
        int cars = 0, lit = 0, braking = 0, braked = 0;
        for (int i = 0; i < sp->sim()->capacity(); ++i) {
            if (!sp->sim()->car(i).active) continue;
            ++cars;
            lit += sp->CarObject(i)->transform().Find("HeadLights")->gameObject().activeSelf();
            bool b = sp->sim()->car(i).braking;
            braking += b;
            braked += b == sp->CarObject(i)->transform().Find("BrakeLights")->gameObject().activeSelf();
        }
        ASSERT_GT(cars, 10);
        EXPECT_EQ(lit, night ? cars : 0);
        EXPECT_EQ(braked, cars) << braking << " braking";
    }
}

// After a truck change the spawner follows the new truck and every car looks at it.
TEST_F(TrafficWorld, AfterATruckChangeTheCarsLookAtTheNewTruck) {
    Load();
    StartDriving();
    TrafficSpawner* sp = Spawner();
    ASSERT_NE(sp, nullptr);
    SceneObject* old = SceneObject::FindWithTag("Player");
    SceneObject* holder = SceneObject::Find("Truck");
    ASSERT_TRUE(old && holder);
    sp->transform().SetParent(&holder->transform());
    SceneObject* fresh = Instantiate(*Resources::Load("Truck/Daf"), &holder->transform());
    fresh->transform().SetPositionAndRotation(old->transform().position(), old->transform().rotation());
    Destroy(old);
    sp->transform().SetParent(&fresh->transform());
    sp->transform().SetLocalPosition(Vector3(0));
    Seconds(2);
    ASSERT_EQ(SceneObject::FindWithTag("Player"), fresh);
    int cars = 0;
    for (int i = 0; i < sp->sim()->capacity(); ++i) {
        if (!sp->sim()->car(i).active) continue;
        ++cars;
        EXPECT_EQ(sp->Car(i)->player(), fresh);
    }
    EXPECT_GT(cars, 10);
}

// Three minutes of the truck carried along the highways at up to 25 m/s (its own route on the
// lanes, through junctions and cities), the spawner following: checked every second, no car
// is inside another, off its lane or below the road, and the pool never grows past its size.
TEST_F(TrafficWorld, FollowingATruckAlongTheHighwaysKeepsTheTrafficSound) {
    Load();
    StartDriving();
    TrafficSpawner* sp = Spawner();
    ASSERT_NE(sp, nullptr);
    SceneObject* truck = SceneObject::FindWithTag("Player");
    truck->GetComponent<Rigidbody>()->SetIsKinematic(true);
    TrafficSim route(*sp->graph(), 1);
    float s = 0, off = 0;
    int lane = sp->graph()->Nearest({-200, 0.15f, 3650}, s, off);
    route.Add(lane, s, 25, 16, 2.5f, 77, 1.0f);
    int carsSeen = 0;
    for (int second = 0; second < 180; ++second) {
        for (int f = 0; f < 60; ++f) {
            route.Step(1.0f / 60);
            Vector3 p, dir;
            route.Pose(0, p, dir);
            truck->transform().SetPositionAndRotation(p + Vector3(0, 0.3f, 0), LookRotation(dir));
            Frames(1);
        }
        ExpectSoundTraffic(sp);
        carsSeen = std::max(carsSeen, sp->sim()->count());
        if (HasFailure()) break;
    }
    EXPECT_GE(carsSeen, sp->density * 3 / 4);
    EXPECT_LE(sp->poolSize(), sp->maxCars);
}

// A car coming up behind the player's trailer stops short of its tail. The trailer's object
// stands at its king-pin and its body reaches back from there; traffic that saw it only from
// the king-pin on drove into the back half and shoved truck and trailer along.
TEST_F(TrafficWorld, ACarBehindThePlayersTrailerStopsShortOfItsTail) {
    game::Prefs::Job::SetJobID(3);
    game::Prefs::Job::SetName("CurtainSide");
    game::Prefs::Job::SetFrom("Berlin");
    game::Prefs::Job::SetTo("Munich");
    game::Prefs::Job::SetKm(476);
    game::Prefs::Job::SetReward(4000);
    game::Prefs::SetCurrentCity("Berlin");
    Load();
    StartDriving();
    TrafficSpawner* sp = Spawner();
    ASSERT_NE(sp, nullptr);
    SceneObject* trailer = nullptr;
    for (SceneObject* o : SceneObject::FindGameObjectsWithTag("Trailer"))
        if (!o->IsDestroyed()) trailer = o;
    ASSERT_NE(trailer, nullptr) << "a job's trailer waits in the yard";
    float behind = -1;
    for (size_t i = 0; i < trailer->transform().childCount() && behind < 0; ++i) {
        SceneObject& ch = trailer->transform().GetChild(i)->gameObject();
        if (auto* col = ch.GetComponent<Collider>(); col && !col->isTrigger) behind = -ch.transform().localPosition().z;
    }
    ASSERT_GT(behind, 2.0f) << "the trailer's body lies behind its king-pin";
    Seconds(2);
    TrafficSim* sim = sp->sim();
    // A car on a long plain lane: it is stopped there, the trailer put 24 m ahead of it (its
    // tail some 5 m from the car's nose) and the truck well beyond; then the car drives on.
    int car = -1;
    for (int i = 0; i < sim->capacity() && car < 0; ++i) {
        const TrafficCarState& c = sim->car(i);
        if (!c.active || c.stopped || c.lane < 0) continue;
        const TrafficLaneData& l = sp->graph()->lane(c.lane);
        if (l.junction < 0 && c.s > 10 && l.length - c.s > 120) car = i;
    }
    ASSERT_GE(car, 0);
    sim->car(car).v = 0;
    Vector3 p, f;
    sim->Pose(car, p, f);
    SceneObject* truck = SceneObject::FindWithTag("Player");
    truck->transform().SetPositionAndRotation(p + f * 60.0f + Vector3(0, 0.4f, 0), LookRotation(f));
    truck->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
    const Vector3 pin = p + f * 24.0f;
    trailer->transform().SetPositionAndRotation(pin + Vector3(0, 1.2f, 0), LookRotation(f));
    if (auto* b = trailer->GetComponent<Rigidbody>()) b->SetVelocity(Vector3(0));
    Seconds(8);
    // Its nose is still behind the trailer's body (which reaches `behind` + half its length
    // back from the king-pin, some 13 m).
    sim->Pose(car, p, f);
    const Vector3 tail = trailer->transform().position() - f * (behind + 6.0f);
    EXPECT_LT(glm::dot(p + f * (sim->car(car).length * 0.5f) - tail, f), 0.0f) << "the car ran into the trailer's tail";
    EXPECT_LT(sim->car(car).v, 0.5f);
}

// The connectors that join the highways at the junctions and the city rings cross the
// middle of the road: no median wall stands across one (a truck driving it hit the wall).
TEST_F(TrafficWorld, NoMedianWallStandsAcrossAConnector) {
    Load();
    Frames(2);
    TrafficGraph g;
    g.BuildFromScene(nullptr);
    std::vector<std::string> crossed;
    for (size_t i = 0; i < g.LaneCount(); ++i) {
        const TrafficLaneData& l = g.lane(static_cast<int>(i));
        if (l.junction < 0) continue;
        for (size_t k = 0; k + 1 < l.points.size(); ++k) {
            const Vector3 a = l.points[k] + Vector3(0, 0.5f, 0), b = l.points[k + 1] + Vector3(0, 0.5f, 0);
            const float len = Distance(a, b);
            if (len < 1e-3f) continue;
            for (const RaycastHit& h : Physics::RaycastAll(a, (b - a) / len, len))
                if (h.collider && h.collider->gameObject().name() == "Barrier")
                    crossed.push_back("lane " + std::to_string(i) + " at (" + std::to_string(h.point.x) + ", " +
                                      std::to_string(h.point.z) + ")");
        }
    }
    EXPECT_TRUE(crossed.empty()) << crossed.size() << " crossings, the first " << (crossed.empty() ? "" : crossed.front());
}
