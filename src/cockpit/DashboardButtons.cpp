/*
 * Turns the names of dashboard presses into changes on the player's truck, its coupled trailer and
 * the screen. SetButtons looks up the truck, trailer and indicator lamps that the other methods
 * work on, and OnClick sends each press to its method. Two jobs go on after the press:
 * LightBlinking flashes the side held in `signal`, and CheckCC feeds the truck's figures to the
 * cruise governor and passes the result to the touch controls. The roadside offers price what is
 * missing, and their callbacks refill the stored value before the engine is started.
 */
#include "cockpit/DashboardButtons.h"

#include "cockpit/Drv_MobileButtons.h"
#include "cockpit/ServicePanel.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Projector.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/WheelCollider.h"
#include "state/Prefs.h"
#include "state/TsTools.h"
#include "world/CameraHooks.h"
#include "world/Init.h"

namespace game {

using namespace platform;

namespace {
// The driving camera's modes: the driver's seat, the orbit and the look-at view.
constexpr int kCameraModes = 3;
// Button tints: green while a function is on, white at rest, red for the moment after cruise
// control is refused or cancelled.
const Color kActive = Color::FromBytes(102, 255, 41, 200);
const Color kIdle = Color::FromBytes(255, 255, 255, 200);
const Color kWarning = Color::FromBytes(255, 0, 0, 200);

// Accepts null, so the result of a lookup can be passed straight in and a truck or trailer without
// that part is passed over.
void SetOn(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Tint(Image* i, const Color& c) {
    if (i) i->color = c;
}
// Sets a declared field of the named component on `o`, if both exist (for components of
// other parts of the game that the dashboard drives: the touch controls, the weather).
void WriteField(SceneObject* o, const char* type, const char* field, const Json& value) {
    if (Component* c = o ? ComponentRegistry::Get().FindOn(*o, type) : nullptr) ComponentRegistry::WriteField(*c, field, value);
}
Drv_MobileButtons* TouchControls() {
    SceneObject* o = SceneObject::Find("UI/Controls");
    return o ? o->GetComponent<Drv_MobileButtons>() : nullptr;
}
// Adds up the bodies at and below `root`, since a vehicle may be built from several; a null root
// weighs 0.
float MassOf(SceneObject* root) {
    float kg = 0;
    if (root)
        for (Rigidbody* rb : root->GetComponentsInChildren<Rigidbody>(true)) kg += rb->mass();
    return kg;
}
// A trailer in the scene counts only while the stored state says it is coupled, so one that is
// merely parked is not lit or weighed with the truck.
SceneObject* CoupledTrailer() {
    SceneObject* t = SceneObject::FindWithTag("Trailer");
    return t && Prefs::IsTrailerContacted() ? t : nullptr;
}
} // namespace

// The strings are the names under which data and buttons reach these members; OnClick is
// registered so that a button can call it with its own name as the argument.
void DashboardButtons::Fields(FieldSet<DashboardButtons>& f) {
    f("Headlights", &DashboardButtons::Headlights)("leftIndicator", &DashboardButtons::leftIndicator);
    f("rightIndicator", &DashboardButtons::rightIndicator)("leftIndicatorButton", &DashboardButtons::leftIndicatorButton);
    f("rightIndicatorButton", &DashboardButtons::rightIndicatorButton)("hazardButton", &DashboardButtons::hazardButton);
    f("wiperButton", &DashboardButtons::wiperButton)("gearReverse", &DashboardButtons::gearReverse);
    f("wipers", &DashboardButtons::wipers)("isWreckOrFuelOut", &DashboardButtons::isWreckOrFuelOut);
    f("ccSpeed", &DashboardButtons::ccSpeed)("signal", &DashboardButtons::signal)("signalTime", &DashboardButtons::signalTime);
    f("blinking", &DashboardButtons::blinking)("otherButtons", &DashboardButtons::otherButtons);
    f.Method("OnClick", &DashboardButtons::OnClick);
}

DashboardButtons* DashboardButtons::Find() {
    SceneObject* o = SceneObject::Find("UI/DashBoard");
    return o ? o->GetComponent<DashboardButtons>() : nullptr;
}

void DashboardButtons::Awake() { SetButtons(); }

SceneObject* DashboardButtons::Truck() const { return carController ? &carController->gameObject() : nullptr; }

// Refreshes the cached objects. The trailer and its indicator lamps are those coupled at the time
// of this call, so it has to run again after a change of truck or trailer. Parts that are not
// found stay null, which the users of these members allow for.
void DashboardButtons::SetButtons() {
    carController = FindPlayerVehicle();
    SceneObject* truck = Truck();
    SceneObject* s = Under(truck, "Sounds/Stick");
    stick = s ? s->GetComponent<AudioSource>() : nullptr;
    truckLeftIndicator = Under(truck, "Chassis/Lights/IndicatorLeft");
    truckRightIndicator = Under(truck, "Chassis/Lights/IndicatorRight");
    trailer = CoupledTrailer();
    trailerLeftIndicator = Under(trailer.get(), "Chassis/Lights/IndicatorLeft");
    trailerRightIndicator = Under(trailer.get(), "Chassis/Lights/IndicatorRight");
    if (SceneObject* label = SceneObject::Find("UI/DashBoard/Change Camera Button/Text"))
        if (auto* t = label->GetComponent<Text>()) {
            // The mode the camera starts in: a stored mode that does not exist shows the one
            // used instead (the camera controller says so in the log when it starts).
            auto* vcc = Runtime::Current().activeScene().FindObjectOfType<VehicleCameraController>(true);
            const int mode = StartCameraMode(kCameraModes, vcc ? vcc->mode : 1, false);
            // Mode 0 is shown as the last one: modes 1, 2 and 0 read "1/3", "2/3" and "3/3".
            t->text = std::to_string(mode == 0 ? 3 : mode) + "/" + std::to_string(kCameraModes);
        }
}

void DashboardButtons::Click() {
    if (stick) stick->Play();
}

// The names must match the buttons' arguments exactly; an unknown name falls through and does
// nothing. The truck may be null here, so branches that use it directly test it first.
void DashboardButtons::OnClick(std::string button) {
    Drv_CarControllerV3* car = carController.get();
    if (button == "Headlight") {
        Click();
        HeadlightCycle();
    } else if (button == "LeftIndicator") {
        Click();
        SignalClick("left");
    } else if (button == "RightIndicator") {
        Click();
        SignalClick("right");
    } else if (button == "HazardLights") {
        Click();
        SignalClick("hazard");
    } else if (button == "Wiper") {
        Click();
        Wiper();
    } else if (button == "CC") {
        CruiseControl();
    } else if (button == "Gear") {
        Click();
        GearSelector();
    } else if (button == "GearUp") {
        GearUp();
    } else if (button == "GearDown") {
        GearDown();
    } else if (button == "StartStop") {
        // Refuses only the start: with the engine off and `isWreckOrFuelOut` set nothing happens,
        // while a running engine can still be switched off with the flag set.
        if (car && !(!car->engineRunning && isWreckOrFuelOut)) car->KillOrStartEngine(false);
    } else if (button == "StartEngine") {
        if (car) car->KillOrStartEngine(false);
        if (Init* init = Init::Find()) init->StartEngine();
    } else if (button == "Camera") {
        Click();
        CameraStep();
    } else if (button == "OtherButtons") {
        ToggleOtherButtons();
    } else if (button == "ConnectTrailer") {
        if (connectTrailer) connectTrailer();
    } else if (button == "FuelRunOut") {
        RemoteOffer(true);
    } else if (button == "Wreck") {
        RemoteOffer(false);
    } else if (button == "Quit") {
        // The game is saved only from the world scene, and before the menu is asked for, while
        // Init can still be found.
        if (SceneManager::ActiveSceneIndex() == Init::kWorldSceneIndex)
            if (Init* init = Init::Find()) init->SaveGame();
        SceneManager::Get().LoadScene("cargowaymenu");
    }
}

// Steps through off, low beam, high beam and back to off, with the two flags on the car as the
// only record of the stage. Ignored while the player has no control or the AI drives. The trailer
// is looked up anew on each press, so its lamps follow the current coupling.
void DashboardButtons::HeadlightCycle() {
    Drv_CarControllerV3* car = carController.get();
    if (!car || !car->canControl || car->AIController) return;
    SceneObject* lights = Under(Truck(), "Chassis/Lights");
    SceneObject* trailerLights = Under(CoupledTrailer(), "Chassis/Lights");
    Projector* projector = nullptr;
    if (SceneObject* p = Under(lights, "HeadLight/Projector")) projector = p->GetComponent<Projector>();
    Material* glass = nullptr;
    if (SceneObject* h = Under(lights, "HeadLight/Head"))
        if (auto* r = h->GetComponent<Renderer>()) glass = r->sharedMaterial();
    SceneObject* roofLight = nullptr;
    // The roof light hangs below the first child of the upgrade mount; an empty mount has no child
    // to ask for, hence the count test before GetChild.
    if (SceneObject* top = Under(Truck(), "Chassis/Head/Upgrade/Top"))
        if (top->transform().childCount() > 0) roofLight = Under(&top->transform().GetChild(0)->gameObject(), "Light");

    // Low to high: the lamp objects are already active from the step before, so only the glass,
    // the projector's reach (50 to 90) and its angle (70 to 80) change.
    if (car->lowBeamHeadLightsOn && !car->highBeamHeadLightsOn) {
        Tint(Headlights, Color(0, 1, 1, 1));
        if (glass) glass->SetColor(Color(1, 1, 1, 1));
        if (projector) {
            projector->farClipPlane = 90;
            projector->fieldOfView = 80;
        }
        car->lowBeamHeadLightsOn = car->highBeamHeadLightsOn = true;
    } else if (!car->lowBeamHeadLightsOn) {
        if (glass) glass->SetColor(Color(1, 1, 1, 0.3f));
        if (projector) {
            projector->farClipPlane = 50;
            projector->fieldOfView = 70;
        }
        // The "Brake" objects of truck and trailer are switched together with the headlights: on
        // with the low beam, off with the last step.
        SetOn(Under(lights, "HeadLight"), true);
        SetOn(Under(lights, "Brake"), true);
        SetOn(Under(trailerLights, "Brake"), true);
        car->lowBeamHeadLightsOn = true;
        Tint(Headlights, Color(0, 1, 0, 1));
        SetOn(roofLight, true);
    } else {
        SetOn(Under(lights, "HeadLight"), false);
        SetOn(Under(lights, "Brake"), false);
        SetOn(Under(trailerLights, "Brake"), false);
        car->lowBeamHeadLightsOn = car->highBeamHeadLightsOn = false;
        Tint(Headlights, Color::White());
        SetOn(roofLight, false);
    }
}

// A click on the running signal turns it off; another direction takes over from it. Everything is
// first put to rest, then the new state is built up. For example, "right" while "left" blinks
// leaves `blinking` true, so the running routine simply picks up the new side at its next tick and
// no second routine starts.
void DashboardButtons::SignalClick(const std::string& direction) {
    // Restarts the count towards the automatic switch-off, so a newly chosen side gets its full
    // time.
    signalTime = 0;
    Tint(leftIndicator, Color::White());
    Tint(rightIndicator, Color::White());
    // All four lamps go dark because Signal touches only the sides in use: after a change from
    // left to right, a lit left lamp would otherwise stay on.
    for (auto* o : {truckLeftIndicator.get(), truckRightIndicator.get(), trailerLeftIndicator.get(), trailerRightIndicator.get()})
        SetOn(o, false);
    Tint(leftIndicatorButton, kIdle);
    Tint(rightIndicatorButton, kIdle);
    Tint(hazardButton, kIdle);
    if (signal == direction) {
        signal = "";
        blinking = false;
    } else {
        Tint(direction == "left" ? leftIndicatorButton : direction == "right" ? rightIndicatorButton : hazardButton, kActive);
        signal = direction;
        // The test of `blinking` below relies on the routine having raised the flag by then, which
        // is why LightBlinking sets it ahead of its first wait.
        if (!blinking) StartRoutine("LightBlinking", LightBlinking());
    }
    SceneObject* blinker = Under(Truck(), "Sounds/Blinker");
    if (blinking) {
        SetOn(blinker, true);
        if (blinker)
            if (auto* a = blinker->GetComponent<AudioSource>()) a->Play();
    } else {
        StopAllRoutines();
        SetOn(blinker, false);
    }
}

// Lights or darkens the sides named by the member `signal`; the string argument is not used.
// "hazard" matches both tests and so drives both sides in step.
void DashboardButtons::Signal(const std::string&, bool isOn) {
    const Color lamp = isOn ? Color(0, 1, 0, 1) : Color::White();
    const bool left = signal == "left" || signal == "hazard";
    const bool right = signal == "right" || signal == "hazard";
    if (left) {
        Tint(leftIndicator, lamp);
        SetOn(truckLeftIndicator.get(), isOn);
        SetOn(trailerLeftIndicator.get(), isOn);
    }
    if (right) {
        Tint(rightIndicator, lamp);
        SetOn(truckRightIndicator.get(), isOn);
        SetOn(trailerRightIndicator.get(), isOn);
    }
}

// Each tick flips the lamps and plays or stops the blinker sound with them, `shortWait` apart.
// `signal` is read afresh at each tick, which lets SignalClick change sides without a restart.
Routine DashboardButtons::LightBlinking() {
    bool isOn = true;
    blinking = true;
    while (blinking) {
        if (SceneObject* b = Under(Truck(), "Sounds/Blinker"))
            if (auto* a = b->GetComponent<AudioSource>()) {
                if (isOn) a->Play();
                else a->Stop();
            }
        Signal(signal, isOn);
        isOn = !isOn;
        signalTime += 1;
        // From a fresh start the tenth tick brings the count to 10 and ends the signal. Ticks 1,
        // 3, 5, 7 and 9 light the lamps, so that makes five flashes. Hazard lights have no such
        // limit and blink until clicked off.
        if (signal != "hazard" && signalTime > 9) {
            blinking = false;
            SignalClick(signal); // the same signal again: off (this routine is stopped there)
            co_return;
        }
        co_await WaitForSeconds(shortWait);
    }
}

void DashboardButtons::Wiper() {
    wipers += 1;
    Tint(wiperButton, kActive);
    // The speed wraps before it is written, so the weather receives 1, 2, 0, 1 and so on, never 3,
    // and the button is at rest only at 0.
    if (wipers == 3) {
        wipers = 0;
        Tint(wiperButton, kIdle);
    }
    WriteField(SceneObject::Find("Assets/Weather"), "WeatherTs", "wiperSpeed", wipers);
}

void DashboardButtons::ReverseLamps(bool on) {
    SetOn(Under(Truck(), "Chassis/Lights/Reverse"), on);
    if (trailer) SetOn(Under(trailer.get(), "Chassis/Lights/Reverse"), on);
}

// The object is made active before Play and stopped before it is made inactive, so the source is
// live whenever it is told to play or stop.
void DashboardButtons::ReverseSound(bool on) {
    SceneObject* r = Under(Truck(), "Sounds/Reverse");
    if (!r) return;
    if (on) {
        r->SetActive(true);
        if (auto* a = r->GetComponent<AudioSource>()) a->Play();
    } else {
        if (auto* a = r->GetComponent<AudioSource>()) a->Stop();
        r->SetActive(false);
    }
}

// Switches between drive and reverse. The guard comes before the toggle, so a refused press leaves
// `gearReverse`, the knob and the lamps as they were.
void DashboardButtons::GearSelector() {
    Drv_CarControllerV3* car = carController.get();
    if (!car || car->AIController || !car->canControl) return;
    gearReverse = !gearReverse;
    car->semiAutomaticGear = true;
    SceneObject* img = SceneObject::Find("UI/Controls/Gear/img");
    SceneObject* label = SceneObject::Find("UI/Controls/Gear/Text");
    // The knob and its letter are moved by hand for each position. ChangeGear takes -1 for reverse
    // and 0 for the first forward gear, and the sound and lamps follow the same choice.
    if (gearReverse) {
        if (img) img->transform().SetLocalPositionAndRotation({-1.2f, -10.45f, 0}, Euler(0, 0, 180));
        if (label) {
            if (auto* t = label->GetComponent<Text>()) t->text = "R";
            label->transform().SetLocalPosition({-1.2f, -13.3f, 0});
        }
        ReverseSound(true);
        car->ChangeGear(-1);
        ReverseLamps(true);
    } else {
        if (img) img->transform().SetLocalPositionAndRotation({1.5f, 11.3f, 0}, QuatIdentity());
        if (label) {
            if (auto* t = label->GetComponent<Text>()) t->text = "D";
            label->transform().SetLocalPosition({1.4f, 13.9f, 0});
        }
        ReverseSound(false);
        car->ChangeGear(0);
        ReverseLamps(false);
    }
}

void DashboardButtons::GearUp() {
    Drv_CarControllerV3* car = carController.get();
    // Gears count from 0, so with 6 gears the top one is 5 and 5 + 1 == 6 stops the shift. A shift
    // already under way also blocks the press.
    if (!car || car->changingGear || car->currentGear + 1 == car->totalGears) return;
    car->ChangeGear(car->currentGear + 1);
    ReverseSound(false);
    ReverseLamps(false);
}

void DashboardButtons::GearDown() {
    Drv_CarControllerV3* car = carController.get();
    if (!car || car->changingGear) return;
    // First gear and reverse both have `currentGear` 0; only `direction` tells them apart.
    if (car->currentGear == 0 && car->direction == -1) return; // already in reverse
    // Read before ChangeGear, which may alter both values. From first gear the request becomes 0 -
    // 1 = -1, the same reverse request GearSelector makes; from gear 3 it is 2, and the reverse
    // sound and lamps are left alone.
    const bool firstForward = car->currentGear == 0 && car->direction == 1;
    car->ChangeGear(car->currentGear - 1);
    if (firstForward) {
        ReverseSound(true);
        ReverseLamps(true);
    }
}

// Prices a roadside refill or repair and puts the question to the player. `amount` covers only
// what is missing; the service fee is added to the offered total here and again at payment in
// Serve, so it must not be folded into `amount`.
void DashboardButtons::RemoteOffer(bool fuel) {
    // The shortfall in single precision, the price in double, as the stations work it out.
    const float need = 1.0f - (fuel ? Prefs::Fuel() : Prefs::TruckDamage());
    const int amount = ServicePanel::Charge(static_cast<double>(need) * (fuel ? kRemoteFuelPrice : kRemoteRepairPrice));
    const std::string what = fuel ? " fuel and " : " repair and ";
    const std::string free = fuel ? "fuel" : "repair";
    const std::string question = "Call assistance service?\n\n This will cost " + TsTools::MoneyStr(amount) + what +
                                 TsTools::MoneyStr(kServiceFee) +
                                 " service fee \r\n\r\n Alternatively you can watch an ad video for "
                                 "<color=#008000ff>free</color> " + free;
    // The first callback is the paid service, the second the rewarded one, which costs nothing.
    // Both hold a bare `this`, so the dashboard has to exist for as long as the offer can be
    // answered.
    if (fuel)
        ServicePanel::Offer(question, static_cast<float>(amount + kServiceFee), [this, amount] { GasService(false, amount); },
                            [this, amount] { GasService(true, amount); });
    else
        ServicePanel::Offer(question, static_cast<float>(amount + kServiceFee), [this, amount] { RepairService(false, amount); },
                            [this, amount] { RepairService(true, amount); });
}

namespace {
// The remote service's common part: the gauge full, the panel gone, the sign off, the lock
// cleared; the engine started (after the gauge is full: an empty tank does not let it start).
void Serve(DashboardButtons& buttons, const char* gauge, const char* sign, bool isRewarded, int cost) {
    if (Transform* g = buttons.transform().Find(gauge))
        if (auto* fill = g->gameObject().GetComponent<Image>()) fill->fillAmount = 1;
    ServicePanel::Show(false);
    if (!isRewarded) ServicePanel::Pay(cost + DashboardButtons::kServiceFee);
    if (Transform* s = buttons.transform().Find(sign)) s->gameObject().SetActive(false);
    // Cleared along with the refill, since StartStop refuses to start the engine while it is set.
    buttons.isWreckOrFuelOut = false;
    Drv_CarControllerV3* car = buttons.carController.get();
    // The cached truck may be gone by the time the offer is answered, so it is looked up once
    // more.
    if (!car) car = FindPlayerVehicle();
    // The same call also serves to switch the engine off, so it is made only when the engine is
    // not running.
    if (car && !car->engineRunning) car->KillOrStartEngine(isRewarded);
}
} // namespace

// `cost` is the price without the service fee, and it is ignored for a rewarded service. The
// stored fuel is raised first because Serve goes on to start the engine.
void DashboardButtons::GasService(bool isRewarded, int cost) {
    Prefs::SetFuel(1);
    Serve(*this, "Fuel/Radial", "Fuel/FuelRunOut", isRewarded, cost);
}

// Works as GasService does, with the truck's condition in place of the fuel: 1 stands for an
// undamaged truck.
void DashboardButtons::RepairService(bool isRewarded, int cost2) {
    Prefs::SetTruckDamage(1);
    Serve(*this, "TruckDamage/Radial", "TruckDamage/Wreck", isRewarded, cost2);
}

void DashboardButtons::CameraStep() {
    auto* vcc = Runtime::Current().activeScene().FindObjectOfType<VehicleCameraController>(true);
    // Until the intro hands the camera over, the controller is off and has no modes yet.
    if (!vcc || !vcc->enabled()) return;
    vcc->NextCameraMode();
    // Stored after the step, so what is kept is the mode now in use. The label then counts the
    // controller's real modes, where SetButtons has only the fixed number to go by.
    Prefs::SetCamera(vcc->mode);
    const int count = static_cast<int>(vcc->m_cameraModes.size());
    if (SceneObject* label = SceneObject::Find("UI/DashBoard/Change Camera Button/Text"))
        if (auto* t = label->GetComponent<Text>())
            t->text = std::to_string(vcc->mode == 0 ? 3 : vcc->mode) + "/" + std::to_string(count);
}

// `otherButtons` says whether the group is showing: each child is set to the opposite, and the
// flag is flipped only after the loop so that all three get the same state.
void DashboardButtons::ToggleOtherButtons() {
    SceneObject* group = SceneObject::Find("UI/OtherButtons");
    if (!group) return;
    // Hidden children cannot be found by path; they are found through the parent.
    for (const char* n : {"Wiper", "Hazard", "StartEngine"})
        if (Transform* c = group->transform().Find(n)) c->gameObject().SetActive(!otherButtons);
    otherButtons = !otherButtons;
}

// The cruise hold's throttle and retarder go to the truck through the touch controls,
// which hand them on instead of the pedals while cruise control is on.
void DashboardButtons::SetCruiseOutput(float throttle, float brake) {
    // Without touch controls in the scene the output goes nowhere.
    if (Drv_MobileButtons* controls = TouchControls()) {
        controls->ccInput = throttle;
        controls->ccBrake = brake;
    }
}

// Collected anew for each step of the hold, because the pull depends on the current gear and the
// weight on the trailer. Without a truck the figures are all 0, which the governor replaces with
// its own minimums for mass and pull.
CruiseGovernor::Truck DashboardButtons::CruiseFigures() const {
    CruiseGovernor::Truck t;
    Drv_CarControllerV3* car = carController.get();
    if (!car) return t;
    t.kmh = car->speed;
    t.mass = MassOf(Truck());
    t.drivePerThrottle = car->DriveForcePerThrottle();
    t.brakePerInput = car->BrakeForcePerInput();
    // A coupled trailer adds its weight and brakes with the truck.
    if (SceneObject* tr = trailer.get()) {
        t.mass += MassOf(tr);
        // Brake torque over wheel radius gives the force at the road: 2000 Nm on a wheel of 0.5 m
        // adds 4000 N. The radius test keeps a wheel of size 0 from dividing by zero.
        if (auto* tt = tr->GetComponent<Drv_TruckTrailer>())
            for (auto& w : tt->wheelColliders)
                if (w && w->isValid() && w->radius > 0) t.brakePerInput += tt->brakeTorque / w->radius;
    }
    return t;
}

// Above 60 a press toggles the hold, and the speed at that moment becomes the one to keep. At 60
// or below, or when the press switched the hold off, control falls through to CancelCC, which
// shows the red icon.
void DashboardButtons::CruiseControl() {
    Drv_CarControllerV3* car = carController.get();
    if (!car) return;
    Image* icon = nullptr;
    if (SceneObject* cc = SceneObject::Find("UI/Controls/CC/CC")) icon = cc->GetComponent<Image>();
    if (car->speed > 60) {
        car->isCCOn = !car->isCCOn;
        if (car->isCCOn) {
            ccSpeed = car->speed;
            Tint(icon, kActive);
            // The hold starts with the throttle closed and finds what the road needs
            // within a few seconds; the truck's momentum carries it meanwhile.
            cruise_.Reset(CruiseFigures(), 0.0f);
            SetCruiseOutput(0.0f, 0.0f);
            // `isCCOn` is already true at this point, as CheckCC ends at its first test otherwise.
            StartRoutine("CheckCC", CheckCC());
            return;
        }
    }
    CancelCC(true);
}

// With `warn` false this does nothing unless the hold is on, so it can be called freely; with
// `warn` true the icon turns red even if there was nothing to cancel, which is how a press at low
// speed is answered.
void DashboardButtons::CancelCC(bool warn) {
    Drv_CarControllerV3* car = carController.get();
    if (!car) return;
    if (!car->isCCOn && !warn) return;
    car->isCCOn = false;
    if (SceneObject* cc = SceneObject::Find("UI/Controls/CC/CC"))
        if (auto* i = cc->GetComponent<Image>()) i->color = kWarning;
    StopRoutine("CheckCC");
    // CheckCC has just been stopped and cannot clear its own output any more, so the retarder is
    // released here.
    if (Drv_MobileButtons* controls = TouchControls()) controls->ccBrake = 0;
    StartRoutine("_CancelCC", _CancelCC());
}

// Ends the red warning: after `shortWait` the icon returns to its resting tint.
Routine DashboardButtons::_CancelCC() {
    co_await WaitForSeconds(shortWait);
    if (SceneObject* cc = SceneObject::Find("UI/Controls/CC/CC"))
        if (auto* i = cc->GetComponent<Image>()) i->color = kIdle;
    if (Drv_CarControllerV3* car = carController.get()) car->isCCOn = false;
}

// The hold, every physics step while cruise control is on.
Routine DashboardButtons::CheckCC() {
    for (;;) {
        Drv_CarControllerV3* car = carController.get();
        // Tested before each step, so when the flag is cleared elsewhere or the truck disappears,
        // both outputs go to 0 and no old throttle or retarder value is left behind.
        if (!car || !car->isCCOn) {
            SetCruiseOutput(0.0f, 0.0f);
            co_return;
        }
        // The fixed time step matches the wait below. With 80 set, 76.4 on the clock and nothing
        // learned yet, the error is 1 m/s and asks for about 0.6 m/s²; for 20000 kg and 40000 N of
        // pull per throttle that gives a throttle of about 0.3.
        const CruiseGovernor::Output out = cruise_.Step(ccSpeed, CruiseFigures(), Time::fixedDeltaTime());
        SetCruiseOutput(out.throttle, out.brake);
        co_await WaitForFixedUpdate();
    }
}

} // namespace game
