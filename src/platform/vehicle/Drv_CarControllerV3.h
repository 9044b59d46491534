#pragma once
// The vehicle controller of a truck: engine, gearbox, brakes, steering and sounds over
// the WheelColliders of its body.
//
//   {"type": "Drv_CarControllerV3", "engineTorque": 2200, "maxEngineRPM": 2300, "minEngineRPM": 650,
//    "totalGears": 12, "finalRatio": 3.2, "maxspeed": 125, "brakeTorque": 9000, "steerAngle": 38,
//    "COM": "Renault/COM",
//    "frontWheelColliders": ["Renault/Wheel Colliders/FL", "Renault/Wheel Colliders/FR"],
//    "rearWheelColliders": ["Renault/Wheel Colliders/RL", "Renault/Wheel Colliders/RR"],
//    "frontWheelModels": ["Renault/Wheel Models/FL", "Renault/Wheel Models/FR"],
//    "rearWheelModels": ["Renault/Wheel Models/RL", "Renault/Wheel Models/RR"],
//    "engineClips": ["Audio/Engine0", "Audio/Engine1"], "engineStartClip": "Audio/EngineStart",
//    "engineStopClip": "Audio/EngineStop"}
//
// Each physics step (FixedUpdate, before the wheels' own step) it turns the pedals into
// wheel torques: the engine gives engineTorque × the torque curve at its speed × throttle,
// multiplied through the current gear and the final drive onto the driven wheels; the rev
// limiter and the speed limiter cut it, a gear change opens the clutch. Brakes act on all
// wheels (with an anti-lock release), the handbrake on the rear ones. Steering turns the
// front wheels, less at speed, the inner wheel more than the outer one. The body meets the
// air with ½ × 1.2 kg/m³ × airDragArea × v²; the tyres' rolling resistance is the wheels'.
//
// Gearbox modes: automatic (the box shifts up and down by engine speed; holding the brake
// at a standstill selects reverse, in which the pedals swap, and holding the gas selects
// forward again), semi-automatic (shifts by itself, but the direction is chosen by the
// game with ChangingGear), manual (only ChangingGear changes gear). Gear 0 is first;
// reverse is gear 0 with direction -1.
//
// The engine starts stopped; KillOrStartEngine toggles it (a start takes a second and
// blocks further toggles for two).
#include <functional>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class AudioSource;
class Rigidbody;
class WheelCollider;
struct Collision;

class Drv_CarControllerV3 : public Component {
public:
    // ---- parts (content)
    Ref<Rigidbody> rigid;   // the body; bound to the one on this object when it wakes
    Ref<Transform> COM;     // centre-of-mass marker, applied when it starts
    std::vector<Ref<WheelCollider>> frontWheelColliders;
    std::vector<Ref<WheelCollider>> rearWheelColliders;
    std::vector<Ref<Transform>> frontWheelModels; // follow the colliders of the same index
    std::vector<Ref<Transform>> rearWheelModels;
    bool frontWheelDrive = false;
    bool rearWheelDrive = true;

    // ---- engine
    float engineTorque = 2000.0f; // peak engine torque, newton-metres
    float minEngineRPM = 650.0f;  // idle
    float maxEngineRPM = 2300.0f;
    // Torque against engine speed: (rpm / maxEngineRPM, share of engineTorque), sorted by x.
    // Empty: a diesel's broad plateau.
    std::vector<Vector2> engineTorqueCurve;
    // Engine braking with the throttle closed, as a share of engineTorque.
    float engineBraking = 0.12f;
    bool useRevLimiter = true;
    bool runEngineAtAwake = false; // for vehicles that need no start (traffic, tests)

    // ---- gearbox
    int totalGears = 12;
    // One ratio per gear, first gear first. Empty: a geometric series from firstGearRatio
    // to topGearRatio.
    std::vector<float> gearRatios;
    float firstGearRatio = 9.0f;
    float topGearRatio = 0.75f;
    float finalRatio = 3.2f;
    float gearShiftingDelay = 0.4f; // seconds the clutch stays open in a gear change
    // Engine speeds at which the automatic box shifts; 0: 85 % and 45 % of maxEngineRPM.
    float gearShiftUpRPM = 0.0f;
    float gearShiftDownRPM = 0.0f;
    bool automaticGear = true;
    bool semiAutomaticGear = false;
    std::vector<AudioClipRef> gearShiftingClips; // empty: those of the package settings

    // ---- brakes, steering, speed
    float brakeTorque = 6000.0f;     // per wheel at full pedal
    float handbrakeTorque = 15000.0f; // per rear wheel
    bool ABS = true;
    bool TCS = true;
    float steerAngle = 38.0f;             // degrees at standstill
    float highspeedsteerAngle = 12.0f;    // degrees at highspeedsteerAngleAtspeed and above
    float highspeedsteerAngleAtspeed = 100.0f; // km/h
    float maxspeed = 220.0f;              // km/h
    float maxReverseSpeed = 20.0f;        // km/h
    // Drag coefficient × frontal area, square metres: a tractor's blunt cab is about 5 to 6.
    float airDragArea = 5.5f;
    // Keys and a pad's stick are all or nothing, or near it: at full steer they ask for a
    // turn of at most this sideways acceleration (m/s²), so that full lock is theirs at
    // walking pace and a fraction of it at highway speed. The on-screen wheel is not limited.
    float keySteerTurnAcceleration = 3.0f;

