// The real world content against the names the game looks up: every city's zones, yard
// and job table, the map sections and their loading zones, the truck and trailer
// templates, and every resource path the game builds at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cockpit/DriveKeys.h"
#include "condition/Drv_DashboardInputs.h"
#include "garage/Custom.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Projector.h"
#include "platform/render/Renderer.h"
#include "platform/spline/Spline.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"
#include "ShippedWorld.h"
#include "app/ComponentLists.h"
#include "world/LoadMap.h"
#include "world/SetCity.h"
#include "world/TunnelEnterExit.h"

using namespace platform;
using game::Custom;

namespace {

// Loads the shipped world and compares it with the names, paths and components that the game's
// code looks up. Most tests collect paths in a list and have Missing return those not found, so a
// failure prints every absent path at once; At then checks that a found object carries the
// expected component. Scene objects are reached through Root, templates through Resources::Load.
// The lists repeat names that the code holds as strings, so renaming something in the content or
// in the code means changing it here too.
const std::vector<std::string> kTrailers = {"CurtainSide", "Container", "FoodTank",       "CementTank",
                                            "Refrigerated ", "Woods",   "FlatBed",        "CarTransporter",
                                            "OpenTop",     "Gooseneck", "Tipper",         "Overweight"};

// Follows the numbering of the enum from 0 to kCityCount - 1, so a new city joins the checks by
// itself and fails until its content exists.
std::vector<std::string> Cities() {
    std::vector<std::string> out;
    for (int i = 0; i < Custom::kCityCount; ++i) out.push_back(Custom::CityName(static_cast<Custom::Cities>(i)));
    return out;
}

// Paths under a template root or a scene object that a behaviour finds by name; an empty
// list means every one is there.
std::vector<std::string> Missing(const SceneObject& root, const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    for (const auto& p : paths)
        if (!root.transform().Find(p)) missing.push_back(p);
    return missing;
}

// Null means either that the path does not exist or that the object there lacks the component, so
// a caller that goes on to use the result asserts on it first.
template <typename T> T* At(const SceneObject& root, const std::string& path) {
    Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// Gives the tests the loaded world and a way to reach its root objects.
class WorldContent : public shipped_world::ShippedWorld {
protected:
    static SceneObject& Root(const char* name) {
        SceneObject* o = SceneObject::Find(std::string("/") + name);
        EXPECT_NE(o, nullptr) << "no root object " << name;
        static SceneObject none("none");
        return o ? *o : none;
    }
};

} // namespace

// Each city is checked across the three places that must agree on its name: the zones and spawn
// points under Areas, the yard under Map/Cities and the loading zone under Map/LoadMap.
TEST_F(WorldContent, EveryCityHasItsZonesYardAndJobTable) {
    SceneObject& areas = Root("Areas");
    SceneObject& map = Root("Map");
    const auto cities = Cities();
    for (const auto& c : cities) {
        SCOPED_TRACE(c);
        auto* zone = At<game::SetCity>(areas, "Cities/" + c);
        ASSERT_NE(zone, nullptr) << "city zone with its job table";
        auto* zoneBox = At<BoxCollider>(areas, "Cities/" + c);
        ASSERT_NE(zoneBox, nullptr);
        // The zone must let the truck drive through; a solid box of this size would block the
        // city.
        EXPECT_TRUE(zoneBox->isTrigger);
        // Every other city once, with a road distance a job can be paid by.
        std::set<int> dest;
        for (const auto& j : zone->jobs) {
            EXPECT_NE(Custom::CityName(j.City), c);
            EXPECT_GT(j.Km, 50) << Custom::CityName(j.City);
            EXPECT_LT(j.Km, 1500) << Custom::CityName(j.City);
            dest.insert(static_cast<int>(j.City));
        }
        // The two sizes are needed together. Of nine cities, a table with one destination twice
        // and another left out still has eight rows, but only seven distinct cities.
        EXPECT_EQ(dest.size(), cities.size() - 1);
        EXPECT_EQ(zone->jobs.size(), cities.size() - 1);

        auto* deliver = At<BoxCollider>(areas, "DeliverAreas/" + c);
        ASSERT_NE(deliver, nullptr) << "delivery area with a box collider";
        EXPECT_NE(areas.transform().Find("DeliverAreas/" + c + "/ParkPoint"), nullptr);
        // Both points are asserted before use, as their positions are read further down.
        Transform* truck = areas.transform().Find("SpawnPoints/" + c + "/TruckSpawn");
        Transform* trailer = areas.transform().Find("SpawnPoints/" + c + "/TrailerSpawn");
        ASSERT_NE(truck, nullptr);
        ASSERT_NE(trailer, nullptr);
        // A truck standing within 7 m of the trailer's spot is moved to its own spawn
        // point, so the two must be farther apart than that.
        EXPECT_GT(Distance(truck->position(), trailer->position()), 7.0f);
        // The yard lies in the city: its zone contains both spawn points.
        EXPECT_TRUE(zoneBox->bounds().Contains(truck->position()));
        EXPECT_TRUE(zoneBox->bounds().Contains(trailer->position()));
        // The city's name comes twice in the path, for example Cities/Berlin/BerlinRepair/Jobs.
        EXPECT_NE(map.transform().Find("Cities/" + c + "/" + c + "Repair/Jobs"), nullptr) << "job point";
        EXPECT_NE(map.transform().Find("LoadMap/" + c + "Load"), nullptr) << "city loading zone";
    }
    // Distances agree both ways.
    std::map<std::pair<int, int>, int> km;
    // Gathers the distances under the pair of start and destination, so that each road can be
    // looked up from its other end.
    for (const auto& c : cities)
        for (const auto& j : At<game::SetCity>(areas, "Cities/" + c)->jobs)
            km[{static_cast<int>(*Custom::CityFromName(c)), static_cast<int>(j.City)}] = j.Km;
    // Indexing the map with a pair that is absent adds it with 0, so a road listed from one end
    // only is compared with 0 and fails. Adding entries during the loop is allowed, since a
    // std::map keeps its iterators valid.
    for (const auto& [pair, d] : km) EXPECT_EQ(d, (km[{pair.second, pair.first}])) << pair.first << "-" << pair.second;

    auto spawns = SceneObject::FindGameObjectsWithTag("SpawnPoint");
    // Exactly one, because the start-up place is found by this tag and a second one would make it
    // ambiguous.
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]->transform().parent()->gameObject().name(), "Berlin");
}

