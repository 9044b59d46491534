/*
 * Turns what the player presses on screen, keyboard or pad, and the tilt of the device, into pedal
 * and steering values for the truck, and works the brake lamps, the brake glass and the brake,
 * retarder and horn sounds. OnEnable runs SetController first, because ApplyLayout uses the
 * dashboard and camera it finds, and then picks one of three steering layouts. Each Update gathers
 * the presses, lets a driving assist fill them in or hands the truck back to the player, and
 * passes them to Step. Step ramps them and writes the sums to the truck. Lamps and sounds run on
 * flags kept between steps, so they react to changes in a press rather than restart while it is
 * held.
 */
#include "cockpit/Drv_MobileButtons.h"

#include <algorithm>
#include <cmath>

#include "cockpit/DashboardButtons.h"
#include "cockpit/DriveAssist.h"
#include "cockpit/DriveKeys.h"
#include "cockpit/SteeringWheel.h"
#include "platform/audio/AudioClipFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"
#include "state/SettingValues.h"

using namespace platform;

namespace game {

namespace {
bool Held(const Ref<Drv_UIController>& b) { return b && b->pressing; }
// Tolerates null and skips the call when the object's own flag already matches, so callers can use
// it on every step.
void Show(SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
SceneObject* ObjectOf(Component* c) { return c ? &c->gameObject() : nullptr; }
SceneObject* ChildObject(SceneObject* o, const char* path) {
    if (!o) return nullptr;
    Transform* t = o->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}
// Scales the child rather than the button itself; an x of -1 mirrors the picture and leaves the
// button's own transform alone.
void SetFirstChildScale(Component* button, const Vector3& s) {
    if (button && button->transform().childCount() > 0) button->transform().GetChild(0)->SetLocalScale(s);
}
// Null when the truck, the path or the audio source is missing, so users of the result test it
// before playing.
AudioSource* SoundOf(SceneObject* truck, const char* path) {
    SceneObject* o = ChildObject(truck, path);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}
// Reads 0 with no controller connected, which falls inside both dead zones below and so counts as
// no press.
float PadAxis(const char* axis) { return Input::controllerCount() > 0 ? Input::GetControllerAxis(0, axis) : 0.0f; }
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;
} // namespace

void Drv_MobileButtons::Fields(FieldSet<Drv_MobileButtons>& f) {
    f("gasButton", &Drv_MobileButtons::gasButton)("brakeButton", &Drv_MobileButtons::brakeButton);
    f("airButton", &Drv_MobileButtons::airButton)("leftButton", &Drv_MobileButtons::leftButton);
    f("rightButton", &Drv_MobileButtons::rightButton)("steeringWheel", &Drv_MobileButtons::steeringWheel);
    f("handbrakeButton", &Drv_MobileButtons::handbrakeButton)("ccButton", &Drv_MobileButtons::ccButton);
    f("gearButton", &Drv_MobileButtons::gearButton)("hornButton", &Drv_MobileButtons::hornButton);
    f("airBrakes", &Drv_MobileButtons::airBrakes)("ccInput", &Drv_MobileButtons::ccInput);
    f("ccBrake", &Drv_MobileButtons::ccBrake);
}

void Drv_MobileButtons::OnEnable() {
    SetController();
    if (!enabled()) return; // touch controls are not this scene's controller
    // ApplyLayout moves these two buttons for Tilt and puts them back from the positions saved
    // here, so they are read before a layout is applied.
    if (brakeButton) orgBrakeButtonPos = brakeButton->transform().localPosition();
    if (airButton) orgAirBrakePos = airButton->transform().localPosition();
    // A stored layout outside the three starts the default one and is not written back
    // until the player picks a layout.
    const int stored = Prefs::Controller();
    if (stored >= Buttons && stored <= Wheel) ChangeController(stored);
    else ApplyLayout(SettingValues::Controller());
    sensitivity = SettingValues::Sensitivity();
    // The rate at which a released pedal falls: from fully pressed to zero in about 0.67 s of step
    // time.
    gravity = 1.5f;
}

// Takes back the flag that SetController sets on the truck while the touch controls run.
void Drv_MobileButtons::OnDisable() {
    if (carController) carController->semiAutomaticGear = false;
}

void Drv_MobileButtons::SetController() {
    carController = FindPlayerVehicle();
    vc = nullptr;
    if (Camera* cam = Camera::main()) vc = cam->gameObject().GetComponent<VehicleCameraController>();

    // This is the controller kind in the vehicle settings, not the layout index that this class
    // keeps under the same name. For kinds other than 1 the screen controls are hidden and the
    // component switches itself off, which OnEnable checks straight afterwards.
    if (Drv_Settings::Instance()->controllerType != 1) {
        if (carController) carController->semiAutomaticGear = false;
        for (Component* b : {static_cast<Component*>(gasButton.get()), static_cast<Component*>(leftButton.get()),
                             static_cast<Component*>(rightButton.get()), static_cast<Component*>(brakeButton.get()),
                             static_cast<Component*>(handbrakeButton.get()), static_cast<Component*>(airButton.get())})
            Show(ObjectOf(b), false);
        // The wheel's parent is the whole wheel layout, so hiding it takes along whatever sits
        // beside the wheel.
        if (steeringWheel && steeringWheel->transform().parent())
            Show(&steeringWheel->transform().parent()->gameObject(), false);
        Show(ccButton.get(), false);
        Show(gearButton.get(), false);
        SetEnabled(false);
        return;
    }

    SceneObject* truck = carController ? &carController->gameObject() : nullptr;
    truckBrakeLight = ChildObject(truck, "Chassis/Lights/Brake");
    trailerBrakeLight = nullptr;
    // Found here and not looked up again by Step, so after a trailer is coupled or dropped this
    // method has to run again for the trailer's lamps to follow.
    if (SceneObject* trailer = SceneObject::FindWithTag("Trailer"); trailer && Prefs::IsTrailerContacted())
        trailerBrakeLight = ChildObject(trailer, "Chassis/Lights/Brake");
    db = DashboardButtons::Find();
    brakeMaterial = nullptr;
    // SetGlass recolours this shared material directly, so other renderers using the same material
    // change with it.
    if (SceneObject* glass = ChildObject(truckBrakeLight.get(), "Brake"))
        if (auto* r = glass->GetComponent<Renderer>()) brakeMaterial = r->sharedMaterial();
    airBrake = SoundOf(truck, "Sounds/AirBrake");
    brakeOff = SoundOf(truck, "Sounds/BrakeOff");
    retarder = SoundOf(truck, "Sounds/Retarder");
    horn = SoundOf(truck, "Sounds/Horn");
    if (carController) carController->semiAutomaticGear = true;
}

// Stores the player's choice as well; ApplyLayout alone changes the layout and leaves the stored
// one untouched.
void Drv_MobileButtons::ChangeController(int index) {
    Prefs::SetController(index);
    ApplyLayout(index);
}

void Drv_MobileButtons::ApplyLayout(int index) {
    controllerType = index;
    // Step adds the tilt and wheel values to the steering in all layouts but refreshes each in its
    // own layout alone, so a value left over from the old layout would go on steering.
    gyroInput = 0;
    if (vc) vc->z = 0;
    steeringWheelInput = 0;

    Drv_Settings& settings = *Drv_Settings::Instance();
    // The branches further down follow these two flags, not the index; an index outside the three
    // leaves the flags, and so the layout, as they were.
    if (index == Buttons) { settings.useAccelerometerForSteering = false; settings.useSteeringWheelForSteering = false; }
    if (index == Tilt) { settings.useAccelerometerForSteering = true; settings.useSteeringWheelForSteering = false; }
    if (index == Wheel) { settings.useAccelerometerForSteering = false; settings.useSteeringWheelForSteering = true; }

    SceneObject* controls = SceneObject::Find("UI/Controls");
    if (SceneObject* down = ChildObject(controls, "ManualGear/Down"))
        if (auto* rt = down->GetComponent<RectTransform>()) {
            // Both cases are written out, so leaving Tilt puts the button back to its wider size
            // and other place.
            const bool tilt = settings.useAccelerometerForSteering;
            rt->SetSizeDelta(tilt ? Vector2(148, 85) : Vector2(160, 85));
            rt->SetAnchoredPosition(tilt ? Vector2(-119.1f, 121.2f) : Vector2(-294.7f, 42.3f));
        }

    SceneObject* wheelLayout = steeringWheel && steeringWheel->transform().parent()
                                   ? &steeringWheel->transform().parent()->gameObject()
                                   : nullptr;
    // Through the parent: a hidden layout is not found by a scene-wide path search.
    SceneObject* buttonsLayout = ChildObject(controls, "Button");
    SceneObject* tiltLayout = ChildObject(controls, "Accelerometer");
    // Undoes what the Tilt branch does to the brake and retarder buttons: their moved positions
    // and mirrored pictures.
    auto restoreButtons = [&] {
        if (brakeButton) brakeButton->transform().SetLocalPosition(orgBrakeButtonPos);
        if (airButton) airButton->transform().SetLocalPosition(orgAirBrakePos);
        SetFirstChildScale(brakeButton.get(), Vector3(1, 1, 1));
        SetFirstChildScale(airButton.get(), Vector3(1, 1, 1));
    };
    // Points the dashboard at the indicator pictures of the layout now shown. A layout without
    // them gives null; with no dashboard or layout the earlier pointers stay.
    auto signals = [this](SceneObject* layout) {
        DashboardButtons* d = db.get();
        if (!d || !layout) return;
        SceneObject* l = ChildObject(layout, "SignalLeft");
        SceneObject* r = ChildObject(layout, "SignalRight");
        d->leftIndicatorButton = l ? l->GetComponent<Image>() : nullptr;
        d->rightIndicatorButton = r ? r->GetComponent<Image>() : nullptr;
    };
    // Null when the layout has no horn button; the callers then keep the previous hornButton.
    auto hornOf = [](SceneObject* layout) -> Drv_UIController* {
        SceneObject* h = ChildObject(layout, "Horn");
        return h ? h->GetComponent<Drv_UIController>() : nullptr;
    };

    // The wheel is tested first, so it wins if both flags are set.
    if (settings.useSteeringWheelForSteering) {
        settings.useAccelerometerForSteering = false;
        // The other two layouts hide the wheel layout, so coming from either one enters here and
        // restores the buttons; applying Wheel again while it is shown skips this.
        if (wheelLayout && !wheelLayout->activeSelf()) {
            wheelLayout->SetActive(true);
            restoreButtons();
        }
        Show(buttonsLayout, false);
        Show(tiltLayout, false);
        signals(wheelLayout);
        // The path must match the scene's object name letter for letter, or no horn is found.
        if (Drv_UIController* h = hornOf(ChildObject(controls, "SteeeringWheel"))) hornButton = h;
        if (steeringWheel) steeringWheel->SetChanges();
    } else if (settings.useAccelerometerForSteering) {
        Show(wheelLayout, false);
        Show(buttonsLayout, false);
        Show(tiltLayout, true);
        signals(tiltLayout);
        if (Drv_UIController* h = hornOf(tiltLayout)) hornButton = h;
        // Tilting replaces the left and right buttons, so the brake takes the left button's place.
        // The position is copied in world space because the two buttons may have different
        // parents.
        if (brakeButton && leftButton) brakeButton->transform().SetPosition(leftButton->transform().position());
        SetFirstChildScale(brakeButton.get(), Vector3(-1, 1, 1));
        SetFirstChildScale(airButton.get(), Vector3(-1, 1, 1));
        if (airButton && brakeButton) {
            // Needs the brake already moved, since its new local x is read here: a brake at -300
            // puts this button at -317.7. Height and depth are kept, and the sum assumes both
            // buttons share a parent.
            Vector3 p = airButton->transform().localPosition();
            p.x = brakeButton->transform().localPosition().x - 17.7f;
            airButton->transform().SetLocalPosition(p);
        }
    } else {
        Show(wheelLayout, false);
        restoreButtons();
        Show(buttonsLayout, true);
        Show(tiltLayout, false);
        signals(buttonsLayout);
        if (Drv_UIController* h = hornOf(buttonsLayout)) hornButton = h;
    }
}

void Drv_MobileButtons::CancelCC(bool warn) {
    if (DashboardButtons* d = db.get()) d->CancelCC(warn);
}

// At 50 km/h the factor is 0.875.
float Drv_MobileButtons::KeySteerEase(float kmh) {
    // The rate at a standstill, three quarters of it at 100 km/h and above.
    return Lerp(1.0f, 0.75f, Clamp01(kmh / 100.0f));
}

// The response grows faster than the tilt, and leaning less than 0.02 counts as level. With s at
// 0.5, x = 0.1 gives 0.1 * (1 + 3.03) = 0.403, and x = 0.3 gives about 1.81. The result is not
// clamped here; Step does that.
float Drv_MobileButtons::TiltTarget(float x, float s) {
    const float xs = (x > -0.02f && x < 0.02f) ? 0.0f : x;
    return xs * (std::fabs(x) * 10.0f + (s + 0.51f) * 3.0f);
}

Drv_MobileButtons::Presses Drv_MobileButtons::ReadPresses() const {
    Presses p;
    // Keys and pad buttons press a pedal fully; a trigger (or the stick's y) part-way
    // presses it part-way, so the pedal ramps to the trigger's depth and no further.
    using Hold = DriveKeys::Hold;
    const bool gasKey = Held(gasButton) || DriveKeys::Held(Hold::Gas);
    const bool brakeKey = Held(brakeButton) || DriveKeys::Held(Hold::Brake);
    const float ly = PadAxis("lefty");
    // Pushing the stick forward works as a second trigger and the deeper of the two counts:
    // trigger 0.3 with stick 0.6 gives 0.6.
    const float gasPad = std::max(PadAxis("righttrigger"), ly > kStickDeadZone ? ly : 0.0f);
    const float brakePad = std::max(PadAxis("lefttrigger"), ly < -kStickDeadZone ? -ly : 0.0f);
    p.gas = gasKey ? 1.0f : (gasPad > kTriggerDeadZone ? Clamp01(gasPad) : 0.0f);
    p.brake = brakeKey ? 1.0f : (brakePad > kTriggerDeadZone ? Clamp01(brakePad) : 0.0f);
    p.retarder = Held(airButton) || DriveKeys::Held(Hold::Retarder);
    p.horn = Held(hornButton) || DriveKeys::Held(Hold::Horn);
    p.handbrake = Held(handbrakeButton) || DriveKeys::Held(Hold::Handbrake);
    // The screen buttons stay apart from the steering keys because Step ramps them differently:
    // the keys are slowed with speed, scaled by the truck's limit and read in every layout.
    p.left = Held(leftButton);
    p.right = Held(rightButton);
    p.keyLeft = DriveKeys::Held(Hold::SteerLeft);
    p.keyRight = DriveKeys::Held(Hold::SteerRight);
    const float lx = PadAxis("leftx");
    // Past the dead zone the raw value is used, so the smallest reading that steers is just over
    // 0.15.
    p.stickSteer = std::fabs(lx) > kStickDeadZone ? lx : 0.0f;
    // DriveAssist::AnyDriving leaves tilt out, so leaning the device does not take the truck back
    // from the assist.
    p.tiltX = Input::acceleration().x;
    return p;
}

void Drv_MobileButtons::Update() {
    Presses p = ReadPresses();
    // The wheel on screen counts as a driving input while the player holds it.
    const bool wheelHeld = controllerType == Wheel && steeringWheel && steeringWheel->wheelBeingHeld;
    if (DriveAssist* assist = DriveAssist::Current()) {
        // The presses stay as read in this case, so the player's own input already counts in this
        // frame. Otherwise Drive changes p in place before Step sees it.
        if (DriveAssist::AnyDriving(p) || wheelHeld) assist->PlayerTookOver();
        else assist->Drive(p);
    }
    Step(p, Time::fixedDeltaTime(), Time::deltaTime());
}

namespace {
// Moves a pedal toward how far it is pressed: up at `rise`, down at `fall` per second.
float Pedal(float value, float pressed, float rise, float fall, float dt) {
    // The press caps the climb and is the floor of the fall, so a pedal never overshoots it. With
    // a 0.02 s step and a rise of 0.75, the gas gains 0.015 a step and stops at 0.5 for a
    // half-pulled trigger.
    if (value < pressed) return std::min(Clamp01(value + rise * dt), pressed);
    return std::max(Clamp01(value - fall * dt), pressed);
}
} // namespace

void Drv_MobileButtons::Step(const Presses& in, float dt, float frameTime) {
    const bool gasPressed = in.gas > 0;
    const bool brakePressed = in.brake > 0;
    // Full gas takes about 1.33 s of step time and full brake 1 s; both fall at the same rate.
    gasInput = Pedal(gasInput, in.gas, 0.75f, gravity, dt);
    brakeInput = Pedal(brakeInput, in.brake, 1.0f, gravity, dt);
    // These get the ramped pedal, not the raw press, so after a release BrakeOff runs on until the
    // pedal has sunk to zero.
    if (brakePressed) Brake(brakeInput);
    else BrakeOff(brakeInput);
    Horn(in.horn);
    AirBrakeSound(gasPressed);
    RetarderSound(in.retarder);

    // Steering gained per second of holding. A sensitivity of 0.5 gives 0.705, so full lock takes
    // about 1.4 s; letting go runs 0.4 faster, at 1.105, and centres in about 0.9 s.
    const float k = (sensitivity + 0.51f) * 0.5f + 0.2f;
    auto ramp = [&](float v, bool pressed) { return Clamp01(v + (pressed ? k * dt : -(k + 0.4f) * dt)); };
    switch (controllerType) {
    case Buttons:
        leftInput = ramp(leftInput, in.left);
        rightInput = ramp(rightInput, in.right);
        break;
    case Tilt:
        // Closes a share of the gap per frame, a tenth at 60 frames a second, which smooths a
        // shaky hand. The clamp comes after the blend, so a target beyond 1 gets the steering to
        // full lock sooner.
        gyroInput = Clamp(Lerp(gyroInput, TiltTarget(in.tiltX, sensitivity), frameTime * 6.0f), -1.0f, 1.0f);
        break;
    case Wheel:
        steeringWheelInput = steeringWheel ? steeringWheel->GetClampedValue() : 0.0f;
        break;
    default: break;
    }
    // The keys and the stick steer in every layout, more gently the faster the truck goes.
    Drv_CarControllerV3* car = carController.get();
    const float kmh = car ? car->speed : 0.0f;
    const float limit = car ? car->KeySteerLimit() : 1.0f;
    const float ease = KeySteerEase(kmh);
    // Speed slows the turn-in but not the return, so the wheels centre as quickly at 100 km/h as
    // at a standstill.
    auto keyRamp = [&](float v, bool pressed) {
        return Clamp01(v + (pressed ? k * ease * dt : -(k + 0.4f) * dt));
    };
    keyLeftInput = keyRamp(keyLeftInput, in.keyLeft);
    keyRightInput = keyRamp(keyRightInput, in.keyRight);
    // The stick is followed at four times the keys' rate: quick, but not a jerk of the wheels.
    const float stickRate = 4.0f * (k + 0.4f) * ease * dt;
    // Moves toward the stick by at most one step's rate. At sensitivity 0.5, standing still with a
    // 0.02 s step, that is 0.088, so full deflection takes 12 steps.
    padSteerInput += Clamp(Clamp(in.stickSteer, -1.0f, 1.0f) - padSteerInput, -stickRate, stickRate);
    const float deviceSteer = (keyRightInput - keyLeftInput + padSteerInput) * limit;

    // Everything above has run by now, so ramps, lamps and sounds keep up with the presses even
    // while the truck takes no input from here.
    if (!car || !car->canControl || car->AIController) return;
    car->gasInput = gasInput;
    // Cruise control's throttle replaces the pedal. Pressing the gas, or dropping below 40, ends
    // it with a warning; exactly 40 still holds.
    if (car->isCCOn) {
        car->gasInput = ccInput;
        if (car->speed < 40.0f || gasPressed) CancelCC(true);
    }
    car->brakeInput = in.retarder ? 0.1f : brakeInput;
    // Downhill, cruise control holds the speed with the retarder; a pedal pressed harder wins.
    if (car->isCCOn) car->brakeInput = std::max(car->brakeInput, Clamp01(ccBrake));
    // The on-screen handbrake (and Space, or the pad's b) holds the rear wheels while pressed.
    car->handbrakeInput = in.handbrake ? 1.0f : 0.0f;
    // Right is positive: leftInput 1 with rightInput 0.25 gives -0.75. The sum is not clamped
    // here.
    car->steerInput = gyroInput + steeringWheelInput + rightInput - leftInput + deviceSteer + in.assistSteer;
}

void Drv_MobileButtons::BrakeLamps(bool on) {
    Show(truckBrakeLight.get(), on);
    Show(trailerBrakeLight.get(), on);
}

// Changes red and alpha and leaves green and blue as they are. With lerp on, each call covers the
// fraction t of what remains; with it off the values are set at once and t is unused.
void Drv_MobileButtons::SetGlass(float r, float a, bool lerp, float t) {
    if (!brakeMaterial) return;
    Color c = brakeMaterial->color();
    c.r = lerp ? Lerp(c.r, r, t) : r;
    c.a = lerp ? Lerp(c.a, a, t) : a;
    brakeMaterial->SetColor(c);
}

void Drv_MobileButtons::Brake(float value) {
    // Arms the sound that AirBrakeSound plays at the next press of the gas, and lets BrakeOff work
    // again. Both must happen before the early return, or a brake held at full would not arm them.
    playAirBrake = true;
    isBrakeSetOff = false;
    if (isBrakeSetOn) return;
    const bool lowBeam = carController && carController->lowBeamHeadLightsOn;
    if (!lowBeam) {
        CancelCC(false);
        BrakeLamps(true);
    }
    SetGlass(1.0f, 1.0f, true, Time::fixedDeltaTime() * 15.0f);
    // The exact comparison works because the pedal ramp is clamped to 1. A trigger held part-way
    // does not get there, so the fade simply keeps running.
    if (value == 1.0f) isBrakeSetOn = true;
}

void Drv_MobileButtons::BrakeOff(float value) {
    if (isBrakeSetOff) return;
    SetGlass(0.7f, 0.35f, true, Time::fixedDeltaTime() * 15.0f);
    // The ramp lands on exactly 0 for a released pedal. From then on isBrakeSetOff ends the method
    // early until Brake clears it.
    if (value == 0.0f) {
        isBrakeSetOff = true;
        isBrakeSetOn = false;
        // AirBrakeSound arms this when the gas is pressed after braking, so braking twice with no
        // gas in between plays the sound for the first release at most.
        if (playBrakeOff) {
            if (brakeOff) brakeOff->Play();
            playBrakeOff = false;
        }
        if (!(carController && carController->lowBeamHeadLightsOn)) BrakeLamps(false);
    }
}

// Takes the gas press, not the brake: the sound comes when the driver pulls away after braking.
// Brake then gas plays it once; gas again without braking is silent, because letting go of the gas
// clears playAirBrake.
void Drv_MobileButtons::AirBrakeSound(bool isPressing) {
    if (isPressing) {
        if (!isAirPlaying && playAirBrake) {
            if (AudioSource* s = airBrake.get()) {
                Show(&s->gameObject(), true);
                // With no clips listed the source keeps the clip it already has.
                if (!airBrakes.empty()) s->clip = airBrakes[Random::Range(0, static_cast<int>(airBrakes.size()))];
                s->Play();
            }
            // Set even when the truck has no such sound, so the brake release sound is still
            // armed.
            isAirPlaying = true;
            playBrakeOff = true;
        }
    } else if (isAirPlaying) {
        if (airBrake) Show(&airBrake->gameObject(), false);
        isAirPlaying = false;
        playAirBrake = false;
    }
}

void Drv_MobileButtons::Horn(bool isPressing) {
    // The flag lets through the moment of pressing and the moment of release, so a held horn is
    // not restarted on each step. The object is shown before Play because a sound on an inactive
    // object does not play.
    if (isPressing && !isHornPlaying) {
        if (AudioSource* s = horn.get()) {
            Show(&s->gameObject(), true);
            s->Play();
        }
        isHornPlaying = true;
    } else if (!isPressing && isHornPlaying) {
        if (AudioSource* s = horn.get()) {
            s->Stop();
            Show(&s->gameObject(), false);
        }
        isHornPlaying = false;
    }
}

void Drv_MobileButtons::RetarderSound(bool isPressing) {
    const bool lowBeam = carController && carController->lowBeamHeadLightsOn;
    if (isPressing) {
        if (!isRetarderPlaying) {
            if (AudioSource* s = retarder.get()) {
                Show(&s->gameObject(), true);
                s->Play();
            }
            isRetarderPlaying = true;
            if (!lowBeam) {
                CancelCC(false);
                BrakeLamps(true);
            }
            // The glass changes at once here, where the pedal brake fades it in over several
            // steps.
            SetGlass(1.0f, 1.0f, false, 0);
        }
        if (AudioSource* s = retarder.get()) {
            // Runs on each step while held, so the sound follows the truck's speed. At 50 km/h the
            // pitch is 0.6 and the volume 0.55 outside or 0.03 in the cab; above 100 km/h nothing
            // rises further.
            const float v = carController ? Clamp01(carController->speed / 100.0f) : 0.0f;
            const bool inside = carController && carController->isInterior;
            s->volume = inside ? Lerp(0.01f, 0.05f, v) : Lerp(0.3f, 0.8f, v);
            s->pitch = Lerp(0.0f, 1.2f, v);
        }
    } else if (isRetarderPlaying) {
        if (AudioSource* s = retarder.get()) {
            s->Stop();
            Show(&s->gameObject(), false);
        }
        isRetarderPlaying = false;
        SetGlass(0.7f, 0.4f, false, 0);
        if (!lowBeam) BrakeLamps(false);
    }
}

} // namespace game
