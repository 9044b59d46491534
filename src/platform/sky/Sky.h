#pragma once
// The sky: the world's day cycle on the calendar clock (ticks, see DateTime.h), the sun
// and the moon, day and night, and the colours of the light, the fog, the ambient and
// the sky dome through the day.
//
// The clock runs on scaled game time: one game day lasts `dayLengthMinutes` real
// minutes at time scale 1, and stands still at time scale 0. Sun and moon follow a
// simple solar model (latitude, day of the year, hour) so that mornings, evenings and
// the length of the day look right for central Europe.
//
// The sky drives one directional light, its child "Light" (created when missing): the
// sun by day and the moon by night. It sets the light's direction, colour and intensity
// only, never its enabled flag or its shadows, which belong to the game. Unless
// `driveRenderSettings` is off it also writes the scene's fog colour, ambient colours,
// the colour cameras clear to, and names its light as the sun (RenderSettings).
//
//   {"name": "Sky Dome", "components": [{"type": "Sky", "dayLengthMinutes": 24, "hour": 12,
//     "clouds": {"Coverage": 0.3}, "fogColors": [{"time": 0, "color": "#141A24"}, ...]}],
//    "children": [{"name": "Light", "components": [{"type": "Light", "shadows": "Hard"}]}]}
#include <cstdint>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/NamedEnum.h"
#include "platform/sky/DateTime.h"
#include "platform/sky/SkyGradient.h"

namespace platform {

// Which colour range the sky's colours are made for. The renderer draws in low dynamic
// range, so Auto means LDR here: colours are kept within 0..1 unless HDR is chosen.
enum class SkyColorRange { Auto = 0, HDR = 1, LDR = 2 };
LONGHAUL_NAMED_ENUM_DECLARATION(SkyColorRange);

// The air: how bright the sky dome is, how hazy, and how much the zenith stands out
// from the horizon. The weather darkens and fogs it while it rains; lightning flashes
// its brightness.
struct SkyAtmosphere {
    // Sky dome brightness; the colour gradients are authored for `Sky::referenceBrightness`.
    float Brightness = 1.5f;
    // 0 clear .. 1 fully hazy: fog and sky colours turn towards an overcast grey.
    float Fogginess = 0.0f;
    // 0 a sky of one colour (the horizon's) .. 1 the zenith as authored; above 1 deeper.
    float Contrast = 1.0f;
    static void Fields(FieldSet<SkyAtmosphere>& f);
};

// The cloud layer.
struct SkyClouds {
    // Share of the sky covered, 0..1.
    float Coverage = 0.3f;
    // How much of the sun's (or moon's) light a cloud holds back, 0..1. The direct light
    // is dimmed by Coverage × Attenuation; thicker clouds also look darker.
    float Attenuation = 0.6f;
    // Edge sharpness for the dome's renderer, 0 soft .. 1 hard.
    float Sharpness = 0.0f;
    // Brightness of the clouds' lit side.
    float Brightness = 1.0f;
    static void Fields(FieldSet<SkyClouds>& f);
};

class Sky : public Component {
public:
    Sky();

    // ---- content
    // Real minutes one game day lasts at time scale 1.
    float dayLengthMinutes = 24.0f;
    // The clock runs; off, it stays where it was set.
    bool progressTime = true;
    // Where and when the sun is worked out for: degrees north, the day of the year
    // (1..366; 0 follows the clock's date, so the seasons change), the hour at which the
    // sun is highest (13 for summer time in central Europe), and the world yaw of north
    // (0: north is +Z, east +X).
    float latitude = 50.0f;
    int dayOfYear = 110;
    float solarNoon = 13.0f;
    float northYaw = 0.0f;
    // Sun altitude, in degrees either side of the horizon, over which night turns to day.
    float twilightDegrees = 8.0f;
    float sunIntensity = 1.2f;
    float moonIntensity = 0.25f;
    Color moonColor{0.55f, 0.62f, 0.80f, 1};
    // Colours through the day, by hour.
    SkyGradient sunColors;
    SkyGradient fogColors;
    SkyGradient ambientColors;
    SkyGradient zenithColors;
    SkyGradient horizonColors;
    SkyAtmosphere atmosphere;
    SkyClouds clouds;
    SkyColorRange colorRange = SkyColorRange::Auto;
    // The atmosphere brightness at which the gradients show as authored.
    float referenceBrightness = 1.5f;
    // The directional light; the child "Light" when not set.
    Ref<Light> light;
    bool driveRenderSettings = true;

