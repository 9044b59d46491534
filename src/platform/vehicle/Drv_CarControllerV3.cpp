/*
 * Turns pedal, gear and steering inputs into motor torque, brake torque and steer angle on the
 * truck's wheel colliders, and runs the engine, gear changes, fuel figures and sounds around them.
 * Awake repairs the settings and settles the wheel lists that the later steps rely on. Update
 * takes in the keyboard and refreshes consumption and engine sound, FixedUpdate does the driving,
 * and LateUpdate moves the visible wheels. Engine starts and gear changes are named routines that
 * run over several frames, and the flags they set (engineRunning, changingGear) decide what
 * DriveWheels and AutoShift may do. DriveWheels also stores coupledRPM_, which AutoShift reads
 * straight after it, so their order matters.
 */
#include "platform/vehicle/Drv_CarControllerV3.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/AirDrag.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/VehicleSound.h"
#include "platform/vehicle/WheelCollider.h"

namespace platform {

namespace {

// A heavy diesel: strong from idle, flat through the middle, falling off towards the top.
const std::vector<Vector2>& DefaultTorqueCurve() {
    // Points are (share of maxEngineRPM, share of engineTorque) and must stay in rising x order,
    // since CheckValues sorts only the curve from content.
    static const std::vector<Vector2> curve{{0.0f, 0.5f}, {0.28f, 0.8f}, {0.45f, 1.0f},
                                            {0.65f, 1.0f}, {0.85f, 0.85f}, {1.0f, 0.65f}};
    return curve;
}

// Piecewise linear lookup that holds the end values outside the points. On the default curve x =
// 0.14 lies halfway between 0 and 0.28, which gives 0.5 + 0.3 × 0.5 = 0.65.
float Interpolate(const std::vector<Vector2>& pts, float x) {
    if (pts.empty()) return 1.0f;
    if (x <= pts.front().x) return pts.front().y;
    for (size_t i = 1; i < pts.size(); ++i)
        if (x <= pts[i].x) {
            // The previous point lies below x here, or the loop would have returned earlier. Two
            // points at the same x therefore act as a jump: exactly there the first one's value
            // counts, just above it the second's.
            const float span = pts[i].x - pts[i - 1].x;
            const float t = span > 0 ? (x - pts[i - 1].x) / span : 1.0f;
            return pts[i - 1].y + (pts[i].y - pts[i - 1].y) * t;
        }
    return pts.back().y;
}

constexpr float kMsToKmh = 3.6f;
// Shared by the condition and the fade of the engine drag in DriveWheels, so that the drag reaches
// zero exactly where the condition ends it.
constexpr float kEngineBrakingThrottle = 0.05f; // engine braking ends at this much throttle

} // namespace

// The strings are the names content uses for the members, so changing one breaks the match with
// existing data. The body reference is not listed; Awake binds it.
void Drv_CarControllerV3::Fields(FieldSet<Drv_CarControllerV3>& f) {
    using C = Drv_CarControllerV3;
    f("COM", &C::COM)("frontWheelColliders", &C::frontWheelColliders)("rearWheelColliders", &C::rearWheelColliders);
    f("frontWheelModels", &C::frontWheelModels)("rearWheelModels", &C::rearWheelModels);
    f("frontWheelDrive", &C::frontWheelDrive)("rearWheelDrive", &C::rearWheelDrive);
    f("engineTorque", &C::engineTorque)("minEngineRPM", &C::minEngineRPM)("maxEngineRPM", &C::maxEngineRPM);
    f("engineTorqueCurve", &C::engineTorqueCurve)("engineBraking", &C::engineBraking);
    f("useRevLimiter", &C::useRevLimiter)("runEngineAtAwake", &C::runEngineAtAwake);
    f("totalGears", &C::totalGears)("gearRatios", &C::gearRatios)("firstGearRatio", &C::firstGearRatio);
    f("topGearRatio", &C::topGearRatio)("finalRatio", &C::finalRatio)("gearShiftingDelay", &C::gearShiftingDelay);
    f("gearShiftUpRPM", &C::gearShiftUpRPM)("gearShiftDownRPM", &C::gearShiftDownRPM);
    f("automaticGear", &C::automaticGear)("semiAutomaticGear", &C::semiAutomaticGear);
    f("gearShiftingClips", &C::gearShiftingClips);
    f("brakeTorque", &C::brakeTorque)("handbrakeTorque", &C::handbrakeTorque)("ABS", &C::ABS)("TCS", &C::TCS);
    f("steerAngle", &C::steerAngle)("highspeedsteerAngle", &C::highspeedsteerAngle);
    f("highspeedsteerAngleAtspeed", &C::highspeedsteerAngleAtspeed);
    f("maxspeed", &C::maxspeed)("maxReverseSpeed", &C::maxReverseSpeed)("airDragArea", &C::airDragArea);
    f("keySteerTurnAcceleration", &C::keySteerTurnAcceleration);
    f("gasInput", &C::gasInput)("brakeInput", &C::brakeInput)("steerInput", &C::steerInput);
    f("handbrakeInput", &C::handbrakeInput)("fuelInput", &C::fuelInput);
    f("canControl", &C::canControl)("AIController", &C::AIController);
    f("speed", &C::speed)("engineRPM", &C::engineRPM)("currentGear", &C::currentGear)("direction", &C::direction);
    f("changingGear", &C::changingGear)("engineRunning", &C::engineRunning)("engineStarting", &C::engineStarting);
    f("isCCOn", &C::isCCOn)("lowBeamHeadLightsOn", &C::lowBeamHeadLightsOn);
    f("highBeamHeadLightsOn", &C::highBeamHeadLightsOn)("isRewardedVideo", &C::isRewardedVideo);
    f("isInterior", &C::isInterior);
    f("fuelConsumptionSpeed", &C::fuelConsumptionSpeed);
    f("fuelConsumptionAtCostantSpeed", &C::fuelConsumptionAtCostantSpeed);
    f("secondsToCover100Km", &C::secondsToCover100Km);
    f("currentConsumption", &C::currentConsumption)("istantConsumption", &C::istantConsumption);
    f("engineStartClip", &C::engineStartClip)("engineStopClip", &C::engineStopClip)("engineClips", &C::engineClips);
    f("minEngineSoundPitch", &C::minEngineSoundPitch)("maxEngineSoundPitch", &C::maxEngineSoundPitch);
    f("crashClips", &C::crashClips)("crashSoundMinSpeed", &C::crashSoundMinSpeed);
    f.Method("ChangeGear", &C::ChangeGear);
}

// ---------------------------------------------------------------- set-up

void Drv_CarControllerV3::CheckValues() {
    // Bad settings are logged and replaced instead of stopping the truck. Later code leans on
    // this: UpdateEngineSound, UpdateConsumption and DriveWheels divide by some of these values
    // without checking them again.
    const std::string where = "vehicle: Drv_CarControllerV3 on '" + transform().Path() + "': ";
    auto positive = [&](float& v, float fallback, const char* name) {
        // The finite test is needed besides the comparison, because infinity would pass v > 0.
        if (std::isfinite(v) && v > 0) return;
        Log::Error(where, name, " ", v, " is not a positive number; ", fallback, " is used");
        v = fallback;
    };
    // Has to come before the minEngineRPM check, which compares with this value and takes its
    // fallback from it.
    positive(maxEngineRPM, 2300.0f, "maxEngineRPM");
    positive(finalRatio, 3.2f, "finalRatio");
    positive(fuelConsumptionSpeed, 130.0f, "fuelConsumptionSpeed");
    positive(secondsToCover100Km, 2769.0f, "secondsToCover100Km");
    // A negative area would push the truck along; not a number would reach the body as a force.
    auto notNegative = [&](float& v, float fallback, const char* name) {
        if (std::isfinite(v) && v >= 0) return;
        Log::Error(where, name, " ", v, " is not a number of zero or more; ", fallback, " is used");
        v = fallback;
    };
    notNegative(airDragArea, 5.5f, "airDragArea");
    notNegative(keySteerTurnAcceleration, 3.0f, "keySteerTurnAcceleration");
    // Written as a negated condition so that a value that is not a number fails too. Idle must be
    // strictly below the maximum, as DriveWheels places its launch speed between the two. With a
    // maximum of 2300, an idle of 2500 becomes 690.
    if (!(std::isfinite(minEngineRPM) && minEngineRPM >= 0 && minEngineRPM < maxEngineRPM)) {
        Log::Error(where, "minEngineRPM ", minEngineRPM, " is not below maxEngineRPM; ", 0.3f * maxEngineRPM, " is used");
        minEngineRPM = 0.3f * maxEngineRPM;
    }
    if (!gearRatios.empty()) {
        bool ok = true;
        // One bad ratio discards the whole list, and the series further down then fills all the
        // gears.
        for (float r : gearRatios) ok = ok && std::isfinite(r) && r > 0;
        if (!ok) {
            Log::Error(where, "gearRatios must all be positive numbers; a series from firstGearRatio is used");
            gearRatios.clear();
        } else if (static_cast<int>(gearRatios.size()) != totalGears) {
            Log::Warning(where, "totalGears ", totalGears, " but ", gearRatios.size(), " gearRatios; the box has ",
                         gearRatios.size(), " gears");
            // The list decides over the count. AutoShift takes totalGears - 1 as its top gear,
            // while GearRatio clamps to the list, so the two have to agree.
            totalGears = static_cast<int>(gearRatios.size());
        }
    }
    // Must come before the resize below, where a negative count would turn into a huge size.
    if (totalGears < 1) {
        Log::Error(where, "totalGears ", totalGears, " is less than 1; 1 is used");
        totalGears = 1;
    }
    if (gearRatios.empty()) {
        positive(firstGearRatio, 9.0f, "firstGearRatio");
        positive(topGearRatio, 0.75f, "topGearRatio");
        gearRatios.resize(static_cast<size_t>(totalGears));
        // Neighbouring gears differ by the same factor, so each upshift drops the revs by the same
        // share. From 9.0 to 0.75 over 12 gears the factor is about 0.80: second gear is about 7.2
        // and the last exactly the top ratio. A box with one gear keeps firstGearRatio.
        for (int i = 0; i < totalGears; ++i) {
            const float t = totalGears > 1 ? static_cast<float>(i) / static_cast<float>(totalGears - 1) : 0.0f;
            gearRatios[static_cast<size_t>(i)] = firstGearRatio * std::pow(topGearRatio / firstGearRatio, t);
        }
    }
    // Interpolate stops at the first point at or beyond x, so an unsorted curve would give wrong
    // torque. Equal x values count as sorted.
    if (!std::is_sorted(engineTorqueCurve.begin(), engineTorqueCurve.end(),
                        [](const Vector2& a, const Vector2& b) { return a.x < b.x; })) {
        Log::Error(where, "engineTorqueCurve is not sorted by engine speed; it is sorted now");
        std::sort(engineTorqueCurve.begin(), engineTorqueCurve.end(),
                  [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
    }
}

// Fallback for content that names no wheels; Awake calls it only when both lists are empty, so a
// single filled list is left as it is.
void Drv_CarControllerV3::FindWheels() {
    std::vector<WheelCollider*> all = gameObject().GetComponentsInChildren<WheelCollider>(true);
    if (all.empty()) return;
    // Without lists, the wheels ahead of the middle of the wheelbase steer.
    float lo = 1e9f, hi = -1e9f;
    for (auto* w : all) {
        // Measured in the truck's own frame, so the result does not depend on where it stands or
        // which way it faces.
        const float z = transform().InverseTransformPoint(w->transform().position()).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    const float mid = 0.5f * (lo + hi);
    for (auto* w : all) {
        const float z = transform().InverseTransformPoint(w->transform().position()).z;
        // With wheels at z = 3.0, -0.5 and -1.8 the middle is 0.6, so only the first one steers.
        // If all wheels lie within 0.1 of each other there is no front to tell, and they all go to
        // the rear list.
        if (hi - lo > 0.1f && z > mid) frontWheelColliders.emplace_back(w);
        else rearWheelColliders.emplace_back(w);
    }
}

// The order counts: settings are repaired first, then the wheels are found, and only then can the
// wheels be linked to this controller and paired with their models.
void Drv_CarControllerV3::Awake() {
    if (!rigid) rigid = gameObject().GetComponent<Rigidbody>();
    if (!rigid) Log::Error("vehicle: Drv_CarControllerV3 on '", transform().Path(), "' has no Rigidbody; it drives nothing");
    CheckValues();
    if (frontWheelColliders.empty() && rearWheelColliders.empty()) FindWheels();
    for (WheelCollider* w : AllWheels()) w->carController = this;
    // Without lists of models, each wheel's model is the one of the same name under "Wheel Models".
    auto pair = [&](const std::vector<Ref<WheelCollider>>& wheels, std::vector<Ref<Transform>>& models) {
        if (!models.empty()) return;
        // A wheel without a model still adds an empty entry, because LateUpdate matches wheels and
        // models by index.
        for (auto& w : wheels) models.emplace_back(w ? transform().Find("Wheel Models/" + w->gameObject().name()) : nullptr);
    };
    pair(frontWheelColliders, frontWheelModels);
    pair(rearWheelColliders, rearWheelModels);
    // Leaves out the StartEngine routine, with its sound, its delay and the engineMayStart
    // question. Fuel has to be set along with the running flag, since the engine torque is
    // multiplied by fuelInput.
    if (runEngineAtAwake) {
        engineRunning = true;
        fuelInput = 1;
        engineRPM = minEngineRPM;
    }
}

void Drv_CarControllerV3::OnEnable() {
    if (AIController) return;
    // A gear change cut short by switching the object off would leave this flag set, and while it
    // is set the engine gives no torque and the box does not shift.
    changingGear = false;
    if (onPlayerVehicleActivated) onPlayerVehicleActivated(*this);
}

void Drv_CarControllerV3::Start() {
    // The marker is placed in the world, but the body wants its centre of mass in its own frame,
    // hence the conversion.
    if (Rigidbody* rb = rigid.get(); rb && COM) rb->SetCenterOfMass(rb->transform().InverseTransformPoint(COM->position()));
    if (!engineClips.empty()) {
        // The running engine lives with the truck's other sounds when it has a place for them.
        Transform* parent = transform().Find("All Audio Sources");
        SceneObject* o = SceneObject::Create("Engine Sound AudioSource", parent ? parent : &transform());
        auto* src = o->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->loop = true;
        src->spatialBlend = 1.0f;
        src->minDistance = 5.0f;
        src->maxDistance = 50.0f;
        // Silent until UpdateEngineSound sets the volume from the revs and the gas.
        src->volume = 0.0f;
        engineSound_ = src;
    }
}

std::vector<WheelCollider*> Drv_CarControllerV3::AllWheels() const {
    std::vector<WheelCollider*> out;
    for (auto& w : frontWheelColliders)
        if (w) out.push_back(w.get());
    for (auto& w : rearWheelColliders)
        if (w) out.push_back(w.get());
    return out;
}

// ---------------------------------------------------------------- engine and gearbox

float Drv_CarControllerV3::GearRatio(int gear) const {
    // Covers calls made before Awake has filled the ratios.
    if (gearRatios.empty()) return 1.0f;
    // With 12 gears, 20 gives the last ratio and -1 the first, which is also the one reverse uses.
    const int i = std::clamp(gear, 0, static_cast<int>(gearRatios.size()) - 1);
    return gearRatios[static_cast<size_t>(i)];
}

float Drv_CarControllerV3::TorqueAt(float rpm) const {
    // The engine speed may run up to 5 % past the maximum, where the curve holds its last value.
    // At 1150 of 2300 rpm x is 0.5, on the default curve's flat part, so the full engineTorque is
    // available.
    const float x = maxEngineRPM > 0 ? rpm / maxEngineRPM : 0.0f;
    return std::max(0.0f, Interpolate(engineTorqueCurve.empty() ? DefaultTorqueCurve() : engineTorqueCurve, x));
}

// With a maximum of 2300 the defaults are 1955 and 1035 rpm. The gap keeps the box from hunting:
// on the default ratio series an upshift at 1955 lands near 1560, well above the downshift speed.
float Drv_CarControllerV3::ShiftUpRPM() const { return gearShiftUpRPM > 0 ? gearShiftUpRPM : 0.85f * maxEngineRPM; }
float Drv_CarControllerV3::ShiftDownRPM() const {
    return gearShiftDownRPM > 0 ? gearShiftDownRPM : 0.45f * maxEngineRPM;
}

void Drv_CarControllerV3::KillOrStartEngine(std::optional<bool> isRewarded) {
    // StartEngine holds this flag for a second after the engine already runs, so it is tested
    // before engineRunning; otherwise a quick second press would stop the engine just started.
    if (engineStarting) {
        if (IsRoutineRunning("StartEngine")) return;
        engineStarting = false; // the start was cut short (object switched off): let a new one run
    }
    if (engineRunning) {
        engineRunning = false;
        // Clearing the flag and the fuel ends the torque at once, while engineRPM runs down over
        // the following physics steps.
        fuelInput = 0;
        PlayOneShot("Engine Stop AudioSource", engineStopClip, 5, 10, 1.0f);
        return;
    }
    // Asked before the rewarded flag is set, so that a refused start does not leave the next one
    // silent.
    if (engineMayStart && !engineMayStart(*this)) return;
    if (isRewarded.value_or(false)) isRewardedVideo = true;
    StartRoutine("StartEngine", StartEngine());
}

Routine Drv_CarControllerV3::StartEngine() {
    engineRunning = false;
    engineStarting = true;
    // The flag serves one start: it mutes the sound here and is cleared just below, so the next
    // ordinary start is heard again.
    if (!isRewardedVideo) {
        const bool inCab = cameraModeProvider && cameraModeProvider() == 0;
        PlayOneShot("Engine Start AudioSource", engineStartClip, 5, 10, inCab ? 0.2f : 1.0f);
    }
    isRewardedVideo = false;
    co_await WaitForSeconds(1.0f);
    // The answer may have changed during the wait. On a refusal engineRunning is still false from
    // the top, so only the starting flag needs undoing.
    if (engineMayStart && !engineMayStart(*this)) { // ran dry while it turned over
        engineStarting = false;
        co_return;
    }
    engineRunning = true;
    fuelInput = 1;
    // The engine already pulls during this second wait, which only keeps KillOrStartEngine blocked
    // a little longer.
    co_await WaitForSeconds(1.0f);
    engineStarting = false;
}

Routine Drv_CarControllerV3::ChangingGear(int gear) {
    // Opens the clutch at once: DriveWheels gives no torque and AutoShift holds still. currentGear
    // and direction keep their old values until the delay is over.
    changingGear = true;
    shiftTarget_ = gear;
    const auto& clips = gearShiftingClips.empty() ? Drv_Settings::Instance()->gearShiftingClips : gearShiftingClips;
    if (!clips.empty()) {
        const AudioClipRef& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
        PlayOneShot("Gear Shifting AudioSource", clip, 4, 10,
                    isInterior ? 0.1f : Drv_Settings::Instance()->maxGearShiftingSoundVolume);
    }
    co_await WaitForSeconds(gearShiftingDelay);
    // Reverse is stored as gear 0 with direction -1, so ChangingGear(-1) and ChangingGear(0) use
    // the same ratio and differ only in direction.
    if (gear == -1) {
        currentGear = 0;
        direction = -1;
    } else {
        currentGear = gear;
        direction = 1;
    }
    changingGear = false;
    // Starts the half-second rest that AutoShift keeps between changes.
    lastShiftEnd_ = Time::time();
}

void Drv_CarControllerV3::ChangeGear(int gear) {
    // The old routine has to go first, or both would finish and the later one would decide the
    // gear. A change stopped during its delay leaves the previous gear in place.
    StopRoutine("ChangingGear");
    StartRoutine("ChangingGear", ChangingGear(gear));
}

std::optional<int> Drv_CarControllerV3::GearBeingEngaged() const {
    // shiftTarget_ keeps its value after a change ends, and the flag can outlive a stopped
    // routine, so both have to agree before the target counts.
    if (!changingGear || !IsRoutineRunning("ChangingGear")) return std::nullopt;
    return shiftTarget_;
}

AudioSource* Drv_CarControllerV3::PlayOneShot(const char* name, const AudioClipRef& clip, float minDistance,
                                              float maxDistance, float volume) {
    return PlayVehicleOneShot(transform(), name, clip, minDistance, maxDistance, volume);
}

// ---------------------------------------------------------------- per frame

void Drv_CarControllerV3::ReadKeyboard() {
    // W / Up and S / Down (eased by the input layer), A / D and Left / Right, Space.
    const float v = Input::GetAxis("Vertical");
    // One axis serves both pedals: -0.6 gives no gas and 0.6 brake, so the keyboard never presses
    // both at once.
    gasInput = Clamp01(v);
    brakeInput = Clamp01(-v);
    steerInput = Clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f) * KeySteerLimit();
    handbrakeInput = Input::GetKey("space") ? 1.0f : 0.0f;
}

void Drv_CarControllerV3::Update() {
    if (!AIController) {
        // Without control the truck is held by the handbrake, with both pedals released. With any
        // controllerType but 0 and control given, the inputs stay as the game set them.
        if (!canControl) {
            gasInput = 0;
            brakeInput = 0;
            handbrakeInput = 1;
        } else if (Drv_Settings::Instance()->controllerType == 0) {
            ReadKeyboard();
        }
    }
    // The length of the velocity has no sign and includes sideways and vertical motion;
    // SignedForwardSpeed gives the direction of travel.
    if (Rigidbody* rb = rigid.get()) speed = Magnitude(rb->velocity()) * kMsToKmh;
    UpdateConsumption();
    UpdateEngineSound();
}

void Drv_CarControllerV3::UpdateConsumption() {
    const float v = speed;
    // Speeds below 50 km/h count as 50, so gas and revs still use fuel at a standstill. The share
    // enters squared: at 65 km/h with fuelConsumptionSpeed 130 it is 0.5 and contributes 0.25.
    const float v2 = std::max(v, 50.0f);
    const float share = v2 / fuelConsumptionSpeed;
    istantConsumption =
        share * share * engineRPM * gasInput * fuelConsumptionAtCostantSpeed / (secondsToCover100Km * 1897.0f);
    // Dividing by a speed near zero would blow the figure up, so it reads 0 at 1 km/h and below.
    currentConsumption = v > 1.0f ? istantConsumption / v : 0.0f;
}

// Each clip covers a fifth of the rev range, except the first, which covers everything below 0.4.
// A share of 0.55 gives n = 5 and clip 1; 0.95 gives clip 3. With fewer clips the last one takes
// the remaining bands.
int Drv_CarControllerV3::EngineClipIndex(float rpmShare, size_t clipCount) {
    if (clipCount == 0) return 0;
    const int n = static_cast<int>(std::floor(10.0f * rpmShare));
    const int index = n > 1 ? n / 2 - 1 : 0;
    return std::min(index, static_cast<int>(clipCount) - 1);
}

float Drv_CarControllerV3::EngineSoundVolume() const {
    const float r = maxEngineRPM > 0 ? engineRPM / maxEngineRPM : 0.0f;
    const float g = gasInput;
    const float a = isInterior ? 0.3f : 0.7f;
    const float b = isInterior ? 0.09f : 0.49f;
    // One part follows gas and revs together, the other the revs alone, so the engine is still
    // heard with the gas released. At full gas and full revs this is 1.19, clamped to 1, outside
    // and 0.39 in the cab.
    return Clamp01(g * a * r + r * b);
}

void Drv_CarControllerV3::UpdateEngineSound() {
    AudioSource* src = engineSound_.get();
    if (!src || engineClips.empty()) return;
    if (!engineRunning) {
        if (src->isPlaying()) src->Stop();
        return;
    }
    const float r = engineRPM / maxEngineRPM;
    const AudioClipRef& clip = engineClips[static_cast<size_t>(EngineClipIndex(r, engineClips.size()))];
    // Playing only on a change of clip, or after a stop, lets the loop run on instead of starting
    // over every frame.
    if (src->clip != clip || !src->isPlaying()) {
        src->clip = clip;
        src->Play();
    }
    src->volume = EngineSoundVolume();
    // Several clips each stand for their own rev band and play unaltered; a single clip has to
    // cover the whole range by pitch.
    src->pitch = engineClips.size() == 1 ? Lerp(minEngineSoundPitch, maxEngineSoundPitch, r) : 1.0f;
}

void Drv_CarControllerV3::LateUpdate() {
    auto place = [](const std::vector<Ref<WheelCollider>>& wheels, const std::vector<Ref<Transform>>& models) {
        // Stops at the shorter list, so extra wheels or extra models are ignored.
        for (size_t i = 0; i < wheels.size() && i < models.size(); ++i) {
            if (!wheels[i] || !models[i]) continue;
            Vector3 p;
            Quaternion q;
            wheels[i]->GetWorldPose(p, q);
            models[i]->SetPositionAndRotation(p, q);
        }
    };
    place(frontWheelColliders, frontWheelModels);
    place(rearWheelColliders, rearWheelModels);
}

void Drv_CarControllerV3::OnCollisionEnter(const Collision& c) {
    // Both sides are in metres per second here, unlike the controller's speed, which is in km/h.
    if (Magnitude(c.relativeVelocity) < crashSoundMinSpeed) return;
    Drv_Settings* settings = Drv_Settings::Instance();
    const auto& clips = crashClips.empty() ? settings->crashClips : crashClips;
    if (clips.empty()) return;
    const AudioClipRef& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    Transform* parent = transform().Find("All Audio Sources");
    PlayVehicleOneShot(parent ? *parent : transform(), "Crash Sound AudioSource", clip, 5, 30,
                       isInterior ? 0.1f : settings->maxCrashSoundVolume);
}

// ---------------------------------------------------------------- physics step

float Drv_CarControllerV3::SignedForwardSpeed() const {
    // Only motion along the truck's nose counts: negative when rolling back, near zero in a
    // sideways slide.
    Rigidbody* rb = rigid.get();
    return rb ? glm::dot(rb->velocity(), transform().forward()) * kMsToKmh : 0.0f;
}

void Drv_CarControllerV3::FixedUpdate() {
    Rigidbody* rb = rigid.get();
    if (!rb) return;
    const float dt = Time::deltaTime();
    // Repeated from Update because a physics step can run before the next frame's Update, and must
    // not drive on old pedal values.
    if (!AIController && !canControl) {
        gasInput = 0;
        brakeInput = 0;
        handbrakeInput = 1;
    }
    speed = Magnitude(rb->velocity()) * kMsToKmh;

    float throttle = Clamp01(gasInput);
    float brake = Clamp01(brakeInput);
    const bool pedalsSelectDirection = automaticGear && !semiAutomaticGear;
    // A change of direction needs one pedal held, the other released and the truck almost still.
    // At 1 km/h the brake selects reverse; at 30 km/h it simply brakes. The changingGear test
    // matters because ChangeGear restarts its delay, so a held pedal would otherwise postpone the
    // change on every step.
    if (pedalsSelectDirection && !changingGear && engineRunning) {
        const float forward = SignedForwardSpeed();
        if (direction == 1 && brakeInput > 0.1f && gasInput < 0.1f && forward < 1.5f) ChangeGear(-1);
        else if (direction == -1 && gasInput > 0.1f && brakeInput < 0.1f && forward > -1.5f) ChangeGear(0);
    }
    // Backing up in the automatic box: the brake pedal drives, the gas pedal brakes.
    if (pedalsSelectDirection && direction == -1) std::swap(throttle, brake);

    // Runs before AutoShift, which decides on the wheel-driven engine speed worked out in here.
    DriveWheels(dt, throttle, brake);
    AutoShift();
    ApplyAirDrag(*rb, airDragArea);
}

void Drv_CarControllerV3::DriveWheels(float dt, float throttle, float brake) {
    // Kept between steps (this runs every step, and nothing it calls drives another car).
    static std::vector<WheelCollider*> driven;
    // The list is shared by all trucks, so wheels left from the previous call must go before this
    // one's are added.
    driven.clear();
    auto addDriven = [&](const std::vector<Ref<WheelCollider>>& list) {
        for (auto& w : list)
            if (w && w->isValid()) driven.push_back(w.get());
    };
    if (frontWheelDrive) addDriven(frontWheelColliders);
    // With neither drive flag set the rear wheels are driven, so there is always a driven axle to
    // choose. DrivenWheelRadius makes the same choice and has to change with this one.
    if (rearWheelDrive || !frontWheelDrive) addDriven(rearWheelColliders);

    // Engine speed: held up by the clutch at low road speed, otherwise turned by the wheels.
    const float ratio = GearRatio(currentGear) * finalRatio;
    float wheelRpm = 0;
    for (auto* w : driven) wheelRpm += w->rpm();
    if (!driven.empty()) wheelRpm /= static_cast<float>(driven.size());
    // The sign is dropped because wheels turn backwards in reverse while the engine does not.
    // Wheels at 500 rpm in a 0.75 top gear with a 3.2 final drive turn the engine at 1200 rpm.
    coupledRPM_ = std::fabs(wheelRpm) * ratio;
    float target = 0;
    if (engineRunning) {
        // From 650 to 2300 rpm the launch speed is 1062.5: full gas at a standstill holds the
        // engine there, and half that rise, 856.25, while a change is under way.
        const float launch = minEngineRPM + 0.25f * (maxEngineRPM - minEngineRPM);
        const float clutch = changingGear ? minEngineRPM + throttle * (launch - minEngineRPM) * 0.5f
                                          : minEngineRPM + throttle * (launch - minEngineRPM);
        target = std::max(coupledRPM_, clutch);
    }
    // Closes a share of the gap each step, 16 % at a step of 0.02 s, so the revs swing instead of
    // jumping. With the engine off the target is 0 and they run down.
    engineRPM = Lerp(engineRPM, std::min(target, maxEngineRPM * 1.05f), dt * 8.0f);

    // Engine torque through the box.
    float torque = engineRunning ? engineTorque * TorqueAt(engineRPM) * throttle * Clamp01(fuelInput) : 0.0f;
    // Tests the speed forced by the wheels rather than engineRPM, which lags behind through the
    // smoothing above.
    revLimiterTriggered = useRevLimiter && coupledRPM_ >= maxEngineRPM;
    if (revLimiterTriggered || changingGear) torque = 0;
    const float limit = direction == 1 ? maxspeed : maxReverseSpeed;
    // With a limit of 125 km/h half the torque is left at 124 and none from 125 on. This only
    // takes away drive; it does not brake a truck rolling faster downhill.
    torque *= Clamp01((limit - speed) / 2.0f); // eases off over the last 2 km/h
    // DriveForcePerThrottle repeats this formula, so a change here belongs there too. In first
    // gear 2000 Nm becomes 2000 × 9 × 3.2 × 0.9 = 51840 Nm, shared among the driven wheels.
    const float wheelTorque = torque * ratio * 0.9f;
    const float perWheel = driven.empty() ? 0.0f : wheelTorque / static_cast<float>(driven.size());
    // Engine braking with the throttle closed and the clutch in. It fades out over the first
    // touch of the throttle rather than stopping at once, so that a throttle held near
    // closed (cruise control on a slight descent) meets no step in the pull.
    float engineDrag = 0;
    // Below idle speed the clutch slips and the engine has nothing to hold back. Example: 2000 Nm
    // × 0.12 at half of maxEngineRPM with a total ratio of 2.4 on two wheels gives 144 Nm each,
    // and 72 Nm at a throttle of 0.025.
    if (engineRunning && !changingGear && throttle < kEngineBrakingThrottle && coupledRPM_ > minEngineRPM &&
        !driven.empty())
        engineDrag = engineTorque * engineBraking * Clamp01(coupledRPM_ / maxEngineRPM) * ratio /
                     static_cast<float>(driven.size()) * (1.0f - throttle / kEngineBrakingThrottle);

    const float moving = speed;
    brakeLevel_ = std::max(brake, Clamp01(handbrakeInput));
    auto brakeFor = [&](WheelCollider* w, bool rear) {
        float b = brake * brakeTorque;
        WheelHit hit;
        // Anti-lock: a wheel that slid in the last step is let go for this one.
        if (ABS && b > 0 && moving > 5.0f && w->GetGroundHit(hit) && hit.forwardSlip < -w->forwardFriction.extremumSlip)
            b *= 0.2f;
        // Added after the anti-lock cut, so the handbrake can still lock a wheel. With the default
        // torques a sliding rear wheel at full pedal gets 1200 Nm, and 16200 Nm with the handbrake
        // on.
        if (rear) b += Clamp01(handbrakeInput) * handbrakeTorque;
        return b;
    };
    for (auto& w : frontWheelColliders)
        if (w) w->brakeTorque = brakeFor(w.get(), false);
    for (auto& w : rearWheelColliders)
        if (w) w->brakeTorque = brakeFor(w.get(), true);
    // Clears every wheel, not just the driven ones, so that a wheel no longer in the driven list
    // does not keep pulling with its last torque.
    for (auto* list : {&frontWheelColliders, &rearWheelColliders})
        for (auto& w : *list)
            if (w) w->motorTorque = 0;
    for (WheelCollider* w : driven) {
        float t = perWheel;
        WheelHit hit;
        // Traction control: a wheel that spun in the last step gets less.
        if (TCS && t > 0 && w->GetGroundHit(hit) && hit.forwardSlip > w->forwardFriction.extremumSlip) t *= 0.3f;
        w->motorTorque = static_cast<float>(direction) * t;
        // Adds to the value assigned above in this same step, so it must come after the brake
        // loops. As a brake torque it resists the wheel in either direction of travel.
        w->brakeTorque += engineDrag;
    }

    // Steering: less lock at speed; the inner wheel turns more than the outer one.
    const float angle = Clamp(steerInput, -1.0f, 1.0f) * SteerLockAt(speed);
    const float wheelbase = Wheelbase();
    for (auto& w : frontWheelColliders) {
        if (!w) continue;
        // Near straight ahead the turning radius grows without bound, and without two axles there
        // is no geometry to use, so both cases give all front wheels the same angle.
        if (std::fabs(angle) < 0.05f || wheelbase < 0.5f) {
            w->steerAngle = angle;
            continue;
        }
        const float side = angle > 0 ? 1.0f : -1.0f;
        // The radius is that of the truck's centre line, and each wheel's sideways offset shortens
        // or lengthens it. With a wheelbase of 4 m and 20° it is about 11 m; in a right turn a
        // wheel 1 m to the right gets about 21.8°, one 1 m to the left about 18.5°.
        const float radius = wheelbase / std::tan(std::fabs(angle) * kDeg2Rad);
        const float x = transform().InverseTransformPoint(w->transform().position()).x;
        // The lower bound keeps the divisor positive when the turn is tighter than the wheel's
        // offset.
        w->steerAngle = side * std::atan(wheelbase / std::max(radius - side * x, 0.1f)) * kRad2Deg;
    }
}

float Drv_CarControllerV3::SteerLockAt(float kmh) const {
    // With the defaults 50 km/h lies halfway and gives 25°. A highspeedsteerAngleAtspeed of 0
    // means the high-speed lock applies at any speed.
    return Lerp(steerAngle, highspeedsteerAngle, highspeedsteerAngleAtspeed > 0 ? kmh / highspeedsteerAngleAtspeed : 1.0f);
}

float Drv_CarControllerV3::Wheelbase() const {
    // Averages the lengthwise position per list, so several rear axles count as one in their
    // middle: a front at 3.0 with rears at -0.5 and -1.8 gives 4.15.
    float frontZ = 0, rearZ = 0;
    int nf = 0, nr = 0;
    for (auto& w : frontWheelColliders)
        if (w) frontZ += transform().InverseTransformPoint(w->transform().position()).z, ++nf;
    for (auto& w : rearWheelColliders)
        if (w) rearZ += transform().InverseTransformPoint(w->transform().position()).z, ++nr;
    return nf && nr ? frontZ / static_cast<float>(nf) - rearZ / static_cast<float>(nr) : 0.0f;
}

float Drv_CarControllerV3::SteerInputForTurn(float lateralAcceleration, float kmh) const {
    const float lock = SteerLockAt(std::max(kmh, 0.0f));
    const float v = std::max(kmh, 0.0f) / kMsToKmh;
    // A result of 1 means no limit. It also covers speeds too low to divide by, and an
    // acceleration of 0, which therefore switches the key limit off rather than blocking the
    // steering.
    if (!(lock > 0) || !(lateralAcceleration > 0) || v < 0.5f) return 1.0f;
    // Without both axles the geometry is a truck's.
    float wheelbase = Wheelbase();
    if (wheelbase < 0.5f) wheelbase = 4.0f;
    // A turn of radius R = v² / a; the front wheels of a wheelbase L follow it at atan(L / R).
    const float angle = std::atan(wheelbase * lateralAcceleration / (v * v)) * kRad2Deg;
    // At 72 km/h (20 m/s) with 3 m/s² and a 4 m wheelbase the angle is about 1.7°; against a
    // default lock of 19.3° that is 0.09 of full steer. At 10 km/h the angle exceeds the lock and
    // the result is 1.
    return Clamp01(angle / lock);
}

float Drv_CarControllerV3::DrivenWheelRadius() const {
    float sum = 0;
    int n = 0;
    auto add = [&](const std::vector<Ref<WheelCollider>>& list) {
        for (auto& w : list)
            if (w && w->isValid()) sum += w->radius, ++n;
    };
    if (frontWheelDrive) add(frontWheelColliders);
    if (rearWheelDrive || !frontWheelDrive) add(rearWheelColliders);
    // The fallback of 0.5 keeps DriveForcePerThrottle from dividing by zero on a truck without
    // usable driven wheels.
    return n ? sum / static_cast<float>(n) : 0.5f;
}

float Drv_CarControllerV3::DriveForcePerThrottle() const {
    // As DriveWheels hands it to the wheels: the curve at the engine's speed, through the
    // box and the final drive, less a tenth lost in the driveline.
    const float wheelTorque = engineTorque * TorqueAt(engineRPM) * GearRatio(currentGear) * finalRatio * 0.9f;
    // Torque over radius is force. At 1150 rpm on the default curve, with a total ratio of 2.4 and
    // 0.5 m wheels, that is 2000 × 2.4 × 0.9 / 0.5 = 8640 N.
    return wheelTorque / DrivenWheelRadius();
}

float Drv_CarControllerV3::BrakeForcePerInput() const {
    // Sums each wheel's own torque over radius, so wheels of different sizes count correctly. At
    // 6000 Nm a 0.5 m wheel adds 12000 N; the handbrake and the anti-lock cut are left out.
    float force = 0;
    for (auto* list : {&frontWheelColliders, &rearWheelColliders})
        for (auto& w : *list)
            if (w && w->isValid() && w->radius > 0) force += brakeTorque / w->radius;
    return force;
}

void Drv_CarControllerV3::AutoShift() {
    // Semi-automatic mode still shifts here, as only automaticGear is asked for. Reverse has just
    // the one gear, so nothing is decided while backing up.
    if (!automaticGear || changingGear || !engineRunning || direction != 1) return;
    // A short rest after each change, so that the revs settle before the next decision.
    if (Time::time() - lastShiftEnd_ < 0.5) return;
    // Moves one gear at a time and stays within 0 and totalGears - 1. It goes by the wheel-driven
    // speed, because engineRPM is held up by the clutch at low road speed and would hide the need
    // for a downshift.
    if (coupledRPM_ > ShiftUpRPM() && currentGear < totalGears - 1) ChangeGear(currentGear + 1);
    else if (coupledRPM_ < ShiftDownRPM() && currentGear > 0) ChangeGear(currentGear - 1);
}

} // namespace platform