// Builds one set of the sections that exist and one of the sections that zones refer to, then
// requires the two to be equal.
TEST_F(WorldContent, EverySectionHasOneLoadingZoneAndGrassOutsideTheCities) {
    SceneObject& map = Root("Map");
    Transform* loads = map.transform().Find("LoadMap");
    ASSERT_NE(loads, nullptr);
    std::set<std::string> sections;
    for (size_t i = 0; i < map.transform().childCount(); ++i) {
        const std::string& n = map.transform().GetChild(i)->gameObject().name();
        // These two children are containers and not sections. The cities are added by name after
        // the loop, so they are not asked for grass.
        if (n == "Cities" || n == "LoadMap") continue;
        sections.insert(n);
        EXPECT_NE(map.transform().Find(n + "/Grass"), nullptr) << n;
    }
    for (const auto& c : Cities()) sections.insert(c);
    EXPECT_GE(sections.size(), 9u + 10u) << "nine cities and the highways between them";
    std::set<std::string> zoned;
    for (size_t i = 0; i < loads->childCount(); ++i) {
        SceneObject& z = loads->GetChild(i)->gameObject();
        auto* lm = z.GetComponent<game::LoadMap>();
        // Asserted and not just expected, because the section name is read from it below.
        ASSERT_NE(lm, nullptr) << z.name();
        auto* box = z.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << z.name();
        EXPECT_TRUE(box->isTrigger) << z.name();
        EXPECT_TRUE(sections.count(lm->SectionName())) << z.name() << " names no section";
        // Inserting reports false when the name is already there, which is how a second zone for a
        // section shows up.
        EXPECT_TRUE(zoned.insert(lm->SectionName()).second) << "two zones for " << lm->SectionName();
    }
    // The loop has ruled out unknown names and duplicates; this also finds a section without a
    // zone, which could never be loaded by driving into it.
    EXPECT_EQ(zoned, sections);
}

