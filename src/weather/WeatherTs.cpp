/*
 * Runs the rain cycle in two rhythms that meet in a few shared fields. The Update1 routine calls
 * Step, which decides when a shower starts or ends and sets startRain or stopRain; Update calls
 * Fade each frame, which moves currentIntensity towards its target and passes it to SetRain.
 * SetRain offsets the sky, fog and gloss from dry values recorded in Start, so it must not run
 * before them. The truck's wipers and drops are looked up again when the player's vehicle changes.
 */
#include "weather/WeatherTs.h"

#include <cmath>

#include "cockpit/WiperAnim.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/render/MaterialFields.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "weather/WeatherRandom.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/rain/Rain.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "weather/Ligtning.h"

namespace game {

using namespace platform;

namespace {
Transform* Child(Transform* t, const char* path) { return t ? t->Find(path) : nullptr; }
void Show(Transform* t, bool on) {
    if (t && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}
} // namespace

namespace {
// How glossy a road gets in a downpour. Much more and the asphalt mirrors the world's one
// reflection capture, which shows the paving round the start, not the sky: the road seems
// to turn to slabs.
constexpr float kWetGloss = 0.35f;
} // namespace

void WeatherTs::Fields(FieldSet<WeatherTs>& f) {
    f("RoadMaterials", &WeatherTs::RoadMaterials)("rainMinute", &WeatherTs::rainMinute)("duration", &WeatherTs::duration);
    f("intensity", &WeatherTs::intensity)("currentIntensity", &WeatherTs::currentIntensity);
    f("rainMinuteMin", &WeatherTs::rainMinuteMin)("rainMinuteMax", &WeatherTs::rainMinuteMax);
    f("durationMin", &WeatherTs::durationMin)("durationMax", &WeatherTs::durationMax);
    f("wiperSpeed", &WeatherTs::wiperSpeed)("timer", &WeatherTs::timer)("minutes", &WeatherTs::minutes);
    f("startRain", &WeatherTs::startRain)("stopRain", &WeatherTs::stopRain)("shortWait", &WeatherTs::shortWait);
    f("isWiperSet", &WeatherTs::isWiperSet)("isWiperSet1", &WeatherTs::isWiperSet1)("dropsOpacity", &WeatherTs::dropsOpacity);
}

void WeatherTs::Awake() {
    WeatherRandom::Reseed();
    SanitizeRanges();
    if (!std::isfinite(shortWait) || shortWait <= 0) shortWait = 1.0f;
}

void WeatherTs::Start() {
    if (SceneObject* dome = SceneObject::Find("Assets/Sky Dome")) sky = dome->GetComponent<Sky>();
    if (SceneObject* assets = SceneObject::Find("Assets")) {
        if (Transform* r = assets->transform().Find("Rain")) {
            rainParticle = r->gameObject().GetComponent<Rain>();
            if (Transform* l = r->Find("Ligtning")) ligtning = l->gameObject().GetComponent<Ligtning>();
        }
    }
    // The dry look is taken once, before any rain: SetRain offsets these values instead of the
    // current ones, so its changes do not add up over the frames.
    if (sky) {
        orjCoverage = sky->clouds.Coverage;
        orjAttenuation = sky->clouds.Attenuation;
        orjCloudBrightness = sky->clouds.Brightness;
        orjBrightness = sky->atmosphere.Brightness;
    }
    orjFog = RenderSettings::fogEndDistance;
    for (auto& m : RoadMaterials) {
        // A missing material still gets an entry, keeping roadGloss_ at the same indexes as
        // RoadMaterials.
        roadGloss_.push_back(m ? m->GetFloat("_Glossiness", 0.0f) : 0.0f);
        if (!m) continue;
        m->SetFloat("_GlossMapScale", 0.7f);
        m->SetFloat("_OcclusionStrength", 0.5f);
    }
    motor_ = gameObject().GetComponent<AudioSource>();
    // Must come before the routine: with rainMinute left at its default 0 the first step would
    // start a shower.
    Schedule();
    SetWipers();
    StartRoutine("Update1", Update1());
}

void WeatherTs::SanitizeRanges() {
    auto fix = [this](float& lo, float& hi, float dlo, float dhi, const char* what) {
        // NaN and infinite limits fail here too, and the pair is replaced together so that lo <=
        // hi holds for Schedule.
        if (std::isfinite(lo) && std::isfinite(hi) && lo >= 0 && lo <= hi) return;
        Log::Warning("WeatherTs: ", what, " range ", lo, "..", hi, " is not usable; using ", dlo, "..", dhi, " minutes");
        lo = dlo;
        hi = dhi;
    };
    fix(rainMinuteMin, rainMinuteMax, 2, 4, "dry time");
    fix(durationMin, durationMax, 2, 5, "shower length");
}

void WeatherTs::Schedule() {
    rainMinute = WeatherRandom::Range(rainMinuteMin, rainMinuteMax);
    duration = WeatherRandom::Range(durationMin, durationMax);
    intensity = WeatherRandom::Range(0.6f, 1.0f);
}

void WeatherTs::SetWipers() {
    Drv_CarControllerV3* car = FindPlayerVehicle();
    // Remembered even when null, so Step looks again only when the vehicle changes, not on every
    // step.
    boundCar_ = car;
    wipers = nullptr;
    rainDrops = nullptr;
    anim = anim1 = nullptr;
    if (!car) return;
    wipers = car->transform().Find("Chassis/Head/Interior/Wiper");
    if (!wipers) return;
    if (Transform* r = wipers->Find("Rain"))
        if (auto* mr = r->gameObject().GetComponent<MeshRenderer>()) rainDrops = mr->sharedMaterial();
    if (rainDrops) dropsColor_ = rainDrops->color();
    if (Transform* w = wipers->Find("Wiper1")) anim = w->gameObject().GetComponent<WiperAnim>();
    if (Transform* w = wipers->Find("Wiper2")) anim1 = w->gameObject().GetComponent<WiperAnim>();
    // A new truck's wipers start at the stage already chosen, and its drops as wet as it is.
    isWiperSet = isWiperSet1 = false;
    // With both flags down, ApplyWipers starts the new truck's blades if the stage is 1 or 2.
    SetDrops(currentIntensity);
    Show(Child(wipers, "Rain"), currentIntensity > 0);
    Show(Child(wipers, "Rain2"), currentIntensity > 0);
}

float WeatherTs::ForcedShower() {
    PlainStore& plain = Stores::Plain();
    if (!plain.HasKey(kShowerKey)) return 0;
    // A key of another kind reads as the default, and the store logs that once.
    float v = plain.GetFloat(kShowerKey, 0.0f);
    if (std::isfinite(v) && v >= 0 && v <= 1) {
        badShower_.clear();
        return v;
    }
    // Compared as text because NaN never equals itself and would be logged at every step.
    std::string s = std::to_string(v);
    if (s != badShower_)
        Log::Warning("WeatherTs: ", kShowerKey, " = ", v, " is not an intensity 0..1; no shower is held");
    badShower_ = s;
    return 0;
}

// Leaves currentIntensity alone: a shower that starts while the last one still fades out climbs
// from the level it has reached.
void WeatherTs::StartShower(float target) {
    raining_ = true;
    startRain = true;
    stopRain = false;
    timer = minutes = 0;
    intensity = target;
    ShowRainObjects(true);
}

void WeatherTs::ShowRainObjects(bool on) {
    if (rainParticle) Show(&rainParticle->transform(), on);
    if (ligtning) Show(&ligtning->transform(), on);
    if (sky) Show(sky->transform().Find("Lightning"), on);
    Show(Child(wipers, "Rain"), on);
    Show(Child(wipers, "Rain2"), on);
}

void WeatherTs::Step() {
    // Steps count as seconds, which holds while shortWait is 1: 150 steps make 2.5 minutes.
    timer += 1;
    minutes = timer / 60.0f;
    if (boundCar_ != FindPlayerVehicle()) SetWipers(); // the truck was switched

    // The key is handled before the cycle's own start and end, so a change takes effect within
    // this step. A new value during a shower only moves the target and restarts the fade towards
    // it.
    float forced = ForcedShower();
    if (forced > 0) {
        if (!raining_ || stopRain) {
            StartShower(forced);
        } else if (forced != intensity) {
            intensity = forced;
            startRain = true;
        }
        forced_ = true;
    } else if (forced_) {
        // The held shower is let go: it ends now, and the weather's own cycle takes over.
        forced_ = false;
        // Makes the end test below true in this same step; the next step works minutes out from
        // timer again.
        if (raining_) minutes = duration;
    }

    if (!raining_ && minutes >= rainMinute) StartShower(intensity);
    // Clearing timer starts the dry count now, while the rain is still fading. Schedule may
    // replace intensity at once, since the fade-out heads for 0 and does not read it.
    if (raining_ && !stopRain && !forced_ && minutes >= duration) {
        raining_ = false;
        stopRain = true;
        startRain = false;
        timer = minutes = 0;
        Schedule();
    }
    ApplyWipers();
}

// Acts only on a change of stage: isWiperSet means slow is running, isWiperSet1 fast, and neither
// means off. Going from 1 to 2 sets the second flag and clears the first, so the following steps
// do nothing until the stage moves again.
void WeatherTs::ApplyWipers() {
    int stage = wiperSpeed;
    if (stage < 0 || stage > 2) {
        if (stage != badStage_) Log::Warning("WeatherTs: wiper stage ", stage, " is unknown; the wipers are off");
        badStage_ = stage;
        stage = 0;
    }
    auto run = [this](float speed) {
        for (WiperAnim* w : {anim, anim1}) {
            if (!w) continue;
            w->gameObject().SetActive(true);
            w->speed = speed;
        }
        if (motor_) {
            motor_->pitch = speed;
            if (!motor_->isPlaying()) motor_->Play();
        }
    };
    if (!isWiperSet && stage == 1) {
        run(kSlow);
        isWiperSet = true;
        isWiperSet1 = false;
    }
    if (!isWiperSet1 && stage == 2) {
        run(kFast);
        isWiperSet1 = true;
        isWiperSet = false;
    }
    if ((isWiperSet || isWiperSet1) && stage == 0) {
        isWiperSet = isWiperSet1 = false;
        if (anim) anim->off();
        if (anim1) anim1->off();
        if (motor_) motor_->Stop();
    }
}

Routine WeatherTs::Update1() {
    for (;;) {
        co_await WaitForSeconds(shortWait);
        Step();
    }
}

void WeatherTs::Update() {
    Fade(Time::deltaTime());
    // The light changes through the day while it rains.
    if (currentIntensity > 0 && Time::frameCount() % 30 == 0) SetDrops(currentIntensity);
}

void WeatherTs::Fade(float dt) {
    if (startRain && currentIntensity != intensity) {
        // Closes a share of the remaining gap each frame, fast at first and slower later: at 60
        // frames a second about 1/600 of it.
        currentIntensity = Lerp(currentIntensity, intensity, dt * 0.1f);
        // The lerp alone only creeps closer, so the last bit is snapped.
        if (std::fabs(currentIntensity - intensity) < 0.001f) {
            currentIntensity = intensity;
            startRain = false;
        }
        SetRain(currentIntensity);
    } else if (startRain) {
        startRain = false;
    }
    if (stopRain && currentIntensity != 0) {
        currentIntensity = Lerp(currentIntensity, 0.0f, dt * 0.1f);
        // From 1.0 this is reached after about 30 seconds, as e^-3 is about 0.05; the rest is
        // dropped at once, and the exact 0 lets SetRain hide the rain objects.
        if (currentIntensity <= 0.05f) {
            currentIntensity = 0;
            stopRain = false;
        }
        SetRain(currentIntensity);
    } else if (stopRain) {
        stopRain = false;
    }
}

void WeatherTs::SetDrops(float v) {
    if (!rainDrops) return;
    float opacity = std::isfinite(dropsOpacity) ? Clamp01(dropsOpacity) : 1.0f;
    // The drops are unlit: dimmed with the scene's ambient light so that they do not glow
    // grey over the glass at night.
    const Color& amb = RenderSettings::ambientSkyColor;
    // Black ambient gives 0.15, raised to 0.2; a grey of 0.5 gives 0.95, and from about 0.53 up
    // the drops keep their full colour.
    const float lit = Clamp(0.15f + 1.6f * (0.3f * amb.r + 0.59f * amb.g + 0.11f * amb.b), 0.2f, 1.0f);
    rainDrops->SetColor(Color{dropsColor_.r * lit, dropsColor_.g * lit, dropsColor_.b * lit, v * opacity});
}

void WeatherTs::SetRain(float v) {
    if (!std::isfinite(v)) v = 0;
    v = Clamp01(v);
    if (ligtning) ligtning->rainIntensity = v;
    if (rainParticle) rainParticle->RainIntensity = v;
    if (sky) {
        sky->atmosphere.Fogginess = v;
        sky->clouds.Coverage = orjCoverage + 0.5f * v;
        sky->clouds.Attenuation = orjAttenuation - 0.1f * v;
        sky->clouds.Sharpness = v;
        sky->clouds.Brightness = orjCloudBrightness - 0.3f * v;
        sky->atmosphere.Brightness = orjBrightness - 0.5f * v;
    }
    // A dry distance of 1000 shrinks to 700 at v = 0.5 and 400 at v = 1.
    RenderSettings::fogEndDistance = orjFog - 600.0f * v;
    SetDrops(v);
    for (size_t i = 0; i < RoadMaterials.size(); ++i) {
        Material* m = RoadMaterials[i].get();
        if (!m) continue;
        m->SetFloat("_GlossMapScale", 0.7f + 0.2f * v);
        m->SetFloat("_OcclusionStrength", 0.5f - 0.3f * v);
        // Only the gloss: setting the road material's colour here made the roads vanish into
        // the paving under them on the renderer, so a wet road is a shinier one.
        if (i < roadGloss_.size()) m->SetFloat("_Glossiness", roadGloss_[i] + (kWetGloss - roadGloss_[i]) * v);
    }
    // Hidden only at exactly 0: the effects must stay on through the fade-out.
    if (v == 0) ShowRainObjects(false);
}

} // namespace game
