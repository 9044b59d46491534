// The weather: showers on their random schedule (seeded), a shower held from the store,
// what the rain does to the sky, fog, roads and windscreen, the wiper stages with a wiper
// finishing its stroke, the lightning's timing, and bad values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "cockpit/WiperAnim.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/rain/Rain.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "weather/LightFlicker.h"
#include "weather/Ligtning.h"
#include "weather/WeatherTs.h"

using namespace platform;
using namespace game;

namespace {
constexpr double kDt = 0.25; // four frames a second keeps ten minutes of weather quick

// Builds a small scene with sky, bolts, rain, flash light and weather. The weather and the
// lightning are not handed the sky, the rain or the bolts; they get at them through the scene, so
// the object names and parents used here are part of the set-up. Tests either run frames and let
// the routines work, or call Step and SetRain themselves for exact timing.
class Weather : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        // The schedule and the flicker are random; a fixed seed gives the same draws in each run.
        Random::Seed(21);
        // A global that outlives a test, so it is set again before the first frame, in which the
        // weather takes it as the dry value.
        RenderSettings::fogEndDistance = 1300;
        auto* assets = SceneObject::Create("Assets");
        auto* dome = SceneObject::Create("Sky Dome", &assets->transform());
        sky = dome->AddComponent<Sky>();
        sky->progressTime = false;
        sky->driveRenderSettings = false;
        auto* bolts = SceneObject::Create("Lightning", &dome->transform());
        bolt1 = SceneObject::Create("1", &bolts->transform());
        bolt2 = SceneObject::Create("2", &bolts->transform());
        bolt1->SetActive(false);
        bolt2->SetActive(false);
        auto* rainObject = SceneObject::Create("Rain", &assets->transform());
        rain = rainObject->AddComponent<Rain>();
        auto* l = SceneObject::Create("Ligtning", &rainObject->transform());
        flash = l->AddComponent<Light>();
        flash->SetEnabled(false);
        thunder = std::make_shared<AudioClip>();
        thunder->sampleRate = 8000;
        // Five seconds of silence: long enough to be still playing when a test asks.
        thunder->samples.assign(8000 * 5, 0.0f);
        auto* w = SceneObject::Create("Weather", &assets->transform());
        // Without this the source could be playing before the wipers start it, and the isPlaying
        // checks would prove nothing.
        w->AddComponent<AudioSource>()->playOnAwake = false;
        road = std::make_shared<Material>();
        weather = w->AddComponent<WeatherTs>();
        weather->RoadMaterials = {road};
        lightning = l->AddComponent<Ligtning>();
        lightning->strikeSound = {thunder, thunder};
        rt.Frame(kDt); // Start: captures the dry sky and draws the first schedule
    }
    void TearDown() override { Stores::Close(); }

    // Runs frames until `done` holds or `seconds` have passed; the seconds it took.
    template <typename F> double RunUntil(F done, double seconds) {
        // The condition is tested before the first frame, so the result is 0 if it already holds.
        // A timeout is not reported; it just returns about the given seconds, and the caller has
        // to check the outcome. Passing a condition that is never true simply lets time pass. A
        // quarter of a second is exact in binary, so t gathers no rounding error.
        double t = 0;
        while (!done() && t < seconds) {
            rt.Frame(kDt);
            t += kDt;
        }
        return t;
    }

    // A member, so it exists before SetUp creates the first object.
    Runtime rt;
    Sky* sky = nullptr;
    Rain* rain = nullptr;
    Light* flash = nullptr;
    SceneObject *bolt1 = nullptr, *bolt2 = nullptr;
    AudioClipRef thunder;
    MaterialRef road;
    WeatherTs* weather = nullptr;
    Ligtning* lightning = nullptr;
};
} // namespace