    static void Fields(FieldSet<Sky>& f);

    void Awake() override;
    void LateUpdate() override;

    // ---- the clock
    int64_t Ticks() const { return ticks_; }
    // Sets the clock; a count outside the calendar is clamped into it with a warning.
    // Sun, moon and colours follow at once.
    void SetTicks(int64_t ticks);
    DateTime Date() const { return DateTime::FromTicks(ticks_); }
    // Hour of day, 0 <= h < 24.
    float Hour() const { return hour_; }
    // Moves the clock to hour h of its current day. Hours past 24 run into the next day
    // and negative ones into the previous, so "one hour later" is SetHour(Hour() + 1).
    void SetHour(float h);
    // Moves the clock by a span of game time (may be negative).
    void AddTicks(int64_t ticks);
    // Game seconds that pass per second of scaled game time.
    double GameSecondsPerSecond() const;

    // ---- day and night
    // Recomputes sun, moon, colours and light from the clock and the parameters, and
    // hands them to the light and the render settings. Runs every frame after the
    // updates; call it to see a change at once.
    void UpdateSunAndMoon();
    // The sun above the horizon.
    bool IsDay() const { return sunAltitude_ > 0; }
    bool IsNight() const { return !IsDay(); }
    // 0 at night .. 1 by day, easing across sunrise and sunset.
    float LerpValue() const { return lerpValue_; }
    // Hours of sunrise and sunset for the day of the year in use.
    float SunriseHour() const;
    float SunsetHour() const;

    // ---- what the sky worked out (as of the last UpdateSunAndMoon)
    // Unit vectors from the ground towards the sun and the moon, in world space.
    Vector3 SunDirection() const { return sunDirection_; }
    Vector3 MoonDirection() const { return moonDirection_; }
    // Degrees above the horizon (negative below).
    float SunAltitude() const { return sunAltitude_; }
    float MoonAltitude() const { return moonAltitude_; }
    Color FogColor() const { return fogColor_; }
    Color AmbientColor() const { return ambientColor_; }
    // The sky dome's colours straight up and at the horizon, and the clouds' colour.
    Color ZenithColor() const { return zenithColor_; }
    Color HorizonColor() const { return horizonColor_; }
    Color CloudColor() const { return cloudColor_; }
    // What the directional light is given: the sun's light by day, the moon's by night.
    Color LightColor() const { return lightColor_; }
    float LightIntensity() const { return lightIntensity_; }
    Quaternion LightRotation() const { return lightRotation_; }
    Light* DirectionalLight() const { return light.get(); }

private:
    void Compute();
    void Apply();
    void Validate();
    float DeclinationDegrees() const;
    Vector3 BodyDirection(float hourAngleDeg, float declinationDeg) const;
    Color Ranged(Color c) const;

    int64_t ticks_ = 0;
    double tickRemainder_ = 0; // fractions of a tick carried between frames
    bool awake_ = false;

    float hour_ = 0;
    Vector3 sunDirection_{0, 1, 0};
    Vector3 moonDirection_{0, -1, 0};
    float sunAltitude_ = 90;
    float moonAltitude_ = -90;
    float lerpValue_ = 1;
    Color fogColor_, ambientColor_, zenithColor_, horizonColor_, cloudColor_, lightColor_;
    float lightIntensity_ = 1;
    Quaternion lightRotation_{1, 0, 0, 0};
};

} // namespace platform
