#pragma once
// The weather of the world scene, on "Assets/Weather": dry spells and showers of random
// length alternate. A shower fades the rain effect in (its particles and sound), the
// windscreen drops, a darker, foggier and more clouded sky, a shorter fog distance and
// glossier roads, and enables the lightning; at its end all of it fades out again over
// about half a minute. The weather also runs the cab's wipers at the stage the dashboard's
// wiper button writes into `wiperSpeed` (0 off, 1 slow, 2 fast).
//
// A step every second counts the dry time and the shower's length in whole seconds and
// samples the wiper stage; the fades run every frame. Nothing is saved: every start of the
// world begins dry with a new random schedule.
//
// A play script (or a player who wants rain) can hold a shower with the plain key
// "Weather.Shower": a float in 0..1, the intensity of a shower that starts at the next
// step and lasts while the key is above 0; 0 or no key lets the weather run its own cycle.
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class Drv_CarControllerV3;
class Rain;
class Sky;
} // namespace platform

namespace game {

class Ligtning;
class WiperAnim;

class WeatherTs : public platform::Component {
public:
    std::vector<platform::MaterialRef> RoadMaterials;
    platform::Sky* sky = nullptr;
    Ligtning* ligtning = nullptr;
    platform::Rain* rainParticle = nullptr;
    float rainMinute = 0;
    float duration = 0;
    float intensity = 0;
    float currentIntensity = 0;
    float orjCoverage = 0, orjAttenuation = 0, orjBrightness = 0, orjFog = 0, orjCloudBrightness = 0;
    float rainMinuteMin = 2, rainMinuteMax = 4;
    float durationMin = 2, durationMax = 5;
    platform::Transform* wipers = nullptr;
    platform::Material* rainDrops = nullptr;
    WiperAnim* anim = nullptr;
    WiperAnim* anim1 = nullptr;
    int wiperSpeed = 0;
    float timer = 0, minutes = 0;
    bool startRain = false, stopRain = false;
    float shortWait = 1.0f;
    bool isWiperSet = false, isWiperSet1 = false;
    // How strongly the windscreen drops show in a downpour (the drops' own texture carries
    // each drop's translucency; WindscreenDrops draws it).
    float dropsOpacity = 1.0f;

    // The plain key a script sets to hold a shower of that intensity (see above).
    static constexpr const char* kShowerKey = "Weather.Shower";
    // Wiper speeds of the slow and the fast stage.
    static constexpr float kSlow = 0.7f, kFast = 1.0f;

    static void Fields(platform::FieldSet<WeatherTs>& f);
    void Awake() override;
    void Start() override;
    void Update() override;

    // Binds the current truck's wipers and windscreen drops.
    void SetWipers();
    // Applies a rain intensity 0..1 to everything the weather drives.
    void SetRain(float value);

    // One step of the weather routine (it runs one every `shortWait` seconds).
    void Step();
    // The fades of one frame of `dt` seconds.
    void Fade(float dt);

    // A shower is on: from its start until its end is decided (the fade-out follows).
    bool Raining() const { return raining_; }
    // The held shower's intensity from the store, or 0.
    float ForcedShower();

private:
    platform::Routine Update1();
    void SetDrops(float v);
    void Schedule();
    void SanitizeRanges();
    void ShowRainObjects(bool on);
    void ApplyWipers();
    void StartShower(float target);

    bool raining_ = false;
    bool forced_ = false;
    platform::Drv_CarControllerV3* boundCar_ = nullptr;
    platform::AudioSource* motor_ = nullptr;
    std::string badShower_; // the last bad value of the key, reported once
    int badStage_ = 0;      // the last unknown wiper stage, reported once
    platform::Color dropsColor_{1, 1, 1, 1};
    // The roads' dry colour and gloss, in the order of RoadMaterials: the renderer's own
    // properties follow the wet look too (darker, glossier).
    std::vector<float> roadGloss_;
};

} // namespace game