TEST_F(WorldContent, SceneObjectsTheWorldControllerAndItsHelpersFind) {
    SceneObject& ui = Root("UI");
    // The spellings are the names of the objects themselves, SteeeringWheel with its three e's
    // included. Correcting one only here or only in the content breaks the match.
    const std::vector<std::string> uiPaths = {
        "Transition", "Controls", "Controls/Button", "Controls/Accelerometer", "Controls/SteeeringWheel",
        "Controls/SteeeringWheel/Steering Wheel", "Controls/ManualGear/Down", "Controls/Gear/img", "Controls/Gear/Text",
        "Controls/CC/CC", "Controls/ConnectTrailer", "DashBoard/Fuel/Radial", "DashBoard/Fuel/Message/Image/Text",
        "DashBoard/Fuel/FuelRunOut", "DashBoard/TruckDamage/Radial", "DashBoard/TruckDamage/Message/Image/Text",
        "DashBoard/TruckDamage/Wreck", "DashBoard/Nav/Text/KmLeft", "DashBoard/InCam/KmLeft", "DashBoard/NavPercentage",
        "DashBoard/BottomBg/CurrentJob", "DashBoard/BottomBg/CargoDamage", "DashBoard/BottomBg/Right", "DashBoard/RPM",
        "DashBoard/RPM/RpmNeedle", "DashBoard/Change Camera Button/Text", "DashBoard/Headlights Button",
        "DashBoard/Tow Button", "NavMask/Masked", "Pause", "OtherButtons/Wiper", "OtherButtons/Hazard",
        "OtherButtons/StartEngine", "StartEngine", "OrBitArea", "Warn", "RepairGas/Bg/Text", "RepairGas/Bg/Pay/Text",
        "RepairGas/Bg/Watch/Text", "RescueMenu/Window/Text", "RescueMenu/Window/Yes/Text",
        "RescueMenu/Window/Video/Text", "debug"};
    // Comparing with an empty list, instead of testing for emptiness, makes the failure message
    // name the missing paths.
    EXPECT_EQ(Missing(ui, uiPaths), std::vector<std::string>{});
    for (const char* gauge : {"DashBoard/Fuel/Radial", "DashBoard/TruckDamage/Radial"}) {
        auto* img = At<Image>(ui, gauge);
        ASSERT_NE(img, nullptr) << gauge;
        // The fill amount has an effect only on an image of the filled type; with another type the
        // gauge would stand still without any error.
        EXPECT_EQ(img->type, Image::Type::Filled) << gauge << ": its fill is the live value";
    }
    // The traffic spawner waits under "Truck/Camera" until start-up hands it to the truck.
    EXPECT_EQ(Missing(Root("Truck"), {"Camera", "Arrow", game::Prefs::CurrentTruck() + "/TrafficSpawner"}),
              std::vector<std::string>{});
    // Here too the names stand as the scene has them, Ligtning next to Lightning.
    EXPECT_EQ(Missing(Root("Assets"), {"Sky Dome/Light", "Sky Dome/Lightning/1", "Sky Dome/Lightning/2", "Weather",
                                       "Rain", "Rain/Ligtning"}),
              std::vector<std::string>{});
    // The path check proves only that the object exists; this one asks for the light on it.
    EXPECT_NE(At<Light>(Root("Assets"), "Sky Dome/Light"), nullptr);
    auto tunnels = Root("Areas").transform().Find("Tunnels");
    ASSERT_NE(tunnels, nullptr);
    EXPECT_GE(tunnels->childCount(), 2u) << "both roads over the mountains run through tunnels";
    for (size_t i = 0; i < tunnels->childCount(); ++i)
        EXPECT_NE(tunnels->GetChild(i)->gameObject().GetComponent<game::TunnelEnterExit>(), nullptr);
}