TEST_F(Weather, ShowersComeAndGoOnTheirRandomSchedule) {
    // Defaults: dry 2..4 min, showers 2..5 min, 0.6..1 hard.
    const float dry = weather->rainMinute, length = weather->duration, target = weather->intensity;
    EXPECT_GE(dry, 2);
    EXPECT_LE(dry, 4);
    EXPECT_GE(length, 2);
    EXPECT_LE(length, 5);
    EXPECT_GE(target, 0.6f);
    EXPECT_LE(target, 1.0f);

    // The limit of 300 s lies above the longest dry time, 4 min or 240 s, so reaching it means
    // that no shower came.
    double waited = RunUntil([&] { return weather->Raining(); }, 300);
    // A drawn 2.51 min is 150.6 s and ends at the 151st whole second; the margin allows for the
    // frame length and the start of the routine.
    EXPECT_NEAR(waited, std::ceil(dry * 60), 1.5) << "the dry time counts whole seconds of the routine";
    EXPECT_TRUE(rain->gameObject().activeSelf());
    EXPECT_TRUE(lightning->gameObject().activeSelf());

    // The fade-in: a time constant of about ten seconds.
    rt.Frames(static_cast<int>(10 / kDt), kDt);
    // After one time constant the rain has covered 1 - 1/e, about 63 percent, of the way: a target
    // of 0.8 gives about 0.51.
    EXPECT_NEAR(weather->currentIntensity, target * (1 - std::exp(-1.0f)), 0.06f);
    EXPECT_FLOAT_EQ(rain->RainIntensity, weather->currentIntensity);

    // The ten seconds already run for the fade-in are part of the shower and are added back.
    double lasted = 10 + RunUntil([&] { return !weather->Raining(); }, 400);
    EXPECT_NEAR(lasted, std::ceil(length * 60), 1.5) << "a shower's length counts from its start";
    // Set for as long as the rain is fading out. Raining() is already false by then, though rain
    // can still be seen.
    EXPECT_TRUE(weather->stopRain);
    EXPECT_NE(weather->rainMinute, dry) << "the next shower is drawn anew";

    // The fade-out ends at 0.05 within about half a minute, and everything is put away.
    double fading = RunUntil([&] { return !weather->stopRain; }, 60);
    // With the same ten-second time constant, falling from 1 to 0.05 takes 10 * ln(20), about 30
    // s; weaker showers get there sooner.
    EXPECT_LT(fading, 35);
    EXPECT_EQ(weather->currentIntensity, 0);
    EXPECT_FALSE(rain->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 1300);
    EXPECT_FLOAT_EQ(sky->atmosphere.Brightness, 1.5f) << "the lightning puts the sky back to 1.5";
}

TEST_F(Weather, RainDarkensTheSkyShortensTheFogAndWetsTheRoads) {
    // A copy, so the dry values remain available after SetRain has changed the sky.
    const SkyClouds dry = sky->clouds;
    const float brightness = sky->atmosphere.Brightness;
    EXPECT_FLOAT_EQ(road->GetFloat("_GlossMapScale"), 0.7f);
    EXPECT_FLOAT_EQ(road->GetFloat("_OcclusionStrength"), 0.5f);
    // Applies the rain directly, without a frame or a fade, so the full effect can be read at
    // once.
    weather->SetRain(1);
    // Fog distance, brightness and most cloud values are shifted from their dry values, while
    // fogginess and cloud sharpness are checked as plain values at full rain.
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 1300 - 600);
    EXPECT_FLOAT_EQ(sky->atmosphere.Fogginess, 1);
    EXPECT_FLOAT_EQ(sky->atmosphere.Brightness, brightness - 0.5f);
    EXPECT_FLOAT_EQ(sky->clouds.Coverage, dry.Coverage + 0.5f);
    EXPECT_FLOAT_EQ(sky->clouds.Attenuation, dry.Attenuation - 0.1f);
    EXPECT_FLOAT_EQ(sky->clouds.Sharpness, 1);
    EXPECT_FLOAT_EQ(sky->clouds.Brightness, dry.Brightness - 0.3f);
    EXPECT_FLOAT_EQ(road->GetFloat("_GlossMapScale"), 0.9f);
    EXPECT_FLOAT_EQ(road->GetFloat("_OcclusionStrength"), 0.2f);
    EXPECT_FLOAT_EQ(road->GetFloat("_Glossiness"), 0.35f) << "the renderer's gloss follows";
    EXPECT_FLOAT_EQ(road->color().r, 1.0f) << "and only the gloss: the colour stays";
    EXPECT_FLOAT_EQ(lightning->rainIntensity, 1);
    // Taken as 0, so the fog returns to its full distance. Without that rule the value would
    // spread into each result computed from it.
    weather->SetRain(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 1300) << "a value that is not a number is dry";
    EXPECT_FLOAT_EQ(road->GetFloat("_Glossiness"), 0);
}

