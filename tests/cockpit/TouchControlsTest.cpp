// The driving controls: pedal ramps, tilt and wheel steering, cruise-control cancelling,
// brake lamps and sounds, layout switching, and the keyboard pressing the same pedals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "cockpit/DashboardButtons.h"
#include "cockpit/Drv_MobileButtons.h"
#include "cockpit/SteeringWheel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/Drv_UIController.h"
#include "state/Prefs.h"

using namespace platform;
using game::DashboardButtons;
using game::Drv_MobileButtons;
using game::Prefs;
using game::SteeringWheel;

namespace {

SceneObject* Child(SceneObject* parent, const char* name) { return SceneObject::Create(name, &parent->transform()); }
// The "Icon" child is made before any other, so it is child 0 of the control. The layout test
// reads the mirroring through GetChild(0), so a child added ahead of it would break that check.
Drv_UIController* Hold(SceneObject* parent, const char* name) {
    SceneObject* o = Child(parent, name);
    Child(o, "Icon"); // the graphic that is mirrored in the tilt layout
    return o->AddComponent<Drv_UIController>();
}

// A truck with brake lamps and sounds, and "UI/Controls" with the three layouts.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        // With controllerType 1 the touch controls stay in use. A later test sets it to 0 before
        // Start and expects them to disable themselves.
        SceneObject::Create("Settings")->AddComponent<Drv_Settings>()->controllerType = 1;

        truck = SceneObject::Create("Truck");
        truck->SetTag("Player");
        car = truck->AddComponent<Drv_CarControllerV3>();
        SceneObject* lights = Child(Child(truck, "Chassis"), "Lights");
        brakeLight = Child(lights, "Brake");
        // The lamp starts dark, so a test that finds it active knows that braking switched it on.
        brakeLight->SetActive(false);
        // The fixture keeps a second reference to the material the lamp renderer uses, so the
        // tests can read colour changes straight from it.
        glass = std::make_shared<Material>();
        glass->SetColor(Color(0.7f, 0.1f, 0.1f, 0.35f));
        Child(brakeLight, "Brake")->AddComponent<MeshRenderer>()->sharedMaterials = {glass};
        SceneObject* sounds = Child(truck, "Sounds");
        for (const char* s : {"AirBrake", "BrakeOff", "Retarder", "Horn"}) Child(sounds, s)->AddComponent<AudioSource>();

        SceneObject* ui = SceneObject::Create("UI");
        dash = Child(ui, "DashBoard")->AddComponent<DashboardButtons>();
        controls = Child(ui, "Controls");
        ccIcon = Child(Child(controls, "CC"), "CC")->AddComponent<Image>();
        buttonsLayout = Child(controls, "Button");
        tiltLayout = Child(controls, "Accelerometer");
        wheelLayout = Child(controls, "SteeeringWheel");
        // Each layout gets its own signals and horn under the same names. Switching layouts must
        // therefore re-point the dashboard and the horn button, and the layout test compares these
        // exact objects.
        for (SceneObject* layout : {buttonsLayout, tiltLayout, wheelLayout}) {
            Child(layout, "SignalLeft")->AddComponent<Image>();
            Child(layout, "SignalRight")->AddComponent<Image>();
            Hold(layout, "Horn");
        }
        SceneObject* wheelGraphic = Child(wheelLayout, "Steering Wheel");
        wheelGraphic->AddComponent<RectTransform>();
        auto* img = wheelGraphic->AddComponent<Image>();
        wheel = wheelGraphic->AddComponent<SteeringWheel>();
        wheel->UI_Element = img;
        Child(Child(controls, "ManualGear"), "Down")->AddComponent<RectTransform>();