    // ---- inputs (the keyboard when the settings say so, otherwise the game)
    float gasInput = 0;
    float brakeInput = 0;
    float steerInput = 0; // -1 left .. 1 right
    float handbrakeInput = 0;
    float fuelInput = 0;  // 1 while the engine runs, 0 after a stop
    bool canControl = true;
    bool AIController = false;

    // ---- state
    float speed = 0;      // km/h, never negative
    float engineRPM = 0;
    int currentGear = 0;
    int direction = 1;    // 1 forward, -1 reverse
    bool changingGear = false;
    bool engineRunning = false;
    bool engineStarting = false;
    bool revLimiterTriggered = false;
    bool isCCOn = false;
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    bool isRewardedVideo = false; // the next start comes from a rewarded advertisement: no start sound
    bool isInterior = false;      // the cab camera is on: quieter sounds

    // ---- fuel
    float fuelConsumptionSpeed = 130.0f;
    float fuelConsumptionAtCostantSpeed = 4.3f;
    float secondsToCover100Km = 2769.0f;
    float currentConsumption = 0;
    float istantConsumption = 0;

    // ---- sounds
    AudioClipRef engineStartClip;
    AudioClipRef engineStopClip;
    std::vector<AudioClipRef> engineClips; // running engine, by engine-speed band
    float minEngineSoundPitch = 0.8f;       // with a single engine clip, its pitch follows the revs
    float maxEngineSoundPitch = 1.5f;
    std::vector<AudioClipRef> crashClips;  // empty: those of the package settings
    float crashSoundMinSpeed = 2.0f;       // m/s of impact

    // ---- hooks the game sets
    // The stored camera mode (0 = in the cab); the start sound is quieter in the cab.
    static inline std::function<int()> cameraModeProvider;
    // A controller that is not AI-driven became active (the dashboard takes it).
    static inline std::function<void(Drv_CarControllerV3&)> onPlayerVehicleActivated;
    // Asked when the engine is to start and again as it catches: false keeps it off (an
    // empty tank). Unset, an engine always starts.
    static inline std::function<bool(const Drv_CarControllerV3&)> engineMayStart;

    static void Fields(FieldSet<Drv_CarControllerV3>& f);
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& c) override;

    // Stops a running engine at once, or starts a stopped one (the StartEngine routine) when
    // engineMayStart allows it. Ignored while a start is under way. isRewarded true: the
    // start makes no sound.
    void KillOrStartEngine(std::optional<bool> isRewarded = std::nullopt);
    // The start sequence, started by name ("StartEngine").
    Routine StartEngine();
    // A gear change to `gear` (-1 = reverse), started by name ("ChangingGear").
    Routine ChangingGear(int gear);
    // Stops a gear change in progress and starts one to `gear`.
    void ChangeGear(int gear);

    // The ratio of a gear (clamped into the box), final drive not included.
    float GearRatio(int gear) const;
    // Share of engineTorque the engine gives at `rpm`.
    float TorqueAt(float rpm) const;
    // The engine speed the driven wheels turn the engine at in the current gear.
    float CoupledRPM() const { return coupledRPM_; }
    // What the brakes got in the last step, 0..1 (pedal or handbrake, whichever is more).
    float BrakeLevel() const { return brakeLevel_; }
    // The gear a change under way is engaging (-1: reverse); nothing while no change runs,
    // also when the clutch was left open by a change that was stopped (neutral).
    std::optional<int> GearBeingEngaged() const;
    // Pull of the driven wheels on the road per unit of throttle in the current gear at the
    // engine's present speed, newtons (before traction control and the limiters).
    float DriveForcePerThrottle() const;
    // Pull of all the truck's brakes at a full pedal, newtons.
    float BrakeForcePerInput() const;
    // The steer input (0..1) that at `kmh` asks the front wheels for a turn of
    // `lateralAcceleration` m/s² (tyre slip not counted): 1 where full lock asks less.
    float SteerInputForTurn(float lateralAcceleration, float kmh) const;
    // The share of full steer that keys and a pad's stick may use at the present speed.
    float KeySteerLimit() const { return SteerInputForTurn(keySteerTurnAcceleration, speed); }
    // Distance between the front and rear axles, metres (0 without wheels on both).
    float Wheelbase() const;
    // Engine speeds of the automatic box after the defaults are applied.
    float ShiftUpRPM() const;
    float ShiftDownRPM() const;
    // Loudness of the running engine now (0..1) and the clip band for an engine-speed share.
    float EngineSoundVolume() const;
    static int EngineClipIndex(float rpmShare, size_t clipCount);
    // The wheels with a collider, front first; valid until the next call.
    const std::vector<WheelCollider*>& AllWheels() const;

private:
    mutable std::vector<WheelCollider*> wheelList_; // AllWheels' answer, kept for its capacity
    std::vector<WheelCollider*> drivenList_;        // this step's driven wheels
    void ReadKeyboard();
    void CheckValues();
    void FindWheels();
    void DriveWheels(float dt, float throttle, float brake);
    void AutoShift();
    void UpdateEngineSound();
    void UpdateConsumption();
    float SignedForwardSpeed() const;
    float SteerLockAt(float kmh) const;
    float DrivenWheelRadius() const;
    AudioSource* PlayOneShot(const char* name, const AudioClipRef& clip, float minDistance, float maxDistance,
                             float volume);

    Ref<AudioSource> engineSound_;
    float coupledRPM_ = 0;
    float brakeLevel_ = 0;
    double lastShiftEnd_ = -1e9;
    int shiftTarget_ = 0;
};

} // namespace platform
