/*
 * Keeps a game clock and derives from it the sun, the moon, the sky's colours and one directional
 * light. LateUpdate and the clock setters change the tick count and then call UpdateSunAndMoon.
 * There Compute fills the cached results from the clock and the public parameters, and Apply
 * copies them to the light and RenderSettings. Until Awake has checked the parameters and settled
 * on a light, only Compute runs, so the clock can be set earlier without touching the scene. A
 * parameter changed directly shows at the next UpdateSunAndMoon.
 */
#include "platform/sky/Sky.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/NamedEnumFields.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/SkyGradientFields.h"

namespace platform {

namespace {
constexpr float kDefaultDayLengthMinutes = 24.0f;

// Eases from 0 to 1 with no slope at either end: a quarter of the way gives 0.16, halfway 0.5. The
// edges must differ, or the division is by zero.
float SmoothStep(float edge0, float edge1, float x) {
    float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Leaves alpha alone and does not clamp, so channels may pass 1 until Ranged is applied.
Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The grey an overcast sky turns a colour towards: its own lightness, a little dimmer.
Color Overcast(const Color& c) {
    float g = Luma(c) * 0.9f;
    return {g, g, g, c.a};
}

// A fixed date, so a new sky starts at the same moment on every run until its clock is set. The
// optional holds a value because each part is in range.
int64_t DefaultClock() { return *DateTime::ToTicks(2026, 1, 1, 12); }
} // namespace

Sky::Sky() : ticks_(DefaultClock()) {
    // Central European light: long blue days, warm low sun, deep blue nights.
    auto rgb = [](float r, float g, float b) { return Color(r, g, b, 1); };
    // Keys are hours of the day. Compute reads this gradient only while the sun is up; after that
    // the light takes moonColor.
    sunColors = {{0, rgb(0.60f, 0.65f, 0.90f)},    {5.5f, rgb(1.0f, 0.45f, 0.25f)}, {7, rgb(1.0f, 0.78f, 0.55f)},
                 {10, rgb(1.0f, 0.95f, 0.88f)},    {16, rgb(1.0f, 0.95f, 0.88f)},  {19, rgb(1.0f, 0.72f, 0.45f)},
                 {20.5f, rgb(1.0f, 0.42f, 0.22f)}};
    fogColors = {{0, rgb(0.05f, 0.07f, 0.11f)},    {4.5f, rgb(0.06f, 0.08f, 0.12f)}, {6, rgb(0.75f, 0.55f, 0.45f)},
                 {8, rgb(0.72f, 0.78f, 0.84f)},    {17.5f, rgb(0.72f, 0.78f, 0.84f)}, {20, rgb(0.78f, 0.52f, 0.40f)},
                 {21.5f, rgb(0.07f, 0.09f, 0.14f)}};
    ambientColors = {{0, rgb(0.04f, 0.05f, 0.09f)}, {4.5f, rgb(0.05f, 0.06f, 0.10f)}, {6.5f, rgb(0.40f, 0.36f, 0.36f)},
                     {9, rgb(0.45f, 0.48f, 0.52f)}, {17, rgb(0.45f, 0.48f, 0.52f)},   {20, rgb(0.40f, 0.32f, 0.30f)},
                     {21.5f, rgb(0.05f, 0.06f, 0.10f)}};
    zenithColors = {{0, rgb(0.01f, 0.02f, 0.05f)}, {4.5f, rgb(0.02f, 0.03f, 0.07f)}, {6.5f, rgb(0.25f, 0.40f, 0.65f)},
                    {9, rgb(0.22f, 0.45f, 0.82f)}, {17, rgb(0.22f, 0.45f, 0.82f)},   {20, rgb(0.20f, 0.25f, 0.45f)},
                    {21.5f, rgb(0.02f, 0.03f, 0.07f)}};
    horizonColors = {{0, rgb(0.04f, 0.06f, 0.10f)}, {4.5f, rgb(0.05f, 0.07f, 0.12f)}, {6, rgb(0.95f, 0.60f, 0.40f)},
                     {8, rgb(0.70f, 0.80f, 0.92f)}, {17.5f, rgb(0.70f, 0.80f, 0.92f)}, {20, rgb(0.95f, 0.55f, 0.35f)},
                     {21.5f, rgb(0.06f, 0.08f, 0.13f)}};
    // Fills the cached results for the default clock, so the getters agree with it before Awake.
    Compute();
}

LONGHAUL_NAMED_ENUM(SkyColorRange, {"Auto", SkyColorRange::Auto}, {"HDR", SkyColorRange::HDR},
                    {"LDR", SkyColorRange::LDR});

void SkyAtmosphere::Fields(FieldSet<SkyAtmosphere>& f) {
    f("Brightness", &SkyAtmosphere::Brightness)("Fogginess", &SkyAtmosphere::Fogginess);
    f("Contrast", &SkyAtmosphere::Contrast);
}

void SkyClouds::Fields(FieldSet<SkyClouds>& f) {
    f("Coverage", &SkyClouds::Coverage)("Attenuation", &SkyClouds::Attenuation);
    f("Sharpness", &SkyClouds::Sharpness)("Brightness", &SkyClouds::Brightness);
}

void Sky::Fields(FieldSet<Sky>& f) {
    f("dayLengthMinutes", &Sky::dayLengthMinutes)("progressTime", &Sky::progressTime);
    f("latitude", &Sky::latitude)("dayOfYear", &Sky::dayOfYear)("solarNoon", &Sky::solarNoon);
    f("northYaw", &Sky::northYaw)("twilightDegrees", &Sky::twilightDegrees);
    f("sunIntensity", &Sky::sunIntensity)("moonIntensity", &Sky::moonIntensity)("moonColor", &Sky::moonColor);
    f("sunColors", &Sky::sunColors)("fogColors", &Sky::fogColors)("ambientColors", &Sky::ambientColors);
    f("zenithColors", &Sky::zenithColors)("horizonColors", &Sky::horizonColors);
    f("atmosphere", &Sky::atmosphere)("clouds", &Sky::clouds)("colorRange", &Sky::colorRange);
    f("referenceBrightness", &Sky::referenceBrightness)("light", &Sky::light);
    f("driveRenderSettings", &Sky::driveRenderSettings);
    // The clock itself: "hour" sets the time of day on the clock's date, "ticks" the
    // whole date and time (when both are written, "ticks" wins).
    f.Property<int64_t>(
        "ticks", [](const Sky& s) { return s.Ticks(); }, [](Sky& s, const int64_t& v) { s.SetTicks(v); });
    // SetHour works from the clock's current date, so content that gives only an hour stays on the
    // constructor's 1 January.
    f.Property<float>(
        "hour", [](const Sky& s) { return s.Hour(); }, [](Sky& s, const float& v) { s.SetHour(v); });
    f.Method("UpdateSunAndMoon", &Sky::UpdateSunAndMoon);
    f.Method("SetHour", &Sky::SetHour);
}

void Sky::Validate() {
    // The test is written as "not above 0" so that NaN fails it too; the latitude, twilight and
    // reference checks below rely on the same form.
    if (!(dayLengthMinutes > 0) || !std::isfinite(dayLengthMinutes)) {
        Log::Warning("Sky on '", transform().Path(), "': dayLengthMinutes must be above 0, found ", dayLengthMinutes,
                     "; using ", kDefaultDayLengthMinutes);
        dayLengthMinutes = kDefaultDayLengthMinutes;
    }
    if (!(latitude >= -90 && latitude <= 90)) {
        Log::Warning("Sky on '", transform().Path(), "': latitude must be within -90..90, found ", latitude,
                     "; using 50");
        latitude = 50;
    }
    if (dayOfYear < 0 || dayOfYear > 366) {
        Log::Warning("Sky on '", transform().Path(), "': dayOfYear must be 1..366 or 0 (follow the date), found ",
                     dayOfYear, "; using 110");
        dayOfYear = 110;
    }
    // Zero would make both edges of the day and night blend in Compute equal.
    if (!(twilightDegrees > 0) || !std::isfinite(twilightDegrees)) {
        Log::Warning("Sky on '", transform().Path(), "': twilightDegrees must be above 0, found ", twilightDegrees,
                     "; using 8");
        twilightDegrees = 8;
    }
    if (!std::isfinite(solarNoon)) solarNoon = 13;
    if (!std::isfinite(northYaw)) northYaw = 0;
    // Compute divides by this value.
    if (!(referenceBrightness > 0)) referenceBrightness = 1.5f;
}

// Looks for the light in order: the one set in content, the child "Light", then a new child.
// Validate goes first because the update at the end uses the parameters, and it is not run again
// for later changes.
void Sky::Awake() {
    Validate();
    if (!light) {
        if (Transform* child = transform().Find("Light")) light = child->gameObject().GetComponent<Light>();
    }
    if (!light) {
        SceneObject* obj = SceneObject::Create("Light", &transform());
        light = obj->AddComponent<Light>();
    }
    if (light && light->type != LightType::Directional) {
        Log::Warning("Sky on '", transform().Path(), "': its light '", light->transform().Path(),
                     "' was not directional; made it directional");
        light->type = LightType::Directional;
    }
    // Must be set before the update below, which otherwise would compute but not reach the light.
    awake_ = true;
    UpdateSunAndMoon();
}

void Sky::LateUpdate() {
    // After every Update, so what the weather and the game set this frame shows now.
    if (progressTime) {
        // With a 24-minute day a frame of 1/60 s is one game second, or 10,000,000 ticks, plus the
        // fraction left from the last frame.
        double advance = static_cast<double>(Time::deltaTime()) * GameSecondsPerSecond() * kTicksPerSecond +
                         tickRemainder_;
        // Only whole ticks reach the clock. At 0.4 ticks a frame the sum goes 0.4, 0.8, 1.2: the
        // third frame moves one tick and carries 0.2, so a very slow clock still runs.
        if (advance >= 1) {
            double whole = std::floor(advance);
            tickRemainder_ = advance - whole;
            int64_t next = ticks_ + static_cast<int64_t>(whole);
            ticks_ = next > kMaxTicks ? kMaxTicks : next;
        } else {
            tickRemainder_ = advance > 0 ? advance : 0;
        }
    }
    // Runs with the clock stopped too, so changes to weather or parameters still show.
    UpdateSunAndMoon();
}

double Sky::GameSecondsPerSecond() const {
    // The field is public and can change after Validate, so an unusable length stops the clock
    // here instead of dividing by zero. A length of 24 gives 86400 / 1440 = 60.
    if (!(dayLengthMinutes > 0)) return 0;
    return 86400.0 / (static_cast<double>(dayLengthMinutes) * 60.0);
}

void Sky::SetTicks(int64_t ticks) {
    if (ticks < 0 || ticks > kMaxTicks) {
        Log::Warning("Sky: clock value ", ticks, " is outside the calendar; clamped");
        ticks = ticks < 0 ? 0 : kMaxTicks;
    }
    ticks_ = ticks;
    // The carried fraction belonged to the old time; dropping it starts the new one on an exact
    // tick.
    tickRemainder_ = 0;
    UpdateSunAndMoon();
}

void Sky::SetHour(float h) {
    if (!std::isfinite(h)) {
        Log::Warning("Sky: hour of day ", h, " is not a number; the clock stays");
        return;
    }
    // Start of the clock's current day. Hour 25 added to it is 01:00 on the next day, and -1 is
    // 23:00 on the day before.
    int64_t midnight = ticks_ - ticks_ % kTicksPerDay;
    double t = static_cast<double>(midnight) + static_cast<double>(h) * static_cast<double>(kTicksPerHour);
    // Clamped in double first: a huge hour must not overflow the conversion.
    if (t <= 0) return SetTicks(0);
    if (t >= static_cast<double>(kMaxTicks)) return SetTicks(kMaxTicks);
    SetTicks(std::llround(t));
}

void Sky::AddTicks(int64_t ticks) {
    int64_t next;
    // Compares with the room left instead of adding first, so a huge forward span cannot overflow.
    // It stops at kMaxTicks before SetTicks sees it, hence no warning.
    if (ticks > 0 && ticks_ > kMaxTicks - ticks) next = kMaxTicks;
    else if (ticks < 0 && ticks_ < -ticks) next = 0;
    else next = ticks_ + ticks;
    SetTicks(next);
}

float Sky::DeclinationDegrees() const {
    int n = dayOfYear > 0 ? dayOfYear : Date().DayOfYear();
    // Tilt of the sun over the year: day 81 gives a full turn and 0 degrees, day 172 nearly
    // +23.44, and the default day 110 about 11.2.
    return 23.44f * std::sin(2.0f * 3.14159265f * static_cast<float>(284 + n) / 365.0f);
}

// Direction towards a body at an hour angle (degrees west of the meridian) and a
// declination, seen from `latitude`: x east, y up, z north, then turned by `northYaw`.
Vector3 Sky::BodyDirection(float hourAngleDeg, float declinationDeg) const {
    float h = hourAngleDeg * kDeg2Rad, d = declinationDeg * kDeg2Rad, p = latitude * kDeg2Rad;
    // The minus sign puts positive hour angles, the afternoon, in the west. At hour angle 0,
    // declination 0 and latitude 50 the body stands due south, 40 degrees up.
    Vector3 v{-std::cos(d) * std::sin(h), std::sin(d) * std::sin(p) + std::cos(d) * std::cos(h) * std::cos(p),
              std::sin(d) * std::cos(p) - std::cos(d) * std::cos(h) * std::sin(p)};
    return Normalized(AngleAxis(northYaw, Vec3::up) * v);
}

float Sky::SunriseHour() const {
    // Cosine of the hour angle at which the sun's centre meets the horizon. With the defaults it
    // is about -0.24, or 103.7 degrees, so sunrise is 6.9 hours before solar noon, near 6.1.
    float cosH = -std::tan(latitude * kDeg2Rad) * std::tan(DeclinationDegrees() * kDeg2Rad);
    // Near the poles the cosine can leave -1..1. Clamped, a sun that never sets gives 12 hours
    // either side of solar noon, and one that never rises gives solar noon for both. The hours are
    // not wrapped into 0..24.
    float h0 = std::acos(Clamp(cosH, -1.0f, 1.0f)) * kRad2Deg;
    return solarNoon - h0 / 15.0f;
}

float Sky::SunsetHour() const { return 2 * solarNoon - SunriseHour(); }

Color Sky::Ranged(Color c) const {
    // Auto falls through to the clamp together with LDR.
    if (colorRange == SkyColorRange::HDR) return c;
    return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a)};
}

