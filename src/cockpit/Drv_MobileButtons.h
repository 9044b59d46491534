#pragma once
// The driving controls of "UI/Controls": turns the on-screen pedals, the steering layout
// (left/right buttons, device tilt or the on-screen wheel), the retarder and the horn into
// the player truck's inputs, and works the brake lamps and the brake sounds. On a desktop the
// keyboard and a game controller press the same pedals and steer the same way, so every
// rule below (cruise control, lamps, sounds) holds whichever device is used.
//
//   {"type": "Drv_MobileButtons", "gasButton": "...", "brakeButton": "...", "airButton": "...",
//    "leftButton": "...", "rightButton": "...", "steeringWheel": "...", "airBrakes": [...]}
#include <functional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioSource;
class Drv_CarControllerV3;
class Drv_UIController;
class Image;
class Material;
class SceneObject;
class VehicleCameraController;
}

namespace game {

class DashboardButtons;
class SteeringWheel;

class Drv_MobileButtons : public platform::Component {
public:
    enum Layout { Buttons = 0, Tilt = 1, Wheel = 2 };

    platform::Ref<platform::Drv_CarControllerV3> carController;
    platform::Ref<platform::Drv_UIController> gasButton, brakeButton, airButton, leftButton, rightButton;
    platform::Ref<SteeringWheel> steeringWheel;
    platform::Ref<platform::Drv_UIController> handbrakeButton;
    platform::Ref<platform::SceneObject> ccButton, gearButton;
    platform::Ref<platform::Drv_UIController> hornButton;
    float gasInput = 0, brakeInput = 0;
    float leftInput = 0, rightInput = 0;
    float gyroInput = 0;
    float steeringWheelInput = 0;
    float ccInput = 0;       // the throttle cruise control holds (set by the dashboard)
    float ccBrake = 0;       // the retarder cruise control holds downhill (set by the dashboard)
    int controllerType = 0;  // the active layout
    float sensitivity = 0;
    float gravity = 1.5f;    // pedal release rate per second
    platform::Ref<platform::SceneObject> truckBrakeLight, trailerBrakeLight;
    platform::Material* brakeMaterial = nullptr;
    platform::Ref<DashboardButtons> db;
    platform::Ref<platform::VehicleCameraController> vc;
    platform::Ref<platform::AudioSource> airBrake, brakeOff, retarder, horn;
    std::vector<platform::AudioClipRef> airBrakes;
    bool isHornPlaying = false, isRetarderPlaying = false, isAirPlaying = false;
    bool playAirBrake = true;
    bool isBrakeSetOff = false, isBrakeSetOn = false, playBrakeOff = false;
    platform::Vector3 orgBrakeButtonPos{0}, orgAirBrakePos{0};

    // Keyboard and game-controller steering, in every layout. A key ramps like the steer
    // buttons, a little slower at speed, and the stick follows the same way; both are
    // scaled by the truck's KeySteerLimit, so that full steer is full lock at walking pace
    // and a firm curve at highway speed, never a roll-over. (A key is all or nothing: held
    // at 70 km/h unlimited, it turns the wheels to 17 degrees and rolls the truck.)
    float keyLeftInput = 0, keyRightInput = 0;
    float padSteerInput = 0;

    static void Fields(platform::FieldSet<Drv_MobileButtons>& f);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetController();
    void ChangeController(int index);
    void CancelCC(bool warn);

    // One frame of the input update with pedal/steer presses already decided; split out so
    // the rules can be driven without a screen. dt: the physics step; frameTime: the frame.
    struct Presses {
        float gas = 0;    // 0 released, 1 fully pressed; a trigger part-way gives its depth
        float brake = 0;
        bool retarder = false, horn = false, left = false, right = false, handbrake = false;
        bool keyLeft = false, keyRight = false;
        float stickSteer = 0; // a controller's stick, -1..1, added as it is
        float tiltX = 0;
        // The game's own driver's wheel, -1..1 of the lock, added unlimited like the on-screen wheel.
        float assistSteer = 0;
    };
    void Step(const Presses& in, float dt, float frameTime);
    Presses ReadPresses() const;

    void Brake(float value);
    void BrakeOff(float value);
    void AirBrakeSound(bool isPressing);
    void Horn(bool isPressing);
    void RetarderSound(bool isPressing);

    // Target of the tilt steering for an acceleration x and a sensitivity.
    static float TiltTarget(float x, float sensitivity);
    // Share of the keys' steering rate at a speed (km/h).
    static float KeySteerEase(float kmh);

private:
    void BrakeLamps(bool on);
    void SetGlass(float r, float a, bool lerp, float t);
    void ApplyLayout(int index);
    float stickSteer_ = 0;
    bool retarderHeld_ = false;
    bool gasHeld_ = false;
};

} // namespace game