TEST_F(WorldContent, EveryTruckTemplateCarriesEveryPathTheGameUses) {
    // Shared by all trucks, since the same code drives each of them: one path missing from a
    // single template would fail only when the player buys that truck.
    const std::vector<std::string> paths = {
        "Chassis", "Chassis/Body", "Chassis/Head", "Chassis/Head/Upgrade/Top", "Chassis/Upgrade/Middle",
        "Chassis/Upgrade/Bottom", "Chassis/Head/Interior", "Chassis/Head/Interior/Interior",
        "Chassis/Head/Interior/Wheel", "Chassis/Head/Interior/Mirror/Sag", "Chassis/Head/Interior/Canvas/RpmNeedle",
        "Chassis/Head/Interior/Canvas/KmhNeedle", "Chassis/Head/Interior/Wiper", "Chassis/Head/Interior/Wiper/Wiper1",
        "Chassis/Head/Interior/Wiper/Wiper2", "Chassis/Head/Interior/Wiper/Rain", "Chassis/Shadow", "Chassis/Lights",
        "Chassis/Lights/HeadLight", "Chassis/Lights/HeadLight/Projector", "Chassis/Lights/HeadLight/Head",
        "Chassis/Lights/Brake", "Chassis/Lights/Brake/Brake", "Chassis/Lights/Reverse", "Chassis/Lights/IndicatorLeft",
        "Chassis/Lights/IndicatorRight", "Wheel Models", "Wheel Models/FL", "Wheel Models/RL", "Wheel Colliders",
        "COM", "CameraPos/1", "Static", "Static/ConnectPoint", "Static/ConnectCollider", "Sounds/Stick",
        "Sounds/Blinker", "Sounds/Reverse", "Sounds/AirBrake", "Sounds/BrakeOff", "Sounds/Retarder", "Sounds/Horn",
        "All Audio Sources", "All Contact Particles", "PlayerTraffic"};
    for (const char* name : Custom::TruckNames()) {
        SCOPED_TRACE(name);
        // This is the template as stored and not the truck in the scene, so nothing that start-up
        // adds or moves is visible here.
        const SceneObject* t = Resources::Load(std::string("Truck/") + name);
        ASSERT_NE(t, nullptr);
        // Expected and not asserted, so one run also reports what else is wrong with the same
        // truck.
        EXPECT_EQ(Missing(*t, paths), std::vector<std::string>{});
        EXPECT_EQ(t->tag(), "Player");
        EXPECT_NE(t->GetComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(t->GetComponents<Collider>().empty()) << "the zones react to the truck's own colliders";
        EXPECT_NE(At<ConfigurableJoint>(*t, "Chassis/Head"), nullptr) << "cab suspension";
        EXPECT_NE(At<Renderer>(*t, "Chassis/Body"), nullptr);
        EXPECT_NE(At<Renderer>(*t, "Chassis/Head"), nullptr);
        EXPECT_NE(At<Renderer>(*t, "Chassis/Head/Interior/Interior"), nullptr);
        EXPECT_NE(At<Renderer>(*t, "Chassis/Head/Interior/Wheel"), nullptr);
        EXPECT_NE(At<Renderer>(*t, "Chassis/Lights/Brake/Brake"), nullptr);
        EXPECT_NE(At<Renderer>(*t, "Chassis/Lights/HeadLight/Head"), nullptr);
        EXPECT_NE(At<Projector>(*t, "Chassis/Lights/HeadLight/Projector"), nullptr);
        for (const char* s : {"Stick", "Blinker", "Reverse", "AirBrake", "BrakeOff", "Retarder", "Horn"})
            EXPECT_NE(At<AudioSource>(*t, std::string("Sounds/") + s), nullptr) << s;
        // The sensor needs its tag, its box and the trigger flag together: the tag tells it from
        // the truck's other colliders, and as a trigger it notices traffic without pushing it.
        const Transform* sensor = t->transform().Find("PlayerTraffic");
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->gameObject().tag(), "PlayerTraffic");
        auto* sensorBox = sensor->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(sensorBox, nullptr);
        EXPECT_TRUE(sensorBox->isTrigger);
        EXPECT_FALSE(t->transform().Find("Chassis/Head/Interior")->gameObject().activeSelf())
            << "the cab interior shows only in the cab view";
        EXPECT_EQ(t->transform().Find("Static/ConnectPoint")->parent(), t->transform().Find("Static"));
        // The mirrors draw on their own schedule (20 times a second), not every frame.
        for (const char* m : {"Chassis/Head/Interior/Mirror/Sag", "Chassis/Head/Interior/Mirror/Sol"}) {
            auto* cam = At<Camera>(*t, m);
            // The camera is disabled so that the frame does not draw it, and it needs a texture of
            // its own, since without one it would draw to the screen.
            ASSERT_NE(cam, nullptr) << m;
            EXPECT_FALSE(cam->enabled()) << m;
            EXPECT_NE(cam->targetTexture, nullptr) << m;
            // Looked up by its registered name, which is how the content refers to components, so
            // this also fails if the name is no longer registered.
            EXPECT_NE(ComponentRegistry::Get().FindOn(t->transform().Find(m)->gameObject(), "MirrorCamera"), nullptr);
        }
    }
}

