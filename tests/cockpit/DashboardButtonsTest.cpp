// The cockpit buttons: signals, cruise control, gears, lights, camera.
#include <gtest/gtest.h>

#include "cockpit/DashboardButtons.h"
#include "platform/core/Runtime.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"
#include "app/ComponentLists.h"

using namespace platform;
using game::DashboardButtons;

namespace {
// Builds the smallest scene the dashboard works with: a truck tagged Player with its lamps under
// Chassis/Lights, and a UI tree beside it. The tests never hand the truck or the lamps to the
// dashboard, so it has to find them itself; renaming or moving an object here can break that.
class DashboardKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is kept in memory, so the tests neither read nor change saved data.
        Stores::OpenInMemory();
        app::RegisterGameComponents();
        truck = SceneObject::Create("Renault");
        truck->SetTag("Player");
        car = truck->AddComponent<Drv_CarControllerV3>();
        auto* lights = SceneObject::Create("Lights", &SceneObject::Create("Chassis", &truck->transform())->transform());
        left = SceneObject::Create("IndicatorLeft", &lights->transform());
        right = SceneObject::Create("IndicatorRight", &lights->transform());
        reverse = SceneObject::Create("Reverse", &lights->transform());
        head = SceneObject::Create("HeadLight", &lights->transform());
        brake = SceneObject::Create("Brake", &lights->transform());
        // The lamps start dark, so one found active later was lit by a button.
        for (auto* o : {left, right, reverse, head, brake}) o->SetActive(false);
        auto* ui = SceneObject::Create("UI");
        auto* dashObj = SceneObject::Create("DashBoard", &ui->transform());
        dash = dashObj->AddComponent<DashboardButtons>();
        dash->leftIndicator = SceneObject::Create("L", &dashObj->transform())->AddComponent<Image>();
        // Two nested objects carry the same name; the icon sits on the inner one, at
        // Controls/CC/CC.
        auto* cc = SceneObject::Create("CC", &SceneObject::Create("CC", &SceneObject::Create("Controls", &ui->transform())->transform())->transform());
        ccIcon = cc->AddComponent<Image>();
        // The whole tree stands before the first frame, so whatever the dashboard looks up as it
        // starts is there.
        rt.Frame(1.0 / 60);
    }
    // Runs before the members are destroyed, so the store closes while the scene still exists.
    void TearDown() override { Stores::Close(); }
    Runtime rt;
    // Plain pointers into the scene; the fixture does not delete them.
    SceneObject *truck, *left, *right, *reverse, *head, *brake;
    Drv_CarControllerV3* car;
    DashboardButtons* dash;
    Image* ccIcon;
};
} // namespace

TEST_F(DashboardKeys, SignalsBlinkSwitchOverAndCancelThemselves) {
    dash->OnClick("LeftIndicator");
    EXPECT_EQ(dash->signal, "left");
    EXPECT_TRUE(left->activeSelf()) << "the first blink step runs at once";
    // No frame has run since the first press, so this falls well inside the 4.5 s.
    dash->OnClick("LeftIndicator");
    EXPECT_EQ(dash->signal, "") << "pressed again within 4.5 s: off";
    EXPECT_FALSE(left->activeSelf());

    dash->OnClick("LeftIndicator");
    rt.Frames(60, 1.0 / 60);
    dash->OnClick("RightIndicator");
    EXPECT_EQ(dash->signal, "right");
    EXPECT_EQ(dash->signalTime, 0) << "switching over restarts the count";
    // Still on after 4 s and off by 5 s. With the first step at once, ten steps have nine gaps, so
    // they come about half a second apart.
    rt.Frames(4 * 60, 1.0 / 60);
    EXPECT_EQ(dash->signal, "right");
    rt.Frames(60, 1.0 / 60);
    EXPECT_EQ(dash->signal, "") << "a turn signal ends itself on its tenth step";
    EXPECT_FALSE(right->activeSelf());

    dash->OnClick("HazardLights");
    // 20 s is four times as long as a turn signal was given to end itself.
    rt.Frames(20 * 60, 1.0 / 60);
    EXPECT_EQ(dash->signal, "hazard") << "the hazard lights blink until pressed again";
    EXPECT_TRUE(dash->blinking);
}