TEST_F(Weather, AShowerHeldFromTheStoreStartsAtOnceAndLastsUntilLetGo) {
    Stores::Plain().SetFloat(WeatherTs::kShowerKey, 0.8f);
    // The shortest drawn dry time is two minutes, so a shower within three seconds can come from
    // the store alone.
    RunUntil([&] { return weather->Raining(); }, 3);
    ASSERT_TRUE(weather->Raining());
    EXPECT_FLOAT_EQ(weather->intensity, 0.8f);
    // Ten minutes, twice the longest shower that can be drawn.
    RunUntil([] { return false; }, 600);
    EXPECT_TRUE(weather->Raining()) << "held past any drawn length";
    EXPECT_NEAR(weather->currentIntensity, 0.8f, 0.01f);
    Stores::Plain().SetFloat(WeatherTs::kShowerKey, 0);
    RunUntil([&] { return !weather->Raining(); }, 3);
    EXPECT_FALSE(weather->Raining());
    // Letting go does not cut the rain off; it begins the usual fade-out.
    EXPECT_TRUE(weather->stopRain);
}

TEST_F(Weather, ABadHeldShowerIsReportedOnceAndHoldsNothing) {
    // The key accepts a strength from 0 to 1. The rows leave it at both ends and also store the
    // wrong type.
    const struct {
        const char* what;
        std::function<void(PlainStore&)> set;
    } cases[] = {
        {"too hard", [](PlainStore& s) { s.SetFloat(WeatherTs::kShowerKey, 1.5f); }},
        {"negative", [](PlainStore& s) { s.SetFloat(WeatherTs::kShowerKey, -1); }},
        {"a string", [](PlainStore& s) { s.SetString(WeatherTs::kShowerKey, "heavy"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        c.set(Stores::Plain());
        // The key is read repeatedly in these ten seconds, yet each new bad value may add one
        // line. The three rows take 30 s together, well below the shortest dry time of 120 s, so a
        // drawn shower cannot disturb them.
        RunUntil([] { return false; }, 10);
        EXPECT_FALSE(weather->Raining()) << "the dry time has not run out yet";
        EXPECT_EQ(log.Count(WeatherTs::kShowerKey), 1) << log.Text();
    }
}

TEST_F(Weather, WiperStagesAndAWiperFinishingItsStroke) {
    auto* w1 = SceneObject::Create("Wiper1")->AddComponent<WiperAnim>();
    auto* w2 = SceneObject::Create("Wiper2")->AddComponent<WiperAnim>();
    weather->anim = w1;
    weather->anim1 = w2;
    // The motor sound comes from the audio source on the weather's own object; it needs a clip
    // before it can play.
    AudioSource* motor = weather->gameObject().GetComponent<AudioSource>();
    motor->clip = thunder;
    // A stage sets one number that serves as the speed of both wipers and as the pitch of the
    // motor, so sound and movement stay together.
    for (auto [stage, speed] : {std::pair{1, WeatherTs::kSlow}, std::pair{2, WeatherTs::kFast}}) {
        weather->wiperSpeed = stage;
        // Applies the stage now instead of waiting for the weather's own routine to come round.
        weather->Step();
        EXPECT_FLOAT_EQ(w1->speed, speed);
        EXPECT_FLOAT_EQ(w2->speed, speed);
        EXPECT_FLOAT_EQ(motor->pitch, speed);
        EXPECT_TRUE(motor->isPlaying());
    }
    // Off in mid-stroke: each wiper finishes its sweep, then hides at rest.
    rt.Frames(2, kDt);
    // Fatal on purpose: if the wiper were at rest here, the checks on finishing a stroke would
    // have nothing to show.
    ASSERT_GT(w1->Swing(), 0.1f);
    weather->wiperSpeed = 0;
    weather->Step();
    EXPECT_TRUE(w1->setOff);
    EXPECT_FALSE(motor->isPlaying());
    EXPECT_TRUE(w1->gameObject().activeSelf()) << "not before the stroke ends";
    // One stroke plus half a second to spare, as the check happens once per frame.
    RunUntil([&] { return !w1->gameObject().activeSelf(); }, w1->strokeSeconds + 0.5);
    EXPECT_FALSE(w1->gameObject().activeSelf());
    EXPECT_FALSE(w2->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(w1->Swing(), 0);

    // A stage shows them again; off and on within one stroke still ends that stroke hidden.
    weather->wiperSpeed = 1;
    weather->Step();
    EXPECT_TRUE(w1->gameObject().activeSelf());
    rt.Frame(kDt);
    weather->wiperSpeed = 0;
    weather->Step();
    weather->wiperSpeed = 1;
    weather->Step();
    EXPECT_TRUE(w1->setOff) << "the stop request is not withdrawn";
    // At the slow stage a stroke takes strokeSeconds divided by kSlow, so the time limit is scaled
    // by the same factor.
    RunUntil([&] { return !w1->gameObject().activeSelf(); }, w1->strokeSeconds / WeatherTs::kSlow + 0.5);
    EXPECT_FALSE(w1->gameObject().activeSelf());
}

TEST_F(Weather, AnUnknownWiperStageIsOffWithOneLogLine) {
    auto* w1 = SceneObject::Create("Wiper1")->AddComponent<WiperAnim>();
    weather->anim = w1;
    // Starts from a running wiper, so that setOff below is the result of the unknown stage.
    weather->wiperSpeed = 2;
    weather->Step();
    LogCapture log;
    weather->wiperSpeed = 7;
    weather->Step();
    // The second step meets the same bad stage again and must stay silent.
    weather->Step();
    EXPECT_TRUE(w1->setOff);
    EXPECT_EQ(log.Count("wiper stage 7"), 1) << log.Text();

    // A wiper whose speed is not a number stands still and says so once.
    w1->setOff = false;
    w1->speed = std::numeric_limits<float>::infinity();
    const float swing = w1->Swing();
    rt.Frames(8, kDt);
    EXPECT_FLOAT_EQ(w1->Swing(), swing);
    EXPECT_EQ(log.Count("WiperAnim"), 1) << log.Text();
}

TEST_F(Weather, LightningFlashesOnItsCountOnlyInHeavyRainAndThundersLater) {
    // Driven step by step: the routine's own steps are kept out of the way.
    lightning->shortWait = 1e6f;
    lightning->gameObject().SetActive(false);
    lightning->gameObject().SetActive(true);
    // One strength above the limit of 0.5 and one below it. The count, the new interval and the
    // thunder must behave the same in both passes; the flash alone depends on the strength.
    for (float rainNow : {1.0f, 0.4f}) {
        SCOPED_TRACE(rainNow);
        lightning->rainIntensity = rainNow;
        // The count stands 15 - 6 = 9 steps before the strike: eight steps must leave it quiet,
        // the ninth brings it up.
        lightning->lastStrike = 6;
        lightning->nextStrike = 15;
        for (int i = 0; i < 8; ++i) lightning->Step();
        EXPECT_FALSE(lightning->striking);
        lightning->Step(); // the count comes up 9 s after the lightning is shown
        EXPECT_EQ(lightning->striking, rainNow > 0.5f);
        if (lightning->striking) {
            int bright = 0;
            for (int i = 0; i < 20; ++i) {
                // Flicker happens per frame, not per step, so short frames are run while the
                // strike lasts. The exact comparison counts frames in which the sky has the
                // strike's full brightness.
                rt.Frame(1.0 / 60);
                bright += sky->atmosphere.Brightness == 2.0f;
            }
            EXPECT_GT(bright, 10) << "the sky flickers bright most frames";
        }
        lightning->Step();
        EXPECT_FALSE(lightning->striking);
        // Light and bolts are put away in a frame after the strike has ended, not in the step
        // itself.
        rt.Frame(1.0 / 60);
        EXPECT_FALSE(flash->enabled());
        EXPECT_FALSE(bolt1->activeSelf());
        EXPECT_FALSE(bolt2->activeSelf());
        lightning->Step(); // two seconds on, the count starts over with a new interval
        EXPECT_EQ(lightning->lastStrike, 0);
        EXPECT_GE(lightning->nextStrike, 15);
        EXPECT_LE(lightning->nextStrike, 24);
        AudioSource* audio = lightning->audio1;
        // Silences the source first, so that sound after the next step must have been started by
        // that step. It is the third since the count came up.
        audio->Stop();
        lightning->Step();
        EXPECT_TRUE(audio->isPlaying()) << "the thunder, three seconds after the count came up";
        audio->Stop();
    }
    // An odd value, to show that hiding the lightning sets a fixed 1.5 and does not bring back
    // what was there before.
    sky->atmosphere.Brightness = 0.7f;
    lightning->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(sky->atmosphere.Brightness, 1.5f);
}

TEST(LightFlickerTest, EasesTowardsNewDrawsWithinItsRangeAndHoldsStillOnBadValues) {
    Runtime rt;
    auto* o = SceneObject::Create("Lamp");
    auto* light = o->AddComponent<Light>();
    light->intensity = 1;
    auto* flicker = o->AddComponent<LightFlicker>();
    flicker->flickerRange = {2, 3};
    flicker->flickerInterval = 0.2f;
    flicker->flickerSpeed = 10;
    rt.Frame(1.0 / 60);
    // currentIntensity is the drawn target, while light->intensity is what moves towards it. The
    // loop watches the target and counts each change as a draw.
    float lastTarget = flicker->currentIntensity;
    int draws = 0;
    for (int i = 0; i < 120; ++i) {
        rt.Frame(1.0 / 60);
        if (flicker->currentIntensity != lastTarget) ++draws;
        lastTarget = flicker->currentIntensity;
        // An interval of 0.2 s is 12 frames at 60 a second; until the first draw the target may
        // lie outside the range.
        if (i > 15) { // after the first interval
            EXPECT_GE(flicker->currentIntensity, 2);
            EXPECT_LE(flicker->currentIntensity, 3);
        }
    }
    // 120 frames are 2 s, so ten draws are expected; the margin of 2 covers intervals that end
    // between frames.
    EXPECT_NEAR(draws, 2 / 0.2, 2) << "one draw every interval";
    // The light began at 1, below the range of 2 to 3, so it must have climbed most of the way.
    EXPECT_GT(light->intensity, 1.8f) << "eased up into the range";

    LogCapture log;
    flicker->flickerSpeed = std::numeric_limits<float>::quiet_NaN();
    const float held = light->intensity;
    // Half a second covers more than two intervals, so a new draw or an easing step would have
    // moved the light; the bad speed is logged once, not in each frame.
    rt.Frames(30, 1.0 / 60);
    EXPECT_FLOAT_EQ(light->intensity, held);
    EXPECT_EQ(log.Count("LightFlicker"), 1) << log.Text();
}