        // The component is added switched off so the scene is complete when it starts.
        SceneObject* mb = Child(controls, "Buttons");
        mb->SetActive(false);
        buttons = mb->AddComponent<Drv_MobileButtons>();
        buttons->gasButton = Hold(mb, "Gas");
        buttons->brakeButton = Hold(mb, "Brake");
        buttons->airButton = Hold(mb, "Retarder");
        buttons->leftButton = Hold(mb, "Left");
        buttons->rightButton = Hold(mb, "Right");
        buttons->steeringWheel = wheel;
        // These positions are inputs to the layout test. In the tilt layout the brake takes the
        // left button's x and the retarder goes to -400 - 17.7 = -417.7, while the buttons layout
        // must put the brake back at exactly (300, 50, 0).
        buttons->brakeButton->transform().SetLocalPosition(Vector3(300, 50, 0));
        buttons->leftButton->transform().SetLocalPosition(Vector3(-400, 50, 0));
        buttons->airButton->transform().SetLocalPosition(Vector3(200, 50, 0));
    }
    // Runs before the fixture's members are destroyed, so the stores close while the runtime still
    // exists.
    void TearDown() override {
        Stores::Close();
    }
    // Activating the object is what starts the component. Tests that need other stored preferences
    // or settings must write them before this call.
    void Start() { buttons->gameObject().SetActive(true); }
    // One frame with these presses at a physics step of 0.02 s.
    void Step(const Drv_MobileButtons::Presses& p, int frames = 1) {
        // The two times are separate on purpose: pedals and steer buttons ramp by the 0.02 s
        // physics step, while the tilt smoothing uses the 1/60 s frame time. Calling Step directly
        // also leaves out the rest of the runtime's frame.
        for (int i = 0; i < frames; ++i) buttons->Step(p, 0.02f, 1.0f / 60);
    }

    // Cruise control on, as the dashboard switches it on.
    void Cruise(float speed, float throttle) {
        car->isCCOn = true;
        car->speed = speed;
        buttons->ccInput = throttle;
        // A cancel leaves the icon tinted, so it is set back to white here. Otherwise Flashed()
        // would still report the previous cancel when a test switches cruise on a second time.
        ccIcon->color = Color::White();
    }
    bool Flashed() const { return ccIcon->color.g == 0.0f; } // the warning tint

    // Declared first, so it is constructed before the other members and destroyed after them,
    // including the shared material. It also exists before SetUp creates the first scene object.
    Runtime rt;
    DashboardButtons* dash;
    Image* ccIcon;
    SceneObject *truck, *brakeLight, *controls, *buttonsLayout, *tiltLayout, *wheelLayout;
    Drv_CarControllerV3* car;
    std::shared_ptr<Material> glass;
    SteeringWheel* wheel;
    Drv_MobileButtons* buttons;
};

// Gas rises at 0.75 a second and the brake at 1, so one 0.02 s step gives 0.015 and 0.02. Both
// fall at 1.5 a second, or 0.03 a step: after ten steps and one released, gas is 0.15 - 0.03 =
// 0.12 and the brake 0.2 - 0.03 = 0.17.
TEST_F(Controls, PedalsRampAtTheirRatesAndFallAtGravity) {
    Start();
    Drv_MobileButtons::Presses both;
    both.gas = 1;
    both.brake = 1;
    Step(both);
    EXPECT_NEAR(buttons->gasInput, 0.015f, 1e-6);
    EXPECT_NEAR(buttons->brakeInput, 0.02f, 1e-6);
    Step(both, 9);
    EXPECT_NEAR(buttons->gasInput, 0.15f, 1e-5);
    EXPECT_NEAR(buttons->brakeInput, 0.2f, 1e-5);
    Step({});
    EXPECT_NEAR(buttons->gasInput, 0.12f, 1e-5);
    EXPECT_NEAR(buttons->brakeInput, 0.17f, 1e-5);
    // A hundred steps of 0.03 would take off 3.0, far more than the pedals hold, so the exact
    // zeros show that the fall stops at the bottom. The 200 steps below test the upper stop in the
    // same way.
    Step({}, 100);
    EXPECT_EQ(buttons->gasInput, 0.0f);
    EXPECT_EQ(buttons->brakeInput, 0.0f);
    Step(both, 200);
    EXPECT_EQ(buttons->gasInput, 1.0f);
    EXPECT_EQ(buttons->brakeInput, 1.0f);
    EXPECT_EQ(car->gasInput, 1.0f);
    EXPECT_EQ(car->brakeInput, 1.0f);
}

TEST_F(Controls, ATriggerPressedPartWayRampsThePedalToItsDepth) {
    Start();
    Drv_MobileButtons::Presses half;
    half.gas = 0.5f;
    // At 0.015 a step the pedal needs 34 steps to reach 0.5. The spare steps show that it stops at
    // the trigger's depth instead of running on to 1.
    Step(half, 100);
    EXPECT_FLOAT_EQ(buttons->gasInput, 0.5f);
    half.gas = 0.2f;
    Step(half);
    EXPECT_NEAR(buttons->gasInput, 0.47f, 1e-5); // falls at gravity toward the new depth
    Step(half, 100);
    EXPECT_FLOAT_EQ(buttons->gasInput, 0.2f);
}