void Sky::Compute() {
    hour_ = static_cast<float>(HourOfDay(ticks_));
    float decl = DeclinationDegrees();
    // The sky turns 15 degrees an hour, so 07:00 with solar noon at 13 is -90.
    float hourAngle = 15.0f * (hour_ - solarNoon);
    sunDirection_ = BodyDirection(hourAngle, decl);
    // The moon is kept opposite the sun, as at full moon: up all night, down all day.
    moonDirection_ = BodyDirection(hourAngle + 180.0f, -decl);
    // For a unit vector y is the sine of the altitude. Rounding can push it just past 1, where
    // asin would give NaN, hence the clamp.
    sunAltitude_ = std::asin(Clamp(sunDirection_.y, -1.0f, 1.0f)) * kRad2Deg;
    moonAltitude_ = std::asin(Clamp(moonDirection_.y, -1.0f, 1.0f)) * kRad2Deg;
    // With the default 8 degrees this is 0 at -8, 0.5 on the horizon and 1 at +8. The cloud and
    // light steps below read it, so it comes first.
    lerpValue_ = SmoothStep(-twilightDegrees, twilightDegrees, sunAltitude_);

    // 1 when the atmosphere is at its reference, which leaves the gradients as authored.
    float brightness = atmosphere.Brightness / referenceBrightness;
    float fog = Clamp01(atmosphere.Fogginess);
    // The defaults let 1 - 0.3 × 0.6 = 0.82 of the direct light through.
    float throughClouds = 1.0f - Clamp01(clouds.Coverage) * Clamp01(clouds.Attenuation);

    Color f = fogColors.Evaluate(hour_);
    f = Lerp(f, Overcast(f), fog * 0.6f);
    // Fog and ambient follow only half of a brightness change: a flash that doubles the sky raises
    // them by 1.5.
    fogColor_ = Ranged(Scale(f, Lerp(1.0f, brightness, 0.5f)));

    ambientColor_ = Ranged(Scale(ambientColors.Evaluate(hour_), Lerp(1.0f, brightness, 0.5f)));

    // Horizon and zenith stay unclamped until they are stored, so the contrast blend and the cloud
    // colour work from the full values.
    Color horizon = Scale(horizonColors.Evaluate(hour_), brightness);
    horizon = Lerp(horizon, Overcast(horizon), fog * 0.7f);
    Color zenith = Scale(zenithColors.Evaluate(hour_), brightness);
    zenith = Lerp(zenith, Overcast(zenith), fog * 0.7f);
    // Contrast may run past 1, so this blend is unclamped.
    zenith = {horizon.r + (zenith.r - horizon.r) * atmosphere.Contrast,
              horizon.g + (zenith.g - horizon.g) * atmosphere.Contrast,
              horizon.b + (zenith.b - horizon.b) * atmosphere.Contrast, zenith.a};
    horizonColor_ = Ranged(horizon);
    zenithColor_ = Ranged(zenith);

    // Clouds keep 0.15 of their light at night, so they do not go black.
    float lit = 0.15f + 0.85f * lerpValue_;
    Color cloud = Lerp(horizon, Color(lit, lit, lit, 1), 0.5f);
    cloudColor_ = Ranged(Scale(cloud, clouds.Brightness * (1.0f - 0.5f * Clamp01(clouds.Attenuation) * Clamp01(clouds.Coverage))));

    // One light for both bodies: the sun while it is up, the moon otherwise. Both are
    // faint near the horizon, so the swap at sunset and sunrise does not show.
    Vector3 towards;
    // Reads sunAltitude_, so the altitude must already be worked out above.
    if (IsDay()) {
        towards = sunDirection_;
        // Rises from 0.75 at the horizon to 1 once the sun is about 44 degrees up.
        float high = 0.75f + 0.25f * Clamp01(sunDirection_.y / 0.7f);
        lightColor_ = Ranged(sunColors.Evaluate(hour_));
        lightIntensity_ = sunIntensity * SmoothStep(-2.0f, 12.0f, sunAltitude_) * high * throughClouds;
    } else {
        towards = moonDirection_;
        lightColor_ = Ranged(moonColor);
        // At the swap the altitude ramp is about 0.055 for either body, and the moon's share is
        // halved again by lerpValue_ at 0.5.
        lightIntensity_ = moonIntensity * SmoothStep(-2.0f, 12.0f, moonAltitude_) * (1.0f - lerpValue_) * throughClouds;
    }
    // The light shines along its forward axis, away from the body.
    Vector3 forward = -towards;
    // Within about 2.6 degrees of vertical, up is almost parallel to the light's axis and cannot
    // fix its roll, so forward stands in.
    lightRotation_ = LookRotation(forward, std::fabs(forward.y) > 0.999f ? Vec3::forward : Vec3::up);
}

void Sky::Apply() {
    Light* l = light.get();
    // A destroyed light is skipped, but the render settings below are still written.
    if (l && l->IsDestroyed()) l = nullptr;
    if (l) {
        l->transform().SetRotation(lightRotation_);
        l->color = lightColor_;
        l->intensity = lightIntensity_;
    }
    if (driveRenderSettings) {
        RenderSettings::fogColor = fogColor_;
        RenderSettings::ambientSkyColor = ambientColor_;
        // One ambient colour becomes three: the sky as computed, the equator halfway to the
        // horizon colour, and the ground at 45 percent.
        RenderSettings::ambientEquatorColor = Lerp(ambientColor_, horizonColor_, 0.5f);
        RenderSettings::ambientGroundColor = Scale(ambientColor_, 0.45f);
        RenderSettings::skyboxColor = horizonColor_;
        RenderSettings::nightLight = 1.0f - lerpValue_;
        if (l) RenderSettings::sun = l;
    }
}

void Sky::UpdateSunAndMoon() {
    Compute();
    if (awake_) Apply();
}

} // namespace platform
