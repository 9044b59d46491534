/*
 * Keeps the instruments and the fuel level in step with the player's truck. An endless routine
 * calls GetValues after each short wait to draw labels and needles and add up consumption; after a
 * fixed number of passes GetValues2 takes that sum off the gauge and decides on the warning, the
 * run-out and road assistance. totalConsumption and x carry the state between the two. The gauge's
 * fill amount is the working fuel level, so the drain and the engine-start check both go by it.
 * InstallVehicleHook ties the vehicle controller's callbacks to whichever dashboard the active
 * scene holds.
 */
#include "condition/Drv_DashboardInputs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "cockpit/DashboardButtons.h"
#include "condition/RescueTruck.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/Drv_Settings.h"
#include "state/Prefs.h"

namespace game {

using namespace platform;

namespace {
constexpr int kStepsPerDrain = 70;
constexpr float kMessageSeconds = 10.0f;
constexpr const char* kMessagePath = "UI/DashBoard/Fuel/Message";

// Writes `text` into the label's own string: short texts fit its inline storage and a
// longer one reuses the capacity it already has, so updating a label does not allocate.
void Put(Text& label, const char* text, size_t n) { label.text.assign(text, n); }
void Put(Text& label, const std::string& text) { label.text.assign(text.data(), text.size()); }

} // namespace

void Drv_DashboardInputs::Fields(FieldSet<Drv_DashboardInputs>& f) {
    f("RPMNeedle", &Drv_DashboardInputs::RPMNeedle)("KmhNeedle", &Drv_DashboardInputs::KmhNeedle);
    f("KMHLabel", &Drv_DashboardInputs::KMHLabel)("KMHLabelInside", &Drv_DashboardInputs::KMHLabelInside);
    f("SpeedType", &Drv_DashboardInputs::SpeedType);
    f("GearLabel", &Drv_DashboardInputs::GearLabel)("GearLabelInside", &Drv_DashboardInputs::GearLabelInside);
    f("Hour", &Drv_DashboardInputs::Hour)("FuelGuage", &Drv_DashboardInputs::FuelGuage);
    f("isInside", &Drv_DashboardInputs::isInside)("isKmh", &Drv_DashboardInputs::isKmh);
    f("RPMNeedleRotation", &Drv_DashboardInputs::RPMNeedleRotation);
    f("KMHNeedleRotation", &Drv_DashboardInputs::KMHNeedleRotation);
    f("rpmNeedleZero", &Drv_DashboardInputs::rpmNeedleZero)("rpmNeedleDegrees", &Drv_DashboardInputs::rpmNeedleDegrees);
    f("totalConsumption", &Drv_DashboardInputs::totalConsumption)("x", &Drv_DashboardInputs::x);
    f("messageShown", &Drv_DashboardInputs::messageShown)("isFuelRunOut", &Drv_DashboardInputs::isFuelRunOut);
    f.Method("SetLabels", &Drv_DashboardInputs::SetLabels);
    f.Method("ShowFuelMessage", &Drv_DashboardInputs::ShowFuelMessage);
    f.Method("FuelRunOut", &Drv_DashboardInputs::FuelRunOut);
}

void Drv_DashboardInputs::UseNeedles(bool insideCab, SceneObject* rpmNeedle, SceneObject* kmhNeedle) {
    isInside = insideCab;
    RPMNeedle = rpmNeedle;
    KmhNeedle = kmhNeedle;
}

// Neither callback captures a dashboard; each looks one up in the active scene when it fires, so a
// scene change needs no new registration.
void Drv_DashboardInputs::InstallVehicleHook() {
    Drv_CarControllerV3::onPlayerVehicleActivated = [](Drv_CarControllerV3& controller) {
        if (auto* dash = Runtime::Current().activeScene().FindObjectOfType<Drv_DashboardInputs>())
            dash->GetVehicle(controller);
    };
    // Without a runtime or a dashboard there is no gauge to ask, and the engine is allowed to
    // start.
    Drv_CarControllerV3::engineMayStart = [](const Drv_CarControllerV3& controller) {
        Runtime* rt = Runtime::CurrentOrNull();
        auto* dash = rt ? rt->activeScene().FindObjectOfType<Drv_DashboardInputs>() : nullptr;
        return !dash || dash->EngineMayStart(controller);
    };
}

// A missing gauge counts as not empty, so a scene without one never blocks the engine. The limit
// itself is not empty either: 0.009 is out of fuel, 0.01 is not.
bool Drv_DashboardInputs::OutOfFuel() const { return FuelGuage && FuelGuage->fillAmount < kRunOutLevel; }

bool Drv_DashboardInputs::EngineMayStart(const Drv_CarControllerV3& controller) {
    // The gauge is the player's truck's tank; other vehicles run on their own.
    if (!IsPlayerVehicle(controller) || !OutOfFuel()) return true;
    // Pressing START on an empty tank offers the service at once rather than at the next drain.
    FuelRunOut();
    return false;
}

void Drv_DashboardInputs::Start() {
    Scene& scene = Runtime::Current().activeScene();
    currentCarController = FindPlayerVehicle();
    sky = scene.FindObjectOfType<Sky>();

    if (!std::isfinite(rpmNeedleZero) || !std::isfinite(rpmNeedleDegrees)) {
        Log::Warning("Drv_DashboardInputs on ", gameObject().name(), ": rpmNeedleZero ", rpmNeedleZero,
                     " and rpmNeedleDegrees ", rpmNeedleDegrees, " must be numbers; 100 and 1 are used");
        rpmNeedleZero = 100;
        rpmNeedleDegrees = 1;
    }

    const Drv_Settings* settings = Drv_Settings::Instance();
    if (settings->units != 0 && SpeedType) SpeedType->text = "MPH";
    if (settings->units == 1) isKmh = false;
    if (settings->uiType == 2) {
        // No dashboard at all: nothing is shown and no fuel is drained.
        gameObject().SetActive(false);
        SetEnabled(false);
        return;
    }
    if (!RPMNeedle || !FuelGuage || !KMHLabel || !GearLabel || !Hour)
        Log::Warning("Drv_DashboardInputs on ", gameObject().name(),
                     ": rev-counter needle, speed and gear labels, clock or fuel gauge missing; those stay blank");

    // Filled before the display routine starts, because SetSpeedLabel indexes this table for every
    // whole speed below 200.
    for (int i = 0; i < 200; ++i) kmhStrings[static_cast<size_t>(i)] = std::to_string(i);
    StartRoutine("LateDisplay", LateDisplay());
    SetLabels();
}

void Drv_DashboardInputs::SetLabels() {
    currentCarController = FindPlayerVehicle();
    if (!FuelGuage) return;
    float fuel = Prefs::Fuel();
    // A NaN level would survive every later subtraction and compare false with both fuel limits,
    // so neither the warning nor the run-out would ever come.
    if (!std::isfinite(fuel)) {
        Log::Warning("Stored fuel level is not a number; starting with a full tank");
        fuel = 1.0f;
    }
    FuelGuage->SetFillAmount(fuel);
}

void Drv_DashboardInputs::GetVehicle(Drv_CarControllerV3& controller) {
    if (!IsPlayerVehicle(controller)) return; // traffic and other vehicles switching on
    if (controller.gameObject().name().find("Clone") != std::string::npos) return;
    currentCarController = &controller;
}

Routine Drv_DashboardInputs::LateDisplay() {
    for (;;) {
        co_await shortWait;
        GetValues();
        // The test sits between the sample and the increment. The first drain therefore comes on
        // pass 71, when x has reached 70; x then goes to 0 and on to 1 in the same pass, so later
        // drains follow every 70 passes.
        if (x == kStepsPerDrain) {
            GetValues2();
            x = 0;
        }
        x += 1;
    }
}

int Drv_DashboardInputs::DisplayedGear(int currentGear) {
    // Maps the controller's gears 0 to 6 onto the numbers of a larger gearbox: gear 0 shows as 2,
    // gear 3 as 8 and gear 6 as 12.
    static constexpr int kShown[] = {2, 5, 6, 8, 10, 11, 12};
    return currentGear >= 0 && currentGear < 7 ? kShown[currentGear] : 0;
}

void Drv_DashboardInputs::SetSpeedLabel(Text& label, float kmh) const {
    // Converts to miles when isKmh is off: 100 km/h gives 62. The fraction is cut off below, not
    // rounded.
    float shown = isKmh ? kmh : kmh * 0.62f;
    if (!(shown >= 0.0f)) shown = 0.0f; // a speed is never negative; NaN shows 0 too
    if (shown < 200.0f) {
        Put(label, kmhStrings[static_cast<size_t>(static_cast<int>(shown))]);
        return;
    }
    char buf[24];
    // Casting a float beyond the range of long long is undefined, so huge or infinite speeds are
    // capped first. The cap has 15 digits and fits the buffer.
    const long long v = shown < 1e15f ? static_cast<long long>(shown) : 999999999999999LL;
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    Put(label, buf, static_cast<size_t>(r.ptr - buf));
}

void Drv_DashboardInputs::SetGearLabel(Text& label) const {
    const Drv_CarControllerV3& c = *currentCarController;
    // During a change the label already shows the gear being engaged: a box that shifts
    // every few seconds would otherwise blink "N" at each shift. "N" is for a clutch left
    // open with no gear coming (a change that was stopped).
    int gear = c.currentGear;
    bool reverse = c.direction != 1;
    if (c.changingGear) {
        const std::optional<int> engaging = c.GearBeingEngaged();
        if (!engaging) {
            Put(label, "N", 1);
            return;
        }
        // A gear being engaged of -1 means reverse. The 0 stored in gear is then only a
        // placeholder, as the "R" branch does not read it.
        reverse = *engaging == -1;
        gear = reverse ? 0 : *engaging;
    }
    if (reverse) {
        Put(label, "R", 1);
    } else {
        char buf[8] = {'D'};
        // Digits go in after the "D" already in the buffer, so gear 2 becomes "D6". The length
        // comes from r.ptr because to_chars writes no terminator.
        const auto r = std::to_chars(buf + 1, buf + sizeof buf, DisplayedGear(gear));
        Put(label, buf, static_cast<size_t>(r.ptr - buf));
    }
}

void Drv_DashboardInputs::SetClock(Text& label, float hour) const {
    const int h = static_cast<int>(hour);
    // Turns the fraction of the hour into hundredths and then into minutes: 13.5 gives 50
    // hundredths, 50 * 60 / 100 = 30, and the label reads "13:30".
    const int minutes = static_cast<int>((hour - static_cast<float>(h)) * 100.0f) * 60 / 100;
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%d:%02d", h, minutes);
    // snprintf returns the length it wanted to write, which can exceed the buffer, so the count is
    // held to the characters that are really there.
    if (n > 0) Put(label, buf, static_cast<size_t>(n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1));
}

void Drv_DashboardInputs::GetValues() {
    Drv_CarControllerV3* car = currentCarController.get();
    if (!car) return;

    // isInside selects the label to write; the other view's label keeps its last text until the
    // view changes. A label that is not set is skipped.
    if (Text* speedLabel = (isInside ? KMHLabelInside : KMHLabel).get()) SetSpeedLabel(*speedLabel, car->speed);
    if (Text* gearLabel = (isInside ? GearLabelInside : GearLabel).get()) SetGearLabel(*gearLabel);

    RPMNeedleRotation = car->engineRPM / 70.0f;
    if (SceneObject* needle = RPMNeedle.get()) {
        Vector3 e = needle->transform().localEulerAngles();
        // With the defaults, 2100 rpm gives a rotation of 30 and puts the needle at 100 - 30 * 1 =
        // 70 degrees. Only z is replaced, so the needle's other angles stay as the content set
        // them.
        e.z = rpmNeedleZero - RPMNeedleRotation * rpmNeedleDegrees;
        needle->transform().SetLocalEulerAngles(e);
    }
    if (SceneObject* needle = KmhNeedle.get()) {
        KMHNeedleRotation = car->speed * 1.6f;
        Vector3 e = needle->transform().localEulerAngles();
        // Higher speeds lower the angle: at 50 the rotation is 80 and the needle stands at 56
        // degrees.
        e.z = 136.0f - KMHNeedleRotation;
        needle->transform().SetLocalEulerAngles(e);
    }
    // Only gathers the amount; the gauge does not move until GetValues2. A steady consumption of
    // 0.00001 adds 0.00004 per pass, or 0.0028 of a tank over 70 passes.
    totalConsumption += car->currentConsumption * 4.0f;
}

void Drv_DashboardInputs::GetValues2() {
    if (Sky* s = sky.get(); s && Hour) SetClock(*Hour, s->Hour());
    Image* gauge = FuelGuage.get();
    if (!gauge) return;
    gauge->SetFillAmount(gauge->fillAmount - totalConsumption);
    // Cleared once it has been taken off, or the next drain would charge the same fuel again.
    totalConsumption = 0;
    if (!messageShown && gauge->fillAmount < 0.3f) ShowFuelMessage();
    if (OutOfFuel()) {
        // Every time the tank runs dry (also when a refill came between two drains), and
        // whenever the engine runs on an empty one.
        const Drv_CarControllerV3* car = currentCarController.get();
        // isFuelRunOut keeps a parked truck on an empty tank from raising the run-out at each
        // drain, while a running engine raises it again regardless of the flag.
        if (!isFuelRunOut || (car && car->engineRunning)) FuelRunOut();
    } else if (isFuelRunOut) {
        // Refilled since: the next time it runs dry is a run-out of its own.
        isFuelRunOut = false;
    }
    // No truck drives faster than 250 km/h: the physics has come apart, and road
    // assistance puts the truck back on the road free of charge.
    if (const Drv_CarControllerV3* car = currentCarController.get(); car && car->speed > kAbsurdSpeed)
        if (RescueTruck* rescue = RescueTruck::Find()) {
            Log::Warning("the truck reads ", car->speed, " km/h; road assistance puts it back on the road");
            rescue->Rescue(true);
        }
}

void Drv_DashboardInputs::ShowFuelMessage() {
    Transform* panel = FuelGuage ? FuelGuage->transform().parent() : nullptr;
    if (Transform* message = panel ? panel->Find("Message") : nullptr) {
        if (Transform* t = message->Find("Image/Text"))
            if (Text* text = t->gameObject().GetComponent<Text>()) text->text = "Low fuel!";
        message->gameObject().SetActive(true);
    }
    StartRoutine("HideFuelMessage", HideFuelMessage());
    // Set even when the message object was not found, so the drain does not try again.
    messageShown = true;
}

Routine Drv_DashboardInputs::HideFuelMessage() {
    co_await WaitForSeconds(kMessageSeconds);
    // Looks the message up again after the wait instead of holding a pointer across it, so an
    // object removed in the meantime is simply not found.
    if (SceneObject* message = SceneObject::Find(kMessagePath)) message->SetActive(false);
}

// Replaces the low-fuel message with the service button, stops a running engine and marks the
// state for the dashboard buttons. Called from the drain and from a refused engine start, so it
// must bear being repeated: each step sets a fixed state, and the engine is touched only while it
// runs.
void Drv_DashboardInputs::FuelRunOut() {
    if (SceneObject* message = SceneObject::Find(kMessagePath)) message->SetActive(false);
    Transform* panel = FuelGuage ? FuelGuage->transform().parent() : nullptr;
    if (Transform* button = panel ? panel->Find("FuelRunOut") : nullptr) button->gameObject().SetActive(true);
    if (Drv_CarControllerV3* car = currentCarController.get(); car && car->engineRunning) car->KillOrStartEngine(false);
    isFuelRunOut = true;
    if (auto* buttons = gameObject().GetComponent<DashboardButtons>()) buttons->isWreckOrFuelOut = true;
}

} // namespace game