TEST_F(Controls, SteerButtonsRampBySensitivity) {
    Start();
    buttons->ChangeController(Drv_MobileButtons::Buttons);
    // The rise rate is 0.455 + 0.5 × sensitivity: 0.5 gives 0.705 and -0.51 gives 0.2. Release is
    // faster by 0.4, so at sensitivity 0 a step adds 0.0091 and takes off 0.0171.
    struct Case { float sensitivity, rise; } cases[] = {{0, 0.455f}, {0.5f, 0.705f}, {-0.51f, 0.2f}};
    for (const Case& c : cases) {
        buttons->sensitivity = c.sensitivity;
        buttons->leftInput = buttons->rightInput = 0;
        Drv_MobileButtons::Presses right;
        right.right = true;
        Step(right);
        EXPECT_NEAR(buttons->rightInput, c.rise * 0.02f, 1e-6) << c.sensitivity;
        // Eleven steps in all leave even the slowest case at 11 × 0.2 × 0.02 = 0.044, more than
        // the 0.012 that one release step removes. The stop at zero therefore cannot hide a wrong
        // fall rate.
        Step(right, 10);
        const float held = buttons->rightInput;
        Step({});
        EXPECT_NEAR(buttons->rightInput, held - (c.rise + 0.4f) * 0.02f, 1e-6) << c.sensitivity;
        EXPECT_NEAR(car->steerInput, buttons->rightInput, 1e-6);
    }
}

// Keys and the stick are all or nothing: they get full lock at a standstill and, at speed,
// only what makes a firm curve (held at 70 km/h unlimited they rolled the truck). The
// on-screen wheel and buttons are steered one to one.
TEST_F(Controls, KeysAndTheStickSteerLessTheFasterTheTruckGoes) {
    Start();
    // The lambda runs at once and leaves the truck's speed at 70, so the speed has to be set again
    // before the walking-pace check. The limit is asked from the controller, and the range checks
    // below keep it plausible without fixing its exact value.
    const float limitAt70 = [&] {
        car->speed = 70;
        return car->KeySteerLimit();
    }();
    EXPECT_GT(limitAt70, 0.05f);
    EXPECT_LT(limitAt70, 0.2f);
    car->speed = 10;
    EXPECT_EQ(car->KeySteerLimit(), 1.0f) << "full lock at walking pace";

    for (int layout : {Drv_MobileButtons::Buttons, Drv_MobileButtons::Tilt, Drv_MobileButtons::Wheel}) {
        SCOPED_TRACE(layout);
        buttons->ChangeController(layout);
        Drv_MobileButtons::Presses key;
        key.keyRight = true;
        // At 70 km/h the keys rise at 0.825 of the standstill rate, about 0.0075 a step instead of
        // 0.0091. The rate and the final limit are checked separately, since either could be wrong
        // on its own.
        struct Case { float kmh, limit, riseRate; } cases[] = {{0, 1, 0.455f}, {70, limitAt70, 0.455f * 0.825f}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kmh);
            car->speed = c.kmh;
            buttons->keyRightInput = 0;
            Step(key);
            EXPECT_NEAR(buttons->keyRightInput, c.riseRate * 0.02f, 1e-6) << "the rate eases with speed";
            Step(key, 300);
            EXPECT_NEAR(car->steerInput, c.limit, 1e-5);
            EXPECT_EQ(buttons->rightInput, 0.0f) << "the on-screen button is not pressed by the key";
            // Lets the key's steering run back to zero, so that neither the next speed nor the
            // stick check starts with some lock left over.
            Step({}, 300);
        }
        Drv_MobileButtons::Presses stick;
        // Left is negative. The stick must stop at the same limit as the keys, with the sign
        // reversed, and return to the middle when let go.
        stick.stickSteer = -1;
        car->speed = 70;
        Step(stick, 30);
        EXPECT_NEAR(car->steerInput, -limitAt70, 1e-5);
        Step({}, 30);
        EXPECT_NEAR(car->steerInput, 0, 1e-6);
    }

    // The on-screen wheel turned to its stop steers full lock at any speed.
    buttons->ChangeController(Drv_MobileButtons::Wheel);
    // The angle is set directly instead of by dragging. The steering is the angle divided by the
    // maximum, so the full angle must give exactly 1.
    wheel->wheelAngle = wheel->maximumSteeringAngle;
    car->speed = 70;
    Step({});
    EXPECT_FLOAT_EQ(car->steerInput, 1.0f);
    wheel->wheelAngle = 0;
    buttons->ChangeController(Drv_MobileButtons::Buttons);
    Drv_MobileButtons::Presses button;
    button.right = true;
    // The speed is still 70 here, so reaching full lock shows that the key limit does not apply to
    // the on-screen button.
    Step(button, 300);
    EXPECT_FLOAT_EQ(car->steerInput, 1.0f) << "the on-screen buttons as they always were";
}

