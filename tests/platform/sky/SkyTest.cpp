// The day cycle: the clock on game time, day and night, the light and the colours it drives.
#include <gtest/gtest.h>

#include "app/ComponentLists.h"
#include "platform//content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/Sky.h"

using namespace platform;

namespace {
// Dereferences the optional without a check, so it may be called with valid dates only.
int64_t At(int y, int mo, int d, int h, int mi = 0) { return *DateTime::ToTicks(y, mo, d, h, mi); }

// The weights add up to 1, so white gives 1 and black 0.
float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
// The spread between the strongest and the weakest channel: zero for any grey, 1 for a pure red.
float Saturation(const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Each test begins at noon on 22 December 2026 with a dome that has no light of its own in
// content, so the Sky has to provide one.
class SkyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The render settings are static and the sky writes to them, so they are reset before and
        // after each test.
        RenderSettings::Reset();
        dome = SceneObject::Create("Sky Dome");
        sky = dome->AddComponent<Sky>();
        sky->SetTicks(At(2026, 12, 22, 12));
    }
    void TearDown() override { RenderSettings::Reset(); }
    Runtime rt;
    SceneObject* dome = nullptr;
    Sky* sky = nullptr;
};
} // namespace

TEST_F(SkyFixture, ClockRunsOnScaledGameTime) {
    // 24 real minutes a day: a game minute per real second.
    ASSERT_FLOAT_EQ(sky->dayLengthMinutes, 24);
    int64_t start = sky->Ticks();
    rt.Frames(60, 1.0 / 60);
    // A day of 1440 game minutes in 24 real ones runs 60 times as fast as real time. The 60 frames
    // make one real second, so 60 game seconds pass, give or take a thousandth of a second.
    EXPECT_NEAR(static_cast<double>(sky->Ticks() - start), 60.0 * kTicksPerSecond, 1e-3 * kTicksPerSecond);

    Time::SetTimeScale(0);
    int64_t frozen = sky->Ticks();
    rt.Frames(120, 1.0 / 60);
    EXPECT_EQ(sky->Ticks(), frozen) << "a stopped world stops the clock";

    Time::SetTimeScale(0.5f);
    rt.Frames(60, 1.0 / 60);
    EXPECT_NEAR(static_cast<double>(sky->Ticks() - frozen), 30.0 * kTicksPerSecond, 1e-3 * kTicksPerSecond);
    // The scale is back at 1 before the next check, so that progressTime alone is what holds the
    // clock there.
    Time::SetTimeScale(1);

    sky->progressTime = false;
    int64_t held = sky->Ticks();
    rt.Frames(10, 1.0 / 60);
    EXPECT_EQ(sky->Ticks(), held);
}

TEST_F(SkyFixture, ADayLastsTheSetRealMinutesAndRollsTheDate) {
    sky->dayLengthMinutes = 1;
    sky->SetTicks(At(2026, 12, 31, 23, 59));
    // At one real minute a day each frame adds 86400 / 3600 = 24 game seconds. The date therefore
    // turns on the third frame, and the rest of the run has to stay in the new year.
    rt.Frames(3600, 1.0 / 60); // one real minute
    DateTime d = sky->Date();
    EXPECT_EQ(d.year, 2027);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_NEAR(sky->Hour(), 23.0f + 59.0f / 60, 0.01f) << "one whole day later";
}

TEST_F(SkyFixture, SetHourRunsIntoTheNextDay) {
    sky->SetHour(23.5f);
    EXPECT_FLOAT_EQ(sky->Hour(), 23.5f);
    // The first step asks for 24.5, which becomes 0.5 on the 23rd. Hour() then reads within the
    // new day, so the next two steps give 1.5 and 2.5 without another change of date.
    for (int i = 0; i < 3; ++i) sky->SetHour(sky->Hour() + 1);
    EXPECT_NEAR(sky->Hour(), 2.5f, 1e-4f);
    EXPECT_EQ(sky->Date().day, 23);
    // A negative hour counts back from midnight of the current date: -1 on the 23rd is 23:00 on
    // the 22nd.
    sky->SetHour(-1);
    EXPECT_NEAR(sky->Hour(), 23.0f, 1e-4f);
    EXPECT_EQ(sky->Date().day, 22);

    LogCapture log;
    sky->SetTicks(-10);
    EXPECT_EQ(sky->Ticks(), 0);
    sky->SetTicks(INT64_MAX);
    EXPECT_EQ(sky->Ticks(), kMaxTicks);
    // SetTicks clamps and logs on each of the two calls. The count is taken before the SetHour
    // below, so that call has no bearing on it.
    EXPECT_EQ(log.Count("outside the calendar"), 2);
    // This many hours do not fit in 64-bit ticks, so the clamp has to come before the conversion
    // to an integer.
    sky->SetHour(1e30f);
    EXPECT_EQ(sky->Ticks(), kMaxTicks);
}

