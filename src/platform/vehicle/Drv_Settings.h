#pragma once
// Settings of the vehicle package, one instance per scene (found by type):
//
//   {"type": "Drv_Settings", "controllerType": 0, "units": 0, "uiType": 0, "fixedTimeStep": 0.02,
//    "gearShiftingClips": ["Audio/GearShift1", "Audio/GearShift2"], "maxGearShiftingSoundVolume": 0.25,
//    "crashClips": ["Audio/Crash"], "maxCrashSoundVolume": 1}
//
// When it starts it sets the physics step to `fixedTimeStep`. A scene without one uses the
// defaults below.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

class Drv_Settings : public Component {
public:
    // Who drives the player's vehicle: 0 the keyboard (and a game controller), 1 the touch
    // controls, 2 nobody in the package (the game writes the inputs).
    int controllerType = 0;
    int units = 0;  // 0 km/h, 1 mph
    int uiType = 0; // 2: no dashboard
    float fixedTimeStep = 0.02f;
    bool useAccelerometerForSteering = false;
    bool useSteeringWheelForSteering = false;

    std::vector<AudioClipRef> gearShiftingClips;
    float maxGearShiftingSoundVolume = 0.25f;
    std::vector<AudioClipRef> crashClips;
    float maxCrashSoundVolume = 1.0f;

    static void Fields(FieldSet<Drv_Settings>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Drv_Settings() override;

    // The settings switched on in the scenes (the first one switched on), or the defaults
    // when there are none. Never null.
    static Drv_Settings* Instance();
    // For start-up code that writes settings: the active scene's settings even before they
    // are switched on (a write to the defaults then would be shadowed and lost), else
    // Instance(). Searches the scene: not for every frame.
    static Drv_Settings* ForScene();
    // The shared defaults (what a scene without settings gets).
    static Drv_Settings& Defaults();
};

} // namespace platform