TEST_F(Controls, TiltTargetHasADeadZoneAndSteeringIsClamped) {
    EXPECT_EQ(Drv_MobileButtons::TiltTarget(0.01f, 0), 0.0f);
    EXPECT_EQ(Drv_MobileButtons::TiltTarget(-0.019f, 2), 0.0f);
    // With a second argument of 0 the target is 6.53 times the tilt, so 0.5 gives 3.265. It may go
    // well beyond full lock, because the clamp to 1 comes later, on the smoothed input.
    EXPECT_NEAR(Drv_MobileButtons::TiltTarget(0.5f, 0), 3.265f, 1e-5);
    EXPECT_NEAR(Drv_MobileButtons::TiltTarget(-0.5f, 0), -3.265f, 1e-5);

    Start();
    buttons->ChangeController(Drv_MobileButtons::Tilt);
    Drv_MobileButtons::Presses tilt;
    tilt.tiltX = 0.5f;
    Step(tilt);
    EXPECT_NEAR(buttons->gyroInput, 3.265f * 0.1f, 1e-4); // lerp by frame time × 6
    // Each frame covers a tenth of the remaining way to 3.265: 0.33, 0.62, 0.88, then past 1 on
    // the fourth. The rest of the 30 frames show that the input holds at 1 and does not follow the
    // target further.
    Step(tilt, 30);
    EXPECT_EQ(buttons->gyroInput, 1.0f);
    EXPECT_EQ(car->steerInput, 1.0f);
    // Switching layouts drops the tilt.
    buttons->ChangeController(Drv_MobileButtons::Buttons);
    EXPECT_EQ(buttons->gyroInput, 0.0f);
}

TEST_F(Controls, CruiseControlCancelsBelow40OrOnGas) {
    Start();
    Cruise(45, 0.6f);
    Step({});
    EXPECT_TRUE(car->isCCOn);
    EXPECT_FLOAT_EQ(car->gasInput, 0.6f); // cruise control's throttle, not the pedal
    car->speed = 39;
    Step({});
    EXPECT_FALSE(car->isCCOn);
    EXPECT_TRUE(Flashed());

    // At 100 the speed rule cannot be what cancels, so this part isolates the gas pedal.
    Cruise(100, 0.6f);
    Drv_MobileButtons::Presses gas;
    gas.gas = 1;
    Step(gas);
    EXPECT_FALSE(car->isCCOn);
    EXPECT_TRUE(Flashed());
}

TEST_F(Controls, BrakingCancelsCruiseOnlyWithTheLowBeamOff) {
    Start();
    // The same one-step press is made twice with the headlight flag as the difference. With the
    // low beam on, both cruise and the lamp are left alone; with it off, cruise ends and the lamp
    // lights.
    Cruise(80, 0.5f);
    car->lowBeamHeadLightsOn = true;
    Drv_MobileButtons::Presses brake;
    brake.brake = 1;
    Step(brake);
    EXPECT_TRUE(car->isCCOn);
    EXPECT_FALSE(brakeLight->activeSelf());

    // Brings the pedal back to zero, so that the second press starts from the same state as the
    // first.
    Step({}, 100);
    car->lowBeamHeadLightsOn = false;
    Step(brake);
    EXPECT_FALSE(car->isCCOn);
    EXPECT_TRUE(brakeLight->activeSelf());
}