// The driving screen: every control the cockpit behaviours look up, in each layout, and
// the keys on the pause panel's controls page and in the README, against the game's own
// key table.
TEST_F(WorldContent, TheDrivingScreenHasEveryControlAndListsEveryKey) {
    SceneObject& ui = Root("UI");
    // Some paths are also in the list for the world controller. The two lists follow different
    // users of the screen, so each is kept complete in itself.
    const std::vector<std::string> paths = {
        "OrBitArea", "StartEngine", "Warn", "Warn/OK", "Paused", "Pause", "OtherButtons/Wiper", "OtherButtons/Hazard",
        "OtherButtons/StartEngine", "DashBoard/RPM/Speed", "DashBoard/RPM/Gear", "DashBoard/RPM/RpmNeedle",
        "DashBoard/InCam/Speed", "DashBoard/InCam/Gear", "DashBoard/InCam/MirrorL/View", "DashBoard/InCam/MirrorR/View",
        "DashBoard/Change Camera Button/Text", "DashBoard/LeftIndicator", "DashBoard/RightIndicator",
        "DashBoard/Fuel/Radial", "DashBoard/Fuel/Message/Image/Text", "DashBoard/Fuel/FuelRunOut",
        "Controls/Gas", "Controls/Brake", "Controls/Air", "Controls/Handbrake", "Controls/CC/CC", "Controls/Gear/img",
        "Controls/Gear/Text", "Controls/ManualGear/Up", "Controls/ManualGear/Down",
        "Controls/SteeeringWheel/Steering Wheel"};
    EXPECT_EQ(Missing(ui, paths), std::vector<std::string>{});
    // Each steering layout has its own indicators and horn, as only the chosen layout is shown.
    for (const char* layout : {"Button", "Accelerometer", "SteeeringWheel"})
        EXPECT_EQ(Missing(ui, {std::string("Controls/") + layout + "/SignalLeft",
                               std::string("Controls/") + layout + "/SignalRight",
                               std::string("Controls/") + layout + "/Horn"}),
                  std::vector<std::string>{})
            << layout;

    std::string panel;
    for (const char* col : {"Paused/Window/Controls/Keys/Keys", "Paused/Window/Controls/Keys/Keys2"}) {
        auto* text = At<Text>(ui, col);
        ASSERT_NE(text, nullptr) << col;
        // The line break keeps the end of the first column from joining the start of the second
        // into a match that is on neither.
        panel += text->text + "\n";
    }
    // The path comes from a definition set by the build. If the file cannot be opened the text
    // stays empty, and the README check below fails for every key.
    std::ifstream readmeFile(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "README.md");
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of reading the file.
    const std::string readme((std::istreambuf_iterator<char>(readmeFile)), std::istreambuf_iterator<char>());
    // Both texts are compared with the bindings the game really uses, so a key changed in the
    // table fails until the panel and the README say the same.
    for (const auto& b : game::DriveKeys::Bindings()) {
        // The panel shows the key in colour, so its text is followed by the closing colour tag,
        // two spaces and the action. The README has the same pair as a table row. Spacing counts
        // in both.
        EXPECT_NE(panel.find(std::string(b.keys) + "</color>  " + b.does), std::string::npos) << b.keys << " " << b.does;
        EXPECT_NE(readme.find(std::string("| ") + b.keys + " | " + b.does + " |"), std::string::npos)
            << "README: " << b.keys << " " << b.does;
    }
}

