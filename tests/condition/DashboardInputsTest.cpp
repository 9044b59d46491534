// The dashboard's instruments: labels, needles, clock, fuel drain, warning and run-out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cockpit/DashboardButtons.h"
#include "condition/Drv_DashboardInputs.h"
#include "platform/core/Runtime.h"
#include "platform/sky/Sky.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"
#include "state/Prefs.h"

using namespace platform;
using game::Drv_DashboardInputs;
using game::Prefs;

namespace {
Text* MakeText(const char* name, Transform* parent) { return SceneObject::Create(name, parent)->AddComponent<Text>(); }

// A dashboard as the world scene lays it out, a truck the game drives (no physics body:
// its speed and engine speed are set by hand), a sky and the package settings.
class Dashboard : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Drv_DashboardInputs::InstallVehicleHook();
        settings = SceneObject::Create("Settings")->AddComponent<Drv_Settings>();
        settings->controllerType = 2; // the test writes the pedals

        sky = SceneObject::Create("Sky Dome")->AddComponent<Sky>();
        sky->progressTime = false;

        auto* ui = SceneObject::Create("UI");
        dashObject = SceneObject::Create("DashBoard", &ui->transform());
        Transform* d = &dashObject->transform();
        auto* fuel = SceneObject::Create("Fuel", d);
        gauge = SceneObject::Create("Radial", &fuel->transform())->AddComponent<Image>();
        message = SceneObject::Create("Message", &fuel->transform());
        messageText = MakeText("Text", &SceneObject::Create("Image", &message->transform())->transform());
        message->SetActive(false);
        runOutButton = SceneObject::Create("FuelRunOut", &fuel->transform());
        runOutButton->SetActive(false);
        rpmNeedle = SceneObject::Create("RPM Needle", d);
        kmhNeedle = SceneObject::Create("KMH Needle", d);

        dash = dashObject->AddComponent<Drv_DashboardInputs>();
        dash->RPMNeedle = rpmNeedle;
        dash->KmhNeedle = kmhNeedle;
        dash->KMHLabel = MakeText("KMH", d);
        dash->KMHLabelInside = MakeText("KMH Inside", d);
        dash->SpeedType = MakeText("SpeedType", d);
        dash->SpeedType->text = "KM/H";
        dash->GearLabel = MakeText("Gear", d);
        dash->GearLabelInside = MakeText("Gear Inside", d);
        dash->Hour = MakeText("Hour", d);
        dash->FuelGuage = gauge;

        truckObject = SceneObject::Create("Renault");
        truckObject->SetTag("Player");
        truck = truckObject->AddComponent<Drv_CarControllerV3>();
    }
    void TearDown() override {
        Drv_CarControllerV3::onPlayerVehicleActivated = nullptr;
        Stores::Close();
    }
    void Drive(float kmh, float rpm, float gas) {
        truck->speed = kmh;
        truck->engineRPM = rpm;
        truck->gasInput = gas;
    }
    void RunSeconds(double s) { rt.Frames(static_cast<int>(s * 60 + 0.5)); }

    Runtime rt;
    Drv_Settings* settings;
    Sky* sky;
    SceneObject *dashObject, *message, *runOutButton, *rpmNeedle, *kmhNeedle, *truckObject;
    Image* gauge;
    Text* messageText;
    Drv_DashboardInputs* dash;
    Drv_CarControllerV3* truck;
};
} // namespace

TEST_F(Dashboard, StartBindsTheTruckAndTheStoredFuel) {
    Prefs::SetFuel(0.6f);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(dash->currentCarController.get(), truck);
    EXPECT_EQ(dash->sky.get(), sky);
    EXPECT_FLOAT_EQ(gauge->fillAmount, 0.6f);
    EXPECT_EQ(dash->kmhStrings[0], "0");
    EXPECT_EQ(dash->kmhStrings[199], "199");
    EXPECT_EQ(dash->kmhStrings[200], "");
    EXPECT_EQ(dash->SpeedType->text, "KM/H");
}