TEST_F(Controls, RetarderHoldsTheBrakeAtATenth) {
    Start();
    Drv_MobileButtons::Presses p;
    p.retarder = true;
    // Sixty steps are enough for a pressed pedal to reach 1, yet the truck must get 0.1 in both
    // cases. The retarder's value replaces the pedal's and is not added to it or compared with it.
    for (float pedal : {0.0f, 1.0f}) {
        p.brake = pedal;
        Step(p, 60);
        EXPECT_FLOAT_EQ(car->brakeInput, 0.1f) << pedal;
    }
    EXPECT_TRUE(buttons->isRetarderPlaying);
    EXPECT_EQ(glass->color().r, 1.0f);
    Step({});
    EXPECT_FALSE(buttons->isRetarderPlaying);
    EXPECT_FLOAT_EQ(glass->color().r, 0.7f);
    // The lamp does not return to the colour it was given in SetUp: red goes back to 0.7, but
    // alpha settles at 0.4 and not at the initial 0.35.
    EXPECT_FLOAT_EQ(glass->color().a, 0.4f);
}

TEST_F(Controls, BrakeLampLifecycleAndAirBrakeReleaseSound) {
    Start();
    Drv_MobileButtons::Presses brake;
    brake.brake = 1;
    Step(brake, 60); // 1.2 s: the pedal reaches 1 at 50 frames
    EXPECT_TRUE(buttons->isBrakeSetOn);
    EXPECT_TRUE(brakeLight->activeSelf());
    EXPECT_GT(glass->color().r, 0.99f);
    EXPECT_GT(glass->color().a, 0.99f);
    // Released: the lamp dims and goes out once the pedal is back at 0.
    Step({}, 5);
    EXPECT_TRUE(brakeLight->activeSelf());
    EXPECT_LT(glass->color().r, 0.99f);
    // With the five steps above, 45 releases of 0.03 come to 1.35. The pedal needs 34 of them to
    // fall from 1, so it is certain to be at zero here.
    Step({}, 40);
    EXPECT_FALSE(buttons->isBrakeSetOn);
    EXPECT_TRUE(buttons->isBrakeSetOff);
    EXPECT_FALSE(brakeLight->activeSelf());

    // The first gas after braking sounds the air release, once.
    Drv_MobileButtons::Presses gas;
    gas.gas = 1;
    Step(gas);
    EXPECT_TRUE(buttons->isAirPlaying);
    EXPECT_TRUE(buttons->playBrakeOff);
    // Letting go of the gas clears the playing flag, and playAirBrake is already used up, which is
    // why the next press of the gas stays silent.
    Step({});
    EXPECT_FALSE(buttons->isAirPlaying);
    EXPECT_FALSE(buttons->playAirBrake);
    Step(gas);
    EXPECT_FALSE(buttons->isAirPlaying); // not armed again until the next braking
    // The armed brake-release sound goes with the next full release of the brake.
    Step({}, 5);
    // Three steps bring the brake only to 0.06, and ten released ones take it fully back to zero.
    // A light touch is thus enough to use up the armed sound.
    Step(brake, 3);
    Step({}, 10);
    EXPECT_FALSE(buttons->playBrakeOff);
}

TEST_F(Controls, NothingReachesTheTruckWhileItIsNotControllable) {
    Start();
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the braced list needs one type for both.
    for (auto setup : {+[](Drv_CarControllerV3& c) { c.canControl = false; },
                       +[](Drv_CarControllerV3& c) { c.AIController = true; }}) {
        car->canControl = true;
        car->AIController = false;
        // The 0.25 is a marker that no pedal code would produce here. The on-screen pedal climbs
        // to 0.15 in ten steps, so any write to the truck would change the marker.
        car->gasInput = 0.25f;
        buttons->gasInput = 0;
        setup(*car);
        Drv_MobileButtons::Presses gas;
        gas.gas = 1;
        Step(gas, 10);
        EXPECT_GT(buttons->gasInput, 0.1f); // the pedal still moves
        EXPECT_EQ(car->gasInput, 0.25f);
    }
}