// The pause panel: every control and text the panel's components find by path, each setting
// control with its key and its change call, and the pause button with its music.
TEST_F(WorldContent, ThePausePanelHasEveryControlItsComponentsFind) {
    SceneObject& ui = Root("UI");
    const std::string w = "Paused/Window/";
    std::vector<std::string> paths = {"Header/Balance", "Footer/Continue", "Footer/Menu", "Tabs/Settings/Image",
                                      "Tabs/Navigation/Image", "Tabs/Controls/Image", "Tabs/Garage/Image",
                                      "Settings/Clock/Time", "Navigation/Panel/Header/Name",
                                      "Navigation/Panel/Profile/Panel/Experience",
                                      "Navigation/Panel/Profile/Panel/Logo/Ring",
                                      "Navigation/Panel/Profile/Panel/Logo/Mask/Logo", "Navigation/Jobs",
                                      "Controls/Sensitivity/Slider", "Controls/Sound/Slider", "Controls/Keys/Keys",
                                      "Garage/Garage/ScrollView/Viewport/Content", "Garage/Garage/SampleTruck/Header/Driving",
                                      "Garage/Garage/Detail/Panel/BuyButton", "Garage/Garage/Detail/Panel/DriveButton",
                                      "Garage/Trailers/ScrollView/Viewport/Content", "Garage/Trailers/SampleTrailer/Price/Owned",
                                      "Garage/Buy/NeedMoney", "Garage/Buy/Sure/Text", "Garage/Buy/Sure/Yes", "Garage/Warn"};
    // The option names are object names. They serve twice, for the path list here and for the
    // check of each toggle below, 19 controls in eight groups.
    const std::map<std::string, std::vector<std::string>> groups = {
        {"Settings/Quality", {"Low", "Medium", "High"}}, {"Settings/Resolution", {"100", "75", "50"}},
        {"Settings/Shadows", {"On", "Off"}},           {"Settings/Grass", {"On", "Off"}},
        {"Settings/Bloom", {"On", "Off"}},             {"Settings/Color", {"On", "Off"}},
        {"Controls/Controllers", {"Button", "Tilt", "Steering"}}, {"Controls/Gear", {"Auto", "Manual"}}};
    for (const auto& [group, names] : groups)
        for (const auto& n : names) paths.push_back(group + "/" + n);
    for (const char* c : {"Name", "Vals/TrucksVal", "Vals/TrailersVal", "Vals/JobsVal", "Vals/MoneyEarnedVal",
                          "Vals/MoneySpentVal", "Vals/DistanceDrivenVal", "Xp", "Lvl"})
        paths.push_back(std::string("Navigation/Company/Content/") + c);
    // The prefix goes on once, after both loops have added their paths; anything added later would
    // lack it. The groups keep their short names, so the toggle loop puts the prefix on itself.
    for (auto& p : paths) p = w + p;
    EXPECT_EQ(Missing(ui, paths), std::vector<std::string>{});
    // The tag is how the balance text is recognised wherever money is shown, so it matters beyond
    // the path.
    EXPECT_EQ(ui.transform().Find("Paused/Window/Header/Balance")->gameObject().tag(), "cash");

    auto& reg = ComponentRegistry::Get();
    for (const auto& [group, names] : groups)
        for (const auto& n : names) {
            Transform* t = ui.transform().Find(w + group + "/" + n);
            // A missing control has already been reported with the paths, so it is passed over
            // here and the others are still checked.
            if (!t) continue;
            auto* toggle = t->gameObject().GetComponent<Toggle>();
            ASSERT_NE(toggle, nullptr) << group << "/" << n;
            // Without a group, switching one option on would leave the others of its setting on as
            // well.
            EXPECT_NE(toggle->group, nullptr) << group << "/" << n;
            // Exactly one call: with none the option would do nothing, and with two the setting
            // would be applied twice.
            EXPECT_EQ(toggle->onValueChanged.persistent.size(), 1u) << group << "/" << n;
            Component* c = reg.FindOn(t->gameObject(), "SettingMenuButtons");
            ASSERT_NE(c, nullptr) << group << "/" << n;
            // An empty key would leave the button tied to no setting, though the component is
            // there.
            EXPECT_NE(ComponentRegistry::ReadField(*c, "Button"), Json("")) << group << "/" << n;
        }
    Transform* pause = ui.transform().Find("Pause");
    ASSERT_NE(pause, nullptr);
    Component* menu = reg.FindOn(pause->gameObject(), "MenuEnable");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ComponentRegistry::ReadField(*menu, "song"), Json("Audio/MenuMusic"));
}

// The rev counters read 0 to 2,500 rpm over 270 degrees, lower left round to lower right:
// the needle sweeps that arc (not the 33 degrees of the bare setting) and the scale's ticks
// stand where it points for their revs, on the dashboard and in every truck's cab.
TEST_F(WorldContent, TheRevCounterNeedlesSweepTheirScales) {
    auto* gauges = SceneObject::Find("UI/DashBoard")->GetComponent<game::Drv_DashboardInputs>();
    ASSERT_NE(gauges, nullptr);
    SceneObject* needle = gauges->RPMNeedle.get();
    ASSERT_NE(needle, nullptr);
    // A car of its own, so the revs stay as set and the player's truck is not disturbed.
    SceneObject* probe = SceneObject::Create("Rev Probe");
    auto* car = probe->AddComponent<Drv_CarControllerV3>();
    // Kept so that the gauges can be given back their own car at the end.
    const Ref<Drv_CarControllerV3> bound = gauges->currentCarController;
    gauges->currentCarController = car;
    // GetValues is called directly, so the needle moves without a frame being run. DeltaAngle
    // brings the angle into the range from -180 to 180; otherwise the far end of the arc would
    // read 225 and not -135.
    auto needleAt = [&](float rpm) {
        car->engineRPM = rpm;
        gauges->GetValues();
        return DeltaAngle(0, needle->transform().localEulerAngles().z);
    };
    // The needle should stand at 135 - 270 * rpm / 2500: 0 gives 135, 1250 gives 0 and 2500 gives
    // -135.
    EXPECT_NEAR(needleAt(0), 135, 0.5) << "0 at the start of the arc, lower left";
    EXPECT_NEAR(needleAt(1250), 0, 0.5) << "straight up half-way";
    EXPECT_NEAR(needleAt(2500), -135, 0.5) << "2,500 at its end, lower right";
    // By the same rule 650 points to 64.8 and 2300 to -113.4, a sweep of 178.2 degrees.
    EXPECT_GT(needleAt(650) - needleAt(2300), 170.0f) << "idle to the limiter reads across most of the dial";
    for (int rpm : {0, 500, 1000, 1500, 2000, 2500}) {
        SCOPED_TRACE(rpm);
        const float at = needleAt(static_cast<float>(rpm));
        // The ticks sit beside the needle under the same parent, so their local angles can be
        // compared directly; 500 should stand at 81.
        Transform* tick = needle->transform().parent()->Find("Tick" + std::to_string(rpm));
        ASSERT_NE(tick, nullptr);
        // Taken as a difference between angles, so 225 and -135 count as the same direction.
        EXPECT_NEAR(DeltaAngle(tick->localEulerAngles().z, at), 0, 0.5);
        for (const char* truck : {"Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania"}) {
            const SceneObject* t = Resources::Load(std::string("Truck/") + truck);
            ASSERT_NE(t, nullptr) << truck;
            // The cab's ticks hang in the truck's template and are compared with the dashboard
            // needle's angle, which holds both dials to one scale.
            Transform* cabTick = t->transform().Find("Chassis/Head/Interior/Canvas/RpmScale/Tick" + std::to_string(rpm));
            ASSERT_NE(cabTick, nullptr) << truck;
            EXPECT_NEAR(DeltaAngle(cabTick->localEulerAngles().z, at), 0, 0.5) << truck;
        }
    }
    // Done before the probe is destroyed, so the gauges never point at a car that is gone.
    gauges->currentCarController = bound;
    DestroyImmediate(probe);
}

