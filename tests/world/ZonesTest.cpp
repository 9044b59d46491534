// Loading zones, city zones and tunnels reacting to the player's truck.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ComponentLists.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/rain/Rain.h"
#include "platform/store/Store.h"
#include "state/Prefs.h"
#include "world/LoadMap.h"
#include "world/SetCity.h"
#include "world/TunnelEnterExit.h"

using namespace platform;
using namespace game;

namespace {
// Calls the trigger handlers of loading zones, city zones and tunnels directly, with no physics
// step, and checks what they switch. SetUp opens an in-memory store and the test content, then
// builds a small map by hand whose object names and nesting stand in for the real scene. Two
// colliders belong to the tagged truck and one to an untagged car, so tests can tell the player
// from other traffic. Job state passes through Prefs, which loading zones consult when the truck
// enters.
class Zones : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
        map = SceneObject::Create("Map");
        // The names matter: a zone called "Highway2Load" switches the section "Highway2", and
        // "BerlinLoad" switches "Berlin" under "Cities".
        highway = SceneObject::Create("Highway2", &map->transform());
        auto* cities = SceneObject::Create("Cities", &map->transform());
        berlin = SceneObject::Create("Berlin", &cities->transform());
        jobs = SceneObject::Create("Jobs", &SceneObject::Create("BerlinRepair", &berlin->transform())->transform());
        // Both sections start off, so one found on later was switched on by its zone.
        highway->SetActive(false);
        berlin->SetActive(false);
        auto* loads = SceneObject::Create("LoadMap", &map->transform());
        berlinLoad = SceneObject::Create("BerlinLoad", &loads->transform())->AddComponent<LoadMap>();
        highwayLoad = SceneObject::Create("Highway2Load", &loads->transform())->AddComponent<LoadMap>();
        auto* truck = SceneObject::Create("Renault");
        truck->SetTag("Player");
        player = truck->AddComponent<BoxCollider>();
        // A second tagged collider on the same truck, for checking that one truck entering with
        // several colliders counts once.
        player2 = SceneObject::Create("Cab", &truck->transform())->AddComponent<BoxCollider>();
        player2->gameObject().SetTag("Player");
        other = SceneObject::Create("Car")->AddComponent<BoxCollider>();
    }
    void TearDown() override {
        // Closed in the reverse of the opening order, while rt, which Content was opened with, is
        // still alive as a member.
        Content::Close();
        Stores::Close();
    }
    Runtime rt;
    // Plain pointers into the scene, filled anew by SetUp for each test; the fixture does not
    // delete them.
    SceneObject *map, *highway, *berlin, *jobs;
    LoadMap *berlinLoad, *highwayLoad;
    BoxCollider *player, *player2, *other;
};
} // namespace

TEST_F(Zones, LoadingZonesSwitchTheirSection) {
    highwayLoad->OnTriggerEnter(*other);
    EXPECT_FALSE(highway->activeSelf()) << "only the player's truck counts";
    highwayLoad->OnTriggerEnter(*player);
    EXPECT_TRUE(highway->activeSelf());
    berlinLoad->OnTriggerEnter(*player);
    EXPECT_TRUE(berlin->activeSelf());
    EXPECT_TRUE(jobs->activeSelf()) << "no job: the job board is there";
    // The truck has to leave before each new entry, because a zone it is already in ignores
    // further entries.
    berlinLoad->OnTriggerExit(*player);
    EXPECT_FALSE(berlin->activeSelf());

    // With a job in progress the city's job board stays hidden; a saved job that cannot be
    // played is no job, and the board is there to take another.
    Prefs::Job::SetJobID(5);
    // A complete job apart from its trailer, for which the test content has no template. Later
    // only the name changes to "Woods", so the trailer alone decides whether the job counts.
    Prefs::Job::SetName("Spaceship");
    Prefs::Job::SetFrom("Berlin");
    Prefs::Job::SetTo("Munich");
    Prefs::Job::SetKm(476);
    Prefs::Job::SetReward(4000);
    berlinLoad->OnTriggerEnter(*player);
    EXPECT_TRUE(jobs->activeSelf()) << "no trailer template: no job";
    berlinLoad->OnTriggerExit(*player);
    Prefs::Job::SetName("Woods");
    berlinLoad->OnTriggerEnter(*player);
    EXPECT_TRUE(berlin->activeSelf());
    EXPECT_FALSE(jobs->activeSelf());

    // A second collider of the same truck does nothing more.
    berlin->SetActive(false);
    berlinLoad->OnTriggerEnter(*player2);
    EXPECT_FALSE(berlin->activeSelf());
    EXPECT_EQ(berlinLoad->SectionName(), "Berlin");
    EXPECT_TRUE(berlinLoad->IsCity());
    EXPECT_FALSE(highwayLoad->IsCity());
}