TEST_F(Controls, LayoutsShowTheirObjectsAndPointTheHornAndSignals) {
    Start();
    // Nothing was stored before Start, so this reads the default. Later switches are expected to
    // write the preference as well as the package settings.
    EXPECT_EQ(Prefs::Controller(), 2); // the default is the wheel
    EXPECT_TRUE(wheelLayout->activeSelf());
    EXPECT_FALSE(buttonsLayout->activeSelf());
    EXPECT_EQ(buttons->hornButton.get(), wheelLayout->transform().Find("Horn")->gameObject().GetComponent<Drv_UIController>());

    buttons->ChangeController(Drv_MobileButtons::Tilt);
    EXPECT_EQ(Prefs::Controller(), 1);
    EXPECT_TRUE(Drv_Settings::Instance()->useAccelerometerForSteering);
    EXPECT_FALSE(Drv_Settings::Instance()->useSteeringWheelForSteering);
    EXPECT_TRUE(tiltLayout->activeSelf());
    EXPECT_FALSE(wheelLayout->activeSelf());
    EXPECT_EQ(dash->leftIndicatorButton, tiltLayout->transform().Find("SignalLeft")->gameObject().GetComponent<Image>());
    // World x is compared here, as the brake must land on the steer-left button. The retarder
    // below is compared in local units, because its offset of 17.7 is a local one.
    EXPECT_FLOAT_EQ(buttons->brakeButton->transform().position().x, buttons->leftButton->transform().position().x);
    EXPECT_EQ(buttons->brakeButton->transform().GetChild(0)->localScale().x, -1.0f);
    EXPECT_FLOAT_EQ(buttons->airButton->transform().localPosition().x, -400 - 17.7f);
    auto* down = controls->transform().Find("ManualGear/Down")->gameObject().GetComponent<RectTransform>();
    EXPECT_EQ(down->sizeDelta, Vector2(148, 85));

    buttons->ChangeController(Drv_MobileButtons::Buttons);
    EXPECT_TRUE(buttonsLayout->activeSelf());
    EXPECT_FALSE(tiltLayout->activeSelf());
    EXPECT_FALSE(Drv_Settings::Instance()->useAccelerometerForSteering);
    EXPECT_EQ(buttons->brakeButton->transform().localPosition(), Vector3(300, 50, 0));
    EXPECT_EQ(buttons->brakeButton->transform().GetChild(0)->localScale().x, 1.0f);
    EXPECT_EQ(down->sizeDelta, Vector2(160, 85));
    EXPECT_EQ(dash->leftIndicatorButton, buttonsLayout->transform().Find("SignalLeft")->gameObject().GetComponent<Image>());

    // Only the active layout's steering moves.
    buttons->steeringWheelInput = 0;
    // Half of the 270 degree maximum, so it must read as 0.5 once the wheel layout is active.
    // Until then the input has to stay at the 0 written above.
    wheel->wheelAngle = 135;
    wheel->wheelBeingHeld = true;
    Step({});
    EXPECT_EQ(buttons->steeringWheelInput, 0.0f);
    buttons->ChangeController(Drv_MobileButtons::Wheel);
    Step({});
    EXPECT_NEAR(buttons->steeringWheelInput, 0.5f, 1e-6);
    EXPECT_NEAR(car->steerInput, 0.5f, 1e-6);
}

TEST_F(Controls, BadStoredLayoutAndSensitivityFallBackWithoutBeingWritten) {
    // Both values must be stored before Start, which reads them. The layout falls back to the
    // wheel while the stored 7 stays as it was, and NaN counts as sensitivity 0, which gives the
    // 270 degree maximum.
    Prefs::SetController(7);
    Prefs::SetSensitivity(std::numeric_limits<float>::quiet_NaN());
    LogCapture log;
    Start();
    EXPECT_EQ(log.Count("stored control layout 7"), 1) << log.Text();
    EXPECT_EQ(buttons->controllerType, Drv_MobileButtons::Wheel);
    EXPECT_TRUE(wheelLayout->activeSelf());
    EXPECT_EQ(Prefs::Controller(), 7);
    EXPECT_EQ(buttons->sensitivity, 0.0f);
    EXPECT_EQ(wheel->maximumSteeringAngle, 270.0f);
}