TEST_F(Dashboard, GearLabels) {
    rt.Frame(1.0 / 60);
    struct Case { bool changing; int direction; int gear; const char* shown; };
    const Case cases[] = {
        {false, 1, 0, "D2"},  {false, 1, 1, "D5"},  {false, 1, 2, "D6"}, {false, 1, 3, "D8"},
        {false, 1, 4, "D10"}, {false, 1, 5, "D11"}, {false, 1, 6, "D12"},
        {false, 1, 7, "D0"},  {false, 1, -1, "D0"}, // outside the table
        {true, 1, 3, "N"},    {true, -1, 0, "N"},   // the clutch open with no gear coming: neutral
        {false, -1, 0, "R"},  {false, 0, 2, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        truck->changingGear = c.changing;
        truck->direction = c.direction;
        truck->currentGear = c.gear;
        dash->GetValues();
        EXPECT_EQ(dash->GearLabel->text, c.shown);
    }
    // In the cab the in-cab label changes and the outside one is left alone.
    dash->isInside = true;
    truck->changingGear = false;
    truck->direction = 1;
    truck->currentGear = 6;
    dash->GetValues();
    EXPECT_EQ(dash->GearLabelInside->text, "D12");
    EXPECT_EQ(dash->GearLabel->text, "R");
}

TEST_F(Dashboard, AGearChangeShowsTheGearBeingEngaged) {
    rt.Frame(1.0 / 60);
    auto shown = [&] {
        dash->GetValues();
        return dash->GearLabel->text;
    };
    truck->direction = 1;
    truck->currentGear = 2;
    EXPECT_EQ(shown(), "D6");
    truck->ChangeGear(3);
    ASSERT_TRUE(truck->changingGear);
    EXPECT_EQ(shown(), "D8") << "the gear being engaged, not N";
    rt.Frames(60);
    ASSERT_FALSE(truck->changingGear);
    EXPECT_EQ(shown(), "D8");
    truck->ChangeGear(-1);
    EXPECT_EQ(shown(), "R") << "reverse being engaged";
    rt.Frames(60);
    EXPECT_EQ(shown(), "R");
    truck->ChangeGear(0);
    EXPECT_EQ(shown(), "D2") << "forward again while the direction still reads reverse";
    // A change stopped half-way leaves the clutch open and no gear coming: neutral.
    truck->StopRoutine("ChangingGear");
    EXPECT_EQ(shown(), "N");
}

TEST_F(Dashboard, SpeedLabels) {
    rt.Frame(1.0 / 60);
    struct Case { bool kmh; float speed; const char* shown; };
    const Case cases[] = {
        {true, 0, "0"},        {true, 0.9f, "0"},     {true, 99.99f, "99"}, {true, 199.7f, "199"},
        {true, 200, "200"},    {true, 1234.5f, "1234"},
        {false, 150, "93"},    {false, 100, "62"},    {false, 330, "204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        dash->isKmh = c.kmh;
        truck->speed = c.speed;
        dash->GetValues();
        EXPECT_EQ(dash->KMHLabel->text, c.shown);
    }
    dash->isInside = true;
    dash->isKmh = true;
    truck->speed = 42.5f;
    dash->GetValues();
    EXPECT_EQ(dash->KMHLabelInside->text, "42");
    EXPECT_EQ(dash->KMHLabel->text, "204");
}

TEST_F(Dashboard, MilesSettingShowsMph) {
    settings->units = 1;
    rt.Frame(1.0 / 60);
    EXPECT_EQ(dash->SpeedType->text, "MPH");
    EXPECT_FALSE(dash->isKmh);
    truck->speed = 150;
    dash->GetValues();
    EXPECT_EQ(dash->KMHLabel->text, "93");
}

TEST_F(Dashboard, NeedlesTurnWithRevsAndSpeed) {
    rt.Frame(1.0 / 60);
    rpmNeedle->transform().SetLocalEulerAngles({0, 0, 0});
    Drive(50, 1400, 0);
    dash->GetValues();
    EXPECT_FLOAT_EQ(dash->RPMNeedleRotation, 20);
    EXPECT_NEAR(rpmNeedle->transform().localEulerAngles().z, 80, 1e-3);
    EXPECT_FLOAT_EQ(dash->KMHNeedleRotation, 80);
    EXPECT_NEAR(kmhNeedle->transform().localEulerAngles().z, 56, 1e-3);

    // Without a speedometer the rest still updates.
    dash->KmhNeedle = nullptr;
    Drive(20, 2100, 0);
    dash->GetValues();
    EXPECT_NEAR(rpmNeedle->transform().localEulerAngles().z, 70, 1e-3);
    EXPECT_EQ(dash->KMHLabel->text, "20");
}

TEST_F(Dashboard, EachStepSamplesFourTimesTheConsumption) {
    rt.Frame(1.0 / 60);
    dash->StopRoutine("LateDisplay"); // steps by hand
    Drive(100, 1500, 1);
    rt.Frame(1.0 / 60); // the controller works out its consumption
    const double perStep = 4.0 * (100.0 / 130) * (100.0 / 130) * 1500 * 4.3 / (2769.0 * 1897) / 100;
    dash->GetValues();
    EXPECT_NEAR(dash->totalConsumption, perStep, perStep * 1e-4);
    dash->GetValues();
    EXPECT_NEAR(dash->totalConsumption, 2 * perStep, perStep * 1e-4);

    // A standing truck with the engine revving uses nothing.
    Drive(1, 2300, 1);
    rt.Frame(1.0 / 60);
    dash->GetValues();
    EXPECT_NEAR(dash->totalConsumption, 2 * perStep, perStep * 1e-4);

    // The drain takes the sum off the gauge and starts again.
    gauge->fillAmount = 0.8f;
    dash->GetValues2();
    EXPECT_NEAR(gauge->fillAmount, 0.8 - 2 * perStep, 1e-6);
    EXPECT_EQ(dash->totalConsumption, 0);
}

TEST_F(Dashboard, ClockShowsHoursAndMinutes) {
    rt.Frame(1.0 / 60);
    struct Case { float hour; const char* shown; };
    const Case cases[] = {{12.5f, "12:30"}, {0.99f, "0:59"}, {7, "7:00"}, {23.25f, "23:15"}, {9.1f, "9:06"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        sky->SetHour(c.hour);
        dash->GetValues2();
        EXPECT_EQ(dash->Hour->text, c.shown);
    }
}

TEST_F(Dashboard, LowFuelWarningShowsOnceForTenSeconds) {
    Prefs::SetFuel(0.31f);
    rt.Frame(1.0 / 60);
    dash->StopRoutine("LateDisplay");
    dash->totalConsumption = 0.005f; // 0.305: not yet
    dash->GetValues2();
    EXPECT_FALSE(message->activeSelf());
    EXPECT_FALSE(dash->messageShown);

    dash->totalConsumption = 0.01f;
    dash->GetValues2();
    EXPECT_TRUE(message->activeSelf());
    EXPECT_EQ(messageText->text, "Low fuel!");
    EXPECT_TRUE(dash->messageShown);
    EXPECT_FALSE(runOutButton->activeSelf());
    RunSeconds(9.8);
    EXPECT_TRUE(message->activeSelf());
    RunSeconds(0.4);
    EXPECT_FALSE(message->activeSelf());

    // After a refill the warning stays used up for this scene.
    gauge->fillAmount = 1;
    dash->totalConsumption = 0.9f;
    dash->GetValues2();
    EXPECT_NEAR(gauge->fillAmount, 0.1f, 1e-6);
    EXPECT_FALSE(message->activeSelf());
}

TEST_F(Dashboard, EmptyTankStopsTheEngineAtTheFirstDrain) {
    Prefs::SetFuel(0);
    truck->engineRunning = true;
    truck->fuelInput = 1;
    auto* buttons = dashObject->AddComponent<game::DashboardButtons>();
    rt.Frame(1.0 / 60);
    // The first drain comes at the 71st step: 71 waits of 0.07 s are 4.97 s, and at 60
    // frames a second each wait ends on its fifth frame, which makes it about 5.9 s.
    RunSeconds(4.9);
    EXPECT_TRUE(truck->engineRunning);
    EXPECT_FALSE(runOutButton->activeSelf());
    RunSeconds(1.5);
    EXPECT_FALSE(truck->engineRunning);
    EXPECT_TRUE(runOutButton->activeSelf());
    EXPECT_TRUE(dash->isFuelRunOut);
    EXPECT_TRUE(dash->messageShown);
    EXPECT_FALSE(message->activeSelf()) << "the run-out hides the warning";
    EXPECT_TRUE(buttons->isWreckOrFuelOut) << "the start button stays locked";

    // The road service fills the tank where the truck stands (here for an advertisement).
    buttons->carController = truck;
    buttons->GasService(true, 0);
    EXPECT_FLOAT_EQ(gauge->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(Prefs::Fuel(), 1.0f);
    EXPECT_FALSE(runOutButton->activeSelf());
    EXPECT_FALSE(buttons->isWreckOrFuelOut);
    RunSeconds(1.5);
    EXPECT_TRUE(truck->engineRunning) << "the engine starts again";

    // Run dry a second time: the engine stops again and the service is offered again.
    Prefs::SetFuel(0);
    gauge->fillAmount = 0.005f;
    RunSeconds(6.5);
    EXPECT_FALSE(truck->engineRunning) << "every run-out stops the engine";
    EXPECT_TRUE(runOutButton->activeSelf());
    EXPECT_TRUE(buttons->isWreckOrFuelOut);
}

TEST_F(Dashboard, AnEmptyTankNeverLetsTheEngineStart) {
    Prefs::SetFuel(0);
    auto* buttons = dashObject->AddComponent<game::DashboardButtons>();
    rt.Frame(1.0 / 60);
    buttons->carController = truck;
    // START at the end of the intro (which does not look at the dashboard's lock), the start
    // button, and a start straight on the controller: the engine stays off each time.
    for (const char* press : {"StartEngine", "StartStop", ""}) {
        SCOPED_TRACE(*press ? press : "KillOrStartEngine");
        if (*press) buttons->OnClick(press);
        else truck->KillOrStartEngine(false);
        RunSeconds(2.5);
        EXPECT_FALSE(truck->engineRunning);
        EXPECT_TRUE(runOutButton->activeSelf()) << "the service is offered at once";
    }
    // A start that began with fuel in the tank does not catch once the tank is empty.
    gauge->fillAmount = 0.5f;
    truck->KillOrStartEngine(false);
    gauge->fillAmount = 0;
    RunSeconds(2.5);
    EXPECT_FALSE(truck->engineRunning);
    // Other vehicles do not run on this tank.
    auto* other = SceneObject::Create("Car")->AddComponent<Drv_CarControllerV3>();
    other->KillOrStartEngine(false);
    RunSeconds(2.5);
    EXPECT_TRUE(other->engineRunning);
}

TEST_F(Dashboard, NoDashboardMeansNoDrain) {
    settings->uiType = 2;
    Prefs::SetFuel(0.5f);
    truck->engineRunning = true;
    Drive(100, 1500, 1);
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(dashObject->activeSelf());
    EXPECT_FALSE(dash->enabled());
    RunSeconds(6);
    EXPECT_FLOAT_EQ(gauge->fillAmount, 1.0f) << "the gauge is never set nor drained";
    EXPECT_TRUE(truck->engineRunning);
}

TEST_F(Dashboard, ActivatedPlayerTruckTakesTheGauges) {
    rt.Frame(1.0 / 60);
    auto player = [](const char* name) {
        SceneObject* o = SceneObject::Create(name);
        o->SetTag("Player");
        return o->AddComponent<Drv_CarControllerV3>();
    };
    auto* daf = player("Daf");
    EXPECT_EQ(dash->currentCarController.get(), daf);
    player("Iveco(Clone)");
    EXPECT_EQ(dash->currentCarController.get(), daf) << "copies do not take the gauges";
    auto* car = SceneObject::Create("Car");
    car->SetActive(false);
    car->AddComponent<Drv_CarControllerV3>()->AIController = true;
    car->SetActive(true);
    EXPECT_EQ(dash->currentCarController.get(), daf) << "traffic does not either";
    SceneObject::Create("Van")->AddComponent<Drv_CarControllerV3>();
    EXPECT_EQ(dash->currentCarController.get(), daf) << "nor any other vehicle that is not the player's";

    // A truck taken away leaves the gauges standing rather than reading a gone truck.
    Destroy(&daf->gameObject());
    rt.Frame(1.0 / 60);
    EXPECT_EQ(dash->currentCarController.get(), nullptr);
    dash->GetValues();
    dash->GetValues2();
}

TEST_F(Dashboard, CorruptStoredFuelStartsFull) {
    Prefs::SetFuel(std::nanf(""));
    rt.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(gauge->fillAmount, 1.0f);
}