TEST_F(Zones, CityZoneRecordsTheCurrentCity) {
    // The city recorded is the name of the object the zone sits on, so no other setup is needed.
    auto* zone = SceneObject::Create("Prague")->AddComponent<SetCity>();
    zone->OnTriggerEnter(*player);
    EXPECT_EQ(Prefs::CurrentCity(), "Prague");
    zone->OnTriggerEnter(*other);
    EXPECT_EQ(Prefs::CurrentCity(), "Prague");
    zone->OnTriggerExit(*player);
    EXPECT_EQ(Prefs::CurrentCity(), "") << "between cities there is no current city";
}

// The city table's cities are read by name or by number, wherever the job table is declared.
TEST_F(Zones, CityJobTablesNameTheirCities) {
    // Registers the game's component types, so the type name "SetCity" in the JSON below can be
    // turned into a component.
    app::RegisterGameComponents();
    auto tmpl = Content::BuildTemplate(Json::parse(R"({"name": "Leipzig", "components": [{"type": "SetCity",
        "jobs": [{"City": "Prague", "Km": 212}, {"City": 3, "Km": 519}]}]})"), "test");
    auto* city = tmpl->GetComponent<SetCity>();
    ASSERT_NE(city, nullptr);
    // An assert rather than an expect, since the lines below index both entries.
    ASSERT_EQ(city->jobs.size(), 2u);
    EXPECT_EQ(city->jobs[0].City, Custom::Cities::Prague);
    EXPECT_EQ(city->jobs[1].City, Custom::Cities::Frankfurt);
    EXPECT_EQ(city->jobs[1].Km, 519);
    // Each entry is raw JSON pasted into the document, so the name carries its own quotes. They
    // cover an unknown name, a number past the table, a negative one and a boolean, which must not
    // pass as 1. Each has to stop the build with ContentError rather than fall back to some city.
    for (const char* bad : {R"("Atlantis")", "9", "-1", "true"}) {
        const std::string doc = std::string(R"({"name": "A", "components": [{"type": "SetCity", "jobs": [{"City": )") + bad + "}]}]}";
        EXPECT_THROW(Content::BuildTemplate(Json::parse(doc), "test"), ContentError) << bad;
    }
}

TEST_F(Zones, TunnelsSilenceTheRain) {
    auto* assets = SceneObject::Create("Assets");
    auto* rain = SceneObject::Create("Rain", &assets->transform())->AddComponent<Rain>();
    // A value other than zero, so the test can see it return after the tunnel.
    rain->RainIntensity = 0.8f;
    auto* tunnel = SceneObject::Create("Tunnel")->AddComponent<TunnelEnterExit>();
    tunnel->OnTriggerEnter(*player);
    // The tunnel disables the rain component instead of overwriting its intensity. While disabled
    // the effective value is 0, and on leaving it is 0.8 again without the tunnel having to
    // remember it.
    EXPECT_FALSE(rain->enabled());
    EXPECT_FLOAT_EQ(rain->EffectiveIntensity(), 0);
    tunnel->OnTriggerExit(*player);
    EXPECT_TRUE(rain->enabled());
    EXPECT_FLOAT_EQ(rain->EffectiveIntensity(), 0.8f) << "whether it rains stays the weather's call";
}