TEST_F(Controls, OtherControllerTypesHideTheTouchControls) {
    // Has to be set before Start, since the component decides at start whether the touch controls
    // are in use. Semi-automatic gears are switched on first to show that they get cleared.
    Drv_Settings::Instance()->controllerType = 0;
    car->semiAutomaticGear = true;
    Start();
    EXPECT_FALSE(buttons->enabled());
    EXPECT_FALSE(buttons->gasButton->gameObject().activeSelf());
    EXPECT_FALSE(wheelLayout->activeSelf());
    EXPECT_FALSE(car->semiAutomaticGear);
}

TEST_F(Controls, KeyboardPressesTheSamePedalsAndCancelsCruise) {
    auto* input = new InputSystem();
    // The runtime takes ownership, and the raw pointer stays usable for injecting keys as long as
    // the runtime lives.
    rt.AddSystem(std::unique_ptr<InputSystem>(input));
    Start();
    buttons->ChangeController(Drv_MobileButtons::Wheel);
    Cruise(90, 0.5f);
    input->InjectKey(KeyCode::W, true);
    input->InjectKey(KeyCode::D, true);
    // A whole runtime frame is run here instead of Step, so the key presses travel the real input
    // path. The pedal still moves by the fixed step, not by the 1/60 s frame.
    rt.Frame(1.0 / 60);
    EXPECT_NEAR(buttons->gasInput, 0.75f * Time::fixedDeltaTime(), 1e-6);
    EXPECT_FALSE(car->isCCOn);
    EXPECT_GT(car->steerInput, 0.0f); // the keys steer in the wheel layout too
    input->InjectKey(KeyCode::W, false);
    input->InjectKey(KeyCode::D, false);
    input->InjectKey(KeyCode::DownArrow, true);
    rt.Frame(1.0 / 60);
    EXPECT_GT(buttons->brakeInput, 0.0f);
    EXPECT_EQ(buttons->keyRightInput, 0.0f);
}

// ---------------------------------------------------------------- the wheel

class Wheel : public ::testing::Test {
protected:
    void SetUp() override { Stores::OpenInMemory(); }
    void TearDown() override { Stores::Close(); }
    // Builds a wheel without a canvas, with its centre and scale set by hand, so the drag tests
    // can use plain coordinates around (100, 100). The base angle must be set before SetChanges,
    // which derives the maximum from it, and a test must store its sensitivity before calling
    // this.
    SteeringWheel* Make() {
        SceneObject* o = SceneObject::Create("Steering Wheel");
        o->AddComponent<RectTransform>();
        o->AddComponent<Image>();
        auto* w = o->AddComponent<SteeringWheel>();
        w->UI_Element = o->GetComponent<Image>();
        w->orgMaxAngle = 270;
        w->SetChanges();
        w->screenSize = 1;
        w->centerPoint = Vector2(100, 100);
        return w;
    }
    Runtime rt;
};

TEST_F(Wheel, SensitivityScalesTheMaximumAngle) {
    // Above zero the maximum shrinks by 200 degrees per unit, so 0.5 gives 270 - 100 = 170. Below
    // zero it grows by 300 per unit, so -0.5 gives 270 + 150 = 420.
    struct Case { float sensitivity, maximum; } cases[] = {{0, 270}, {0.5f, 170}, {-0.5f, 420}, {1, 70}};
    for (const Case& c : cases) {
        Prefs::SetSensitivity(c.sensitivity);
        EXPECT_FLOAT_EQ(Make()->maximumSteeringAngle, c.maximum) << c.sensitivity;
    }
}

TEST_F(Wheel, DragsTurnTheWheelAndAreClamped) {
    SteeringWheel* w = Make();
    w->PressEvent(Vector2(100, 200)); // straight up
    EXPECT_TRUE(w->wheelBeingHeld);
    EXPECT_FLOAT_EQ(w->wheelPrevAngle, 0);
    w->DragEvent(Vector2(200, 100)); // a quarter turn to the right
    EXPECT_NEAR(w->GetAngle(), 90, 1e-3);
    EXPECT_NEAR(w->GetClampedValue(), 90.0f / 270, 1e-5);
    w->DragEvent(Vector2(101, 0));   // nearly half a turn
    w->DragEvent(Vector2(0, 100));   // left side: the angle from up shrinks, the wheel turns on
    // The point (101, 0) lies 179.4271 degrees from up, which adds 89.4271 to the first 90. Going
    // on to the left side brings the angle from up back to 90, and that change of 89.4271 is added
    // again, for about 268.85 in total.
    EXPECT_NEAR(w->GetAngle(), 90 + 2 * 89.4271f, 1e-2);
    // Returning to the top continues the same clockwise turn, to about 358.85 without a limit. The
    // new press then takes up as its reference, and a further quarter turn still has to leave the
    // wheel at 270.
    w->DragEvent(Vector2(100, 200));
    w->PressEvent(Vector2(100, 200));
    w->DragEvent(Vector2(200, 100));
    EXPECT_FLOAT_EQ(w->GetAngle(), 270); // clamped at the maximum
    EXPECT_FLOAT_EQ(w->GetClampedValue(), 1);
}