TEST_F(DashboardKeys, CruiseControlEngagesAboveSixtyOnly) {
    car->maxspeed = 122;
    // Exactly on the limit, which does not count as above it.
    car->speed = 60;
    dash->OnClick("CC");
    EXPECT_FALSE(car->isCCOn);
    EXPECT_EQ(ccIcon->color, Color::FromBytes(255, 0, 0, 200)) << "at 60 only the warning";
    // 40 frames are two thirds of a second, by which time the red warning has gone back to white.
    rt.Frames(40, 1.0 / 60);
    EXPECT_EQ(ccIcon->color, Color::FromBytes(255, 255, 255, 200));
    car->speed = 61;
    dash->OnClick("CC");
    EXPECT_TRUE(car->isCCOn);
    // The speed to hold is the truck's own at the moment of the press.
    EXPECT_FLOAT_EQ(dash->ccSpeed, 61);
    EXPECT_EQ(ccIcon->color, Color::FromBytes(102, 255, 41, 200));
    dash->OnClick("CC");
    EXPECT_FALSE(car->isCCOn);
    dash->CancelCC(false); // already off, no warning asked: nothing
    EXPECT_FALSE(car->isCCOn);
}

TEST_F(DashboardKeys, GearsAndTheSelector) {
    rt.Frames(2, 1.0 / 60);
    // Gear 0 is first gear. Reverse is not a gear number but direction -1, so the shift below
    // changes direction and leaves the gear at 0.
    car->currentGear = 0;
    car->direction = 1;
    dash->OnClick("GearDown");
    // A shift takes time, so its result is read after 2 s.
    rt.Frames(120, 1.0 / 60);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_EQ(car->direction, -1) << "down from first gear engages reverse";
    EXPECT_TRUE(reverse->activeSelf());
    dash->OnClick("GearDown");
    rt.Frames(120, 1.0 / 60);
    EXPECT_EQ(car->direction, -1) << "down in reverse does nothing";
    // The selector keeps its own state: reverse reached with GearDown does not move it to R.
    EXPECT_FALSE(dash->gearReverse);
    dash->OnClick("Gear");
    EXPECT_TRUE(dash->gearReverse) << "the selector starts at D; its first press goes to R";
    EXPECT_TRUE(car->semiAutomaticGear);
}

TEST_F(DashboardKeys, HeadlightsCycleLowHighOff) {
    dash->OnClick("Headlight");
    EXPECT_TRUE(car->lowBeamHeadLightsOn);
    EXPECT_FALSE(car->highBeamHeadLightsOn);
    EXPECT_TRUE(head->activeSelf());
    // This is the brake lamp object itself, so an active one does not prove that the truck is
    // braking.
    EXPECT_TRUE(brake->activeSelf()) << "the rear lamps glow with the headlights";
    dash->OnClick("Headlight");
    EXPECT_TRUE(car->highBeamHeadLightsOn);
    dash->OnClick("Headlight");
    EXPECT_FALSE(car->lowBeamHeadLightsOn);
    EXPECT_FALSE(head->activeSelf());
    // The lights are off at this point in the cycle, so a press that got through would show as low
    // beam.
    car->canControl = false;
    dash->OnClick("Headlight");
    EXPECT_FALSE(car->lowBeamHeadLightsOn) << "not while the truck cannot be driven";
    dash->OnClick("Nonsense"); // unknown keys do nothing
}

TEST_F(DashboardKeys, StartStopRespectsTheWreckFlag) {
    dash->isWreckOrFuelOut = true;
    dash->OnClick("StartStop");
    // The same 2.5 s as in the second half, where the engine does start, so a start that is merely
    // slow cannot pass for a refused one.
    rt.Frames(150, 1.0 / 60);
    EXPECT_FALSE(car->engineRunning);
    dash->isWreckOrFuelOut = false;
    dash->OnClick("StartStop");
    rt.Frames(150, 1.0 / 60);
    EXPECT_TRUE(car->engineRunning);
}