TEST_F(WorldContent, EveryTrailerTemplateIsCoupleableAndParkable) {
    const std::vector<std::string> paths = {"Static",         "Static/ConnectPoint", "Chassis",
                                            "Chassis/Body",   "Chassis/Shadow",      "Chassis/Lights/Brake",
                                            "Chassis/Lights/Reverse", "Chassis/Lights/IndicatorLeft",
                                            "Chassis/Lights/IndicatorRight", "Wheel Models", "Wheel Colliders", "COM"};
    for (const auto& name : kTrailers) {
        // Quoted because one of the names, Refrigerated, ends in a space that would otherwise not
        // show in a failure message. The space is part of the resource path.
        SCOPED_TRACE("'" + name + "'");
        const SceneObject* t = Resources::Load("Trailer/" + name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Missing(*t, paths), std::vector<std::string>{});
        EXPECT_EQ(t->tag(), "Trailer");
        EXPECT_NE(t->GetComponent<Rigidbody>(), nullptr);
        // The joint sits on the trailer and not on the truck, so every trailer has to bring its
        // own.
        EXPECT_NE(t->GetComponent<ConfigurableJoint>(), nullptr) << "king-pin joint";
        EXPECT_NE(At<Renderer>(*t, "Chassis/Body"), nullptr);
        // The coupling point is the trailer's origin: coupling puts it on the truck's
        // fifth wheel exactly.
        EXPECT_LT(Magnitude(t->transform().Find("Static/ConnectPoint")->localPosition()), 1e-4f);
        // One side of the coupling trigger lives under "Static".
        bool trigger = false;
        // Passing true includes inactive children, so a trigger that is switched off until needed
        // still counts.
        for (Collider* c : t->transform().Find("Static")->gameObject().GetComponentsInChildren<Collider>(true))
            trigger = trigger || c->isTrigger;
        EXPECT_TRUE(trigger);
        // A parking spot looks for a collider whose parent is the trailer itself.
        bool parkable = false;
        // Only direct children are searched, unlike for the trigger above: a collider one level
        // deeper has another parent and would not be recognised in a parking spot.
        for (size_t i = 0; i < t->transform().childCount(); ++i)
            parkable = parkable || t->transform().GetChild(i)->gameObject().GetComponent<Collider>();
        EXPECT_TRUE(parkable);
    }
}