TEST_F(Wheel, DragNearTheCentreOnlyMovesTheReference) {
    SteeringWheel* w = Make();
    w->PressEvent(Vector2(100, 200));
    w->DragEvent(Vector2(110, 100)); // 10 units from the centre, at 90 degrees from up
    EXPECT_EQ(w->GetAngle(), 0.0f);
    // The reference must follow the finger even when the wheel does not turn. If it stayed at 0,
    // the next drag further out would turn the wheel by 90 degrees at once.
    EXPECT_NEAR(w->wheelPrevAngle, 90, 1e-3);
    w->DragEvent(Vector2(200, 100)); // same direction, further out: no jump
    EXPECT_NEAR(w->GetAngle(), 0, 1e-3);
}

TEST_F(Wheel, ReleasedWheelReturnsAtItsSpeed) {
    SteeringWheel* w = Make();
    w->PressEvent(Vector2(100, 200));
    // The release carries its own position, and the movement up to it counts: the wheel goes from
    // 0 to 90 without any drag event before it.
    w->ReleaseEvent(Vector2(200, 100));
    EXPECT_FALSE(w->wheelBeingHeld);
    EXPECT_NEAR(w->GetAngle(), 90, 1e-3);
    // The wheel returns at 400 degrees a second. The second frame would take off 80 of the
    // remaining 50 degrees, so it must stop at exactly zero and not swing to the other side.
    rt.Frame(0.1); // 40 degrees back
    EXPECT_NEAR(w->GetAngle(), 50, 1e-3);
    // A turn to the right is a negative rotation about z, which reads back as 360 - 50 = 310.
    EXPECT_NEAR(w->transform().localEulerAngles().z, 360 - 50, 1e-2);
    rt.Frame(0.2); // overshoot: straight ahead exactly
    EXPECT_EQ(w->GetAngle(), 0.0f);
}

TEST_F(Wheel, TurnsWithAFingerOnTheScreen) {
    // Fixes the screen size so that the touch points mean the same on every machine. The provider
    // is static and outlives the test, so it is cleared at the end.
    Canvas::screenSizeProvider = [] { return Vector2(1280, 720); };
    Prefs::SetResolution(1);
    SceneObject* ui = SceneObject::Create("UI");
    ui->AddComponent<Canvas>();
    ui->AddComponent<RectTransform>();
    auto* events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    SceneObject* o = SceneObject::Create("Steering Wheel", &ui->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = Vector2(0.5f, 0.5f);
    r->SetSizeDelta(Vector2(300, 300));
    auto* w = o->AddComponent<SteeringWheel>();
    w->UI_Element = o->AddComponent<Image>();
    w->orgMaxAngle = 270;
    w->SetChanges();
    rt.Frame(1.0 / 60);
    // The middle of the 1280 by 720 screen, where the centred anchors place the wheel. Both touch
    // points are 140 units from it, straight up and straight right, which makes a clean quarter
    // turn.
    w->centerPoint = Vector2(640, 360);

    // The same finger id in all three calls makes them one press, drag and release. The last field
    // says whether the finger is down.
    events->Process({{0, {640, 500}, true}});
    EXPECT_TRUE(w->wheelBeingHeld);
    events->Process({{0, {780, 360}, true}});
    EXPECT_NEAR(w->GetAngle(), 90, 1e-3);
    events->Process({{0, {780, 360}, false}});
    EXPECT_FALSE(w->wheelBeingHeld);
    // The release is at the last drag position, so it adds no turn. No frame has run since, so the
    // wheel has not started to return.
    EXPECT_NEAR(w->GetAngle(), 90, 1e-3);
    Canvas::screenSizeProvider = nullptr;
}

} // namespace