TEST_F(SkyFixture, DayAndNightThroughTheHours) {
    // Sunrise near 6 and sunset near 20 are not December hours: by default the sun's path follows
    // the dayOfYear field and not the date of the clock.
    float rise = sky->SunriseHour(), set = sky->SunsetHour();
    EXPECT_NEAR(rise, 6.0f, 0.3f);
    EXPECT_NEAR(set, 20.0f, 0.3f);

    struct Case {
        float hour;
        bool day;
        float lerpMin, lerpMax;
    };
    // The hours are set relative to the computed sunrise and sunset, so the table survives a small
    // shift of either. Six minutes to either side the value is still close to 0.5. An hour and a
    // half away it must be exactly 0 or 1, as both bounds are equal there.
    const Case cases[] = {
        {12, true, 1, 1},         {0, false, 0, 0},           {3, false, 0, 0},
        {rise - 1.5f, false, 0, 0}, {rise - 0.1f, false, 0.3f, 0.5f}, {rise + 0.1f, true, 0.5f, 0.7f},
        {rise + 1.5f, true, 1, 1},  {set - 0.1f, true, 0.5f, 0.7f},  {set + 0.1f, false, 0.3f, 0.5f},
        {set + 1.5f, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        sky->SetHour(c.hour);
        EXPECT_EQ(sky->IsDay(), c.day);
        EXPECT_EQ(sky->IsNight(), !c.day);
        EXPECT_GE(sky->LerpValue(), c.lerpMin);
        EXPECT_LE(sky->LerpValue(), c.lerpMax);
    }
    sky->SetHour(rise);
    EXPECT_NEAR(sky->LerpValue(), 0.5f, 0.02f) << "half way at sunrise";

    // Dawn brightens steadily.
    float last = -1;
    // Steps of three minutes cover the whole of dawn. Equal neighbours are allowed, because the
    // value is flat before and after it.
    for (float h = 3; h <= 9; h += 0.05f) {
        sky->SetHour(h);
        EXPECT_GE(sky->LerpValue(), last) << h;
        last = sky->LerpValue();
    }
}

TEST_F(SkyFixture, SunRisesEastStandsSouthSetsWest) {
    sky->SetHour(sky->SunriseHour() + 0.5f);
    // The direction points towards the sun, with +x as east and -z as south.
    EXPECT_GT(sky->SunDirection().x, 0.5f);
    sky->SetHour(sky->solarNoon);
    EXPECT_LT(sky->SunDirection().z, -0.5f);
    // At its highest the sun stands at 90 degrees less the latitude plus its declination. The 11.2
    // is the declination expected for the default dayOfYear.
    EXPECT_NEAR(sky->SunAltitude(), 90 - sky->latitude + 11.2f, 1.5f);
    EXPECT_LT(sky->MoonAltitude(), 0);
    sky->SetHour(sky->SunsetHour() - 0.5f);
    EXPECT_LT(sky->SunDirection().x, -0.5f);
    sky->SetHour(1);
    EXPECT_GT(sky->MoonAltitude(), 0) << "the moon is up at night";

    // With the seasons on, a December day is short.
    sky->dayOfYear = 0;
    sky->SetTicks(At(2026, 12, 22, 12));
    EXPECT_GT(sky->SunriseHour(), 8.5f);
    EXPECT_LT(sky->SunsetHour(), 17.5f);
}

TEST_F(SkyFixture, DrivesItsLightAndTheRenderSettings) {
    // The fixture created no light, so this one was made by the Sky: a child of the dome, named as
    // a light from content would be.
    Light* light = sky->DirectionalLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->transform().parent(), &dome->transform());
    EXPECT_EQ(light->gameObject().name(), "Light");
    EXPECT_EQ(light->type, LightType::Directional);

    sky->SetHour(12);
    // A light's forward is the way its rays travel, the opposite of the direction to the sun. A
    // dot product of 1 between unit vectors means that they agree.
    EXPECT_NEAR(glm::dot(light->transform().forward(), -sky->SunDirection()), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(light->intensity, sky->LightIntensity());
    float noon = light->intensity;
    EXPECT_EQ(RenderSettings::fogColor, sky->FogColor());
    EXPECT_EQ(RenderSettings::ambientSkyColor, sky->AmbientColor());
    // The skybox colour is taken from the horizon and not from the zenith.
    EXPECT_EQ(RenderSettings::skyboxColor, sky->HorizonColor());
    EXPECT_EQ(RenderSettings::sun.get(), light);
    float noonFog = Luma(sky->FogColor());

    // One light serves both bodies: by night it turns to shine from the moon and is much weaker.
    sky->SetHour(1);
    EXPECT_NEAR(glm::dot(light->transform().forward(), -sky->MoonDirection()), 1.0f, 1e-4f) << "the moon by night";
    EXPECT_LT(light->intensity, noon * 0.3f);
    EXPECT_LT(Luma(sky->FogColor()), noonFog * 0.3f);
    EXPECT_LT(Luma(sky->ZenithColor()), 0.1f);

    // Switching the light off at night is the game's business: the sky leaves the flag.
    light->SetEnabled(false);
    sky->SetHour(12);
    // Neither the jump to noon nor the running frames may switch the light on again.
    rt.Frames(3);
    EXPECT_FALSE(light->enabled());

    // With this off the sky still updates itself but no longer writes the shared settings, so the
    // red set below outlasts a frame.
    sky->driveRenderSettings = false;
    RenderSettings::fogColor = Color::Red();
    rt.Frames(1);
    EXPECT_EQ(RenderSettings::fogColor, Color::Red());
}

TEST_F(SkyFixture, WeatherParametersDimAndGreyTheSky) {
    sky->SetHour(12);
    float clearLight = sky->LightIntensity();
    Color clearFog = sky->FogColor();
    Color clearZenith = sky->ZenithColor();

    // A full shower as the weather sets it.
    sky->clouds.Coverage = 0.8f;
    sky->clouds.Attenuation = 0.5f;
    sky->atmosphere.Fogginess = 1;
    sky->atmosphere.Brightness = 1.0f;
    // Writing the weather fields changes nothing by itself here. This call works the light and
    // colours out again without running a frame.
    sky->UpdateSunAndMoon();
    // Clouds scale the light by 1 - Coverage * Attenuation. The shower leaves 0.6 and the default
    // clouds 1 - 0.3 * 0.6 = 0.82, so the ratio is about 0.73.
    EXPECT_NEAR(sky->LightIntensity() / clearLight, (1 - 0.8f * 0.5f) / (1 - 0.3f * 0.6f), 1e-4f);
    EXPECT_LT(Saturation(sky->FogColor()), Saturation(clearFog));
    EXPECT_LT(Luma(sky->ZenithColor()), Luma(clearZenith));

    // A lightning flash brightens the dome; LDR keeps it within 0..1, HDR does not.
    sky->atmosphere.Fogginess = 0;
    sky->atmosphere.Brightness = 8;
    sky->colorRange = SkyColorRange::LDR;
    sky->UpdateSunAndMoon();
    EXPECT_LE(sky->HorizonColor().r, 1.0f);
    // Blue sitting exactly on 1 shows that the limit was really reached, so the HDR check below
    // compares with a clamped colour.
    EXPECT_FLOAT_EQ(sky->HorizonColor().b, 1.0f);
    sky->colorRange = SkyColorRange::HDR;
    sky->UpdateSunAndMoon();
    EXPECT_GT(sky->HorizonColor().b, 1.0f);
}

TEST(SkyContent, FieldsFromContentAndBadValues) {
    // The component types have to be registered before BuildTemplate can turn the name "Sky" into
    // a component.
    app::RegisterPlatformComponents();
    Runtime rt;
    // The day length of 0 is deliberately invalid and the fog keys are deliberately out of order.
    // The child light is there for the Sky to find.
    Json doc = Json::parse(R"({"name": "Sky Dome", "components": [{"type": "Sky",
        "dayLengthMinutes": 0, "hour": 6.5, "dayOfYear": 172, "colorRange": "HDR",
        "atmosphere": {"Brightness": 1.2, "Fogginess": 0.1},
        "clouds": {"Coverage": 0.45, "Attenuation": 0.7, "Sharpness": 0.2, "Brightness": 0.9},
        "fogColors": [{"time": 18, "color": "#FF0000"}, {"time": 6, "color": [0, 0, 1]}]}],
        "children": [{"name": "Light", "components": [{"type": "Light", "shadows": "Hard"}]}]})");
    auto tmpl = Content::BuildTemplate(doc, "test");
    Sky* t = tmpl->GetComponent<Sky>();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->Hour(), 6.5f);
    EXPECT_EQ(t->dayOfYear, 172);
    EXPECT_EQ(t->colorRange, SkyColorRange::HDR);
    EXPECT_FLOAT_EQ(t->atmosphere.Brightness, 1.2f);
    EXPECT_FLOAT_EQ(t->atmosphere.Contrast, 1.0f) << "unwritten fields keep their defaults";
    EXPECT_FLOAT_EQ(t->clouds.Coverage, 0.45f);
    EXPECT_FLOAT_EQ(t->clouds.Sharpness, 0.2f);
    // Keys sorted; the blend runs round midnight between the evening and the morning key.
    EXPECT_EQ(t->fogColors.Evaluate(6), Color(0, 0, 1));
    // Noon is half way from blue at 6 to red at 18. Midnight is half way from 18 to 6 the next
    // day, so both give the same mix.
    EXPECT_EQ(t->fogColors.Evaluate(12), Color(0.5f, 0, 0.5f));
    EXPECT_EQ(t->fogColors.Evaluate(0), Color(0.5f, 0, 0.5f));

    LogCapture log;
    // The log capture starts after the template was built, so the message about the day length
    // comes from making the copy. That is also where the value falls back to 24.
    SceneObject* copy = Instantiate(*tmpl);
    Sky* s = copy->GetComponent<Sky>();
    EXPECT_TRUE(log.Contains("dayLengthMinutes must be above 0")) << log.Text();
    EXPECT_FLOAT_EQ(s->dayLengthMinutes, 24);
    EXPECT_FLOAT_EQ(s->Hour(), 6.5f);
    ASSERT_NE(s->DirectionalLight(), nullptr);
    EXPECT_EQ(s->DirectionalLight()->shadows, LightShadows::Hard) << "the content's light is used, not a new one";
    EXPECT_EQ(copy->transform().childCount(), 1u);

    // Builds a template from the given fields and returns the text of the ContentError, or an
    // empty string if none was thrown. Searching the empty string finds nothing, so content that
    // is wrongly accepted fails the checks below.
    auto error = [](const std::string& fields) {
        try {
            Content::BuildTemplate(Json::parse(R"({"name": "S", "components": [{"type": "Sky", )" + fields + "}]}"), "bad");
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_NE(error(R"("fogColors": [{"time": 25, "color": "#FFFFFF"}])").find("hour of day 0..24"), std::string::npos);
    EXPECT_NE(error(R"("fogColors": [])").find("at least one key"), std::string::npos);
    EXPECT_NE(error(R"("colorRange": "Bright")").find("Auto, HDR, LDR"), std::string::npos);
}

TEST(SkyGradient, BlendsBetweenKeysAndRoundMidnight) {
    // The keys are given out of order, and 0 and 24 are separate keys with different colours, so
    // the gradient may jump at midnight.
    SkyGradient g{{12, Color::White()}, {0, Color::Black()}, {24, Color::Red()}};
    EXPECT_EQ(g.Evaluate(0), Color::Black()) << "midnight as the day begins";
    EXPECT_EQ(g.Evaluate(6), Color(0.5f, 0.5f, 0.5f));
    // Half way from white at 12 to red at 24: red stays at 1 and the other two channels drop to
    // 0.5.
    EXPECT_EQ(g.Evaluate(18), Color(1, 0.5f, 0.5f));
    EXPECT_NEAR(g.Evaluate(23.999f).g, 0.0f, 1e-3f) << "and as it ends";
    // Hours outside the day wrap round: -6 is 18, and 30 is 6.
    EXPECT_EQ(g.Evaluate(-6), g.Evaluate(18));
    EXPECT_EQ(g.Evaluate(30), g.Evaluate(6));

    // A single key gives its colour at every hour, and a gradient without keys gives white.
    SkyGradient one{{9, Color::Blue()}};
    EXPECT_EQ(one.Evaluate(21), Color::Blue());
    EXPECT_EQ(SkyGradient{}.Evaluate(3), Color::White());
}