TEST_F(WorldContent, EveryResourcePathTheGameBuildsExists) {
    // Items of every catalogue row.
    std::vector<std::pair<const char*, const std::vector<Custom::UpgradePos>*>> slots = {
        {"Top", &Custom::TopItemsPos()}, {"Middle", &Custom::MiddleItemsPos()}, {"Bottom", &Custom::BottomItemsPos()}};
    // Each row's item number becomes the last part of the path, for example Truck/Upgrade/Top/1,
    // so a new row in a table needs a template with that number.
    for (auto& [slot, table] : slots)
        for (const auto& row : *table) {
            std::string path = std::string("Truck/Upgrade/") + slot + "/" + std::to_string(row.item);
            EXPECT_NE(Resources::Load(path), nullptr) << path;
        }
    // The roof item lit with the headlights.
    const SceneObject* top1 = Resources::Load("Truck/Upgrade/Top/1");
    ASSERT_NE(top1, nullptr);
    EXPECT_NE(top1->transform().Find("Light"), nullptr);
    // Paint: the colours the game's own data uses, and every truck's factory colour.
    std::set<std::string> colours = {"Red", "Yellow", "Orange", "Green", "Grey", "Blue"};
    // The set drops repeats, so a factory colour that is already listed counts once in the
    // comparison of sizes below.
    for (const char* t : Custom::TruckNames()) colours.insert(Custom::FactoryColor(t));
    for (const auto& c : colours) EXPECT_TRUE(Resources::Exists("Truck/Colors/" + c)) << c;
    // Counts the colours present against those in use: at least three must be left over.
    EXPECT_GE(Resources::List("Truck/Colors").size(), colours.size() + 3) << "extra colours for the editor";

    const SceneObject* tutorial = Resources::Load("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_NE(At<Text>(*tutorial, "Start/Page1/Shadow/Welcome"), nullptr);
    EXPECT_NE(Resources::Load("ParkSpot"), nullptr);

    const SceneObject* nav = Resources::Load("Navigation");
    ASSERT_NE(nav, nullptr);
    // Every city needs a route piece for driving out and another for driving in, named by the city
    // and the direction without a separator, as in BerlinExit and BerlinEnter.
    for (const auto& c : Cities()) {
        for (const char* end : {"Exit", "Enter"}) {
            SCOPED_TRACE(c + end);
            Transform* piece = nav->transform().Find("City/" + c + end);
            ASSERT_NE(piece, nullptr);
            EXPECT_NE(piece->gameObject().GetComponent<Spline>(), nullptr);
            EXPECT_GE(piece->childCount(), 2u) << "a spline needs points";
        }
    }
    // Asserted before the loop, which uses both groups without a further check.
    ASSERT_NE(nav->transform().Find("Roads"), nullptr);
    ASSERT_NE(nav->transform().Find("Junction"), nullptr);
    // The name check inside works both ways: a piece under Junction must carry a "-" and a piece
    // under Roads must not, because the name alone decides whether a piece is counted.
    for (const char* group : {"Roads", "Junction"}) {
        Transform* g = nav->transform().Find(group);
        for (size_t i = 0; i < g->childCount(); ++i) {
            SceneObject& piece = g->GetChild(i)->gameObject();
            // Only connectors may carry a "-": they are drawn but not counted.
            EXPECT_EQ(std::string(group) == "Junction", piece.name().find('-') != std::string::npos) << piece.name();
            EXPECT_NE(piece.GetComponent<Spline>(), nullptr) << piece.name();
        }
    }
}

TEST_F(WorldContent, TheWorldOpensWithTheTruckInBerlinAndOnlyNearbySectionsActive) {
    // Start-up switches every section off; the zones around the truck switch theirs on
    // at the first physics steps.
    rt->Frames(10);
    // Found by tag and not by path, as the truck's own name depends on which one the player
    // drives.
    SceneObject* truck = SceneObject::FindWithTag("Player");
    ASSERT_NE(truck, nullptr);
    SceneObject* spawn = SceneObject::FindWithTag("SpawnPoint");
    ASSERT_NE(spawn, nullptr);
    // A tolerance and not an exact match, since ten frames of physics have already acted on the
    // truck.
    EXPECT_LT(Distance(truck->transform().position(), spawn->transform().position()), 3.0f);
    SceneObject& map = Root("Map");
    EXPECT_TRUE(map.transform().Find("Cities/Berlin")->gameObject().activeSelf());
    // Venice stands for the sections far from the start, which no zone around the truck may have
    // switched on.
    EXPECT_FALSE(map.transform().Find("Cities/Venice")->gameObject().activeSelf());
    EXPECT_EQ(game::Prefs::CurrentCity(), "Berlin");

    // Out on the highway to the north junction: Berlin goes, the highway comes.
    Transform* zone = map.transform().Find("LoadMap/Highway2Load");
    ASSERT_NE(zone, nullptr);
    Vector3 p = zone->position();
    // Takes the ground position of the zone but a height of its own, as the centre of the zone's
    // box need not be at road level.
    truck->transform().SetPosition({p.x, 1.0f, p.z});
    // The sections change when the physics step notices the truck entering one zone and leaving
    // another, so moving it alone is not enough; a few frames must pass.
    rt->Frames(5);
    EXPECT_TRUE(map.transform().Find("Highway2")->gameObject().activeSelf());
    EXPECT_FALSE(map.transform().Find("Cities/Berlin")->gameObject().activeSelf());
    // Out on the highway the truck is in no city zone, and the stored name is then empty and not
    // left at the last city.
    EXPECT_EQ(game::Prefs::CurrentCity(), "");
}
