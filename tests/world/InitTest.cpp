// The world controller's start-up, fade-in and saving, on a small world scene.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/DateTime.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "app/ComponentLists.h"
#include "world/Init.h"

using namespace platform;
using game::Init;
using game::Prefs;

namespace {
// Gives each test its own runtime, an in-memory store and the small test content. A test writes
// the preferences it needs first and then calls Open, because start-up reads them while the scene
// loads and runs its first frame. The loops call Open several times in one test: the scene is new
// each time, but the stores carry over, so each case has to set again whatever the last one
// changed.
class World : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        // The screen size is static state that the resolution tests change, so it would otherwise
        // leak from one test into the next.
        Screen::Reset();
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        app::RegisterGameComponents();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
    }
    // Runs before the members are destroyed, so rt, which was handed to Content by reference, is
    // still alive when the content closes.
    void TearDown() override {
        Content::Close();
        Stores::Close();
    }
    // The single frame gives start-up a chance to run before anything is checked. Returns void
    // because gtest's ASSERT macros need that.
    void Open() {
        rt.scenes().LoadSceneImmediate("MiniWorld");
        rt.Frame(1.0 / 60);
        init = Init::Find();
        ASSERT_NE(init, nullptr);
    }
    // Reads the truck through init on each call, so after another Open it gives the new scene's
    // truck rather than one from the scene before.
    SceneObject* TruckObj() { return init->truck.get(); }
    Runtime rt;
    Init* init = nullptr;
};
} // namespace

// Nothing is written to the stores before Open, so every value checked here comes from the
// defaults of an empty save.
TEST_F(World, FirstStartGreetsPlacesTheDefaultTruckAndSetsNoon) {
    Open();
    SceneObject* welcome = SceneObject::Find("UI/Tutorial(Clone)/Start/Page1/Shadow/Welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetComponent<Text>()->text, "Welcome Guest");
    EXPECT_FALSE(Prefs::FirstRun());
    EXPECT_TRUE(Prefs::GetTruckBought("Renault"));
    EXPECT_TRUE(Prefs::GetTruckBought("CurtainSide"));
    ASSERT_NE(TruckObj(), nullptr);
    EXPECT_EQ(TruckObj()->name(), "Renault");
    EXPECT_EQ(TruckObj()->transform().parent(), &SceneObject::Find("Truck")->transform());
    EXPECT_NEAR(glm::length(TruckObj()->transform().position() - Vector3(100, 0.5f, 200)), 0, 1e-3);
    EXPECT_NEAR(TruckObj()->transform().eulerAngles().y, 90, 1e-2);
    EXPECT_EQ(Prefs::Time(), DateTime::TodayAtNoon());
    // The tolerance of 0.05 hours is three minutes.
    EXPECT_NEAR(init->sky->Hour(), 12, 0.05);
    // Checking that the old path is empty as well as the new one filled shows that the spawner was
    // moved, not copied.
    EXPECT_EQ(SceneObject::Find("Truck/Camera/TrafficSpawner"), nullptr);
    EXPECT_NE(SceneObject::Find("Truck/Renault/TrafficSpawner"), nullptr) << "the traffic follows the truck";
    // Sections are off after start; the whole map was on for the capture before.
    EXPECT_FALSE(SceneObject::Find("Map")->transform().Find("Highway1")->gameObject().activeSelf());
    EXPECT_TRUE(init->isMapSet);
}

TEST_F(World, ASavedPoseOffTheMapUnderTheGroundOrNotANumberStartsAtTheSpawnAndStaysSavedUntilTheTruckMoves) {
    const Vector3 spawn(100, 0.5f, 200), berlin(5, 0, 5);
    const struct Case {
        Vector3 saved;
        const char* city; // the city the truck was in when saved
        // Equal to saved when the pose should be accepted; otherwise the spawn point that replaces
        // it.
        Vector3 expected;
    } cases[] = {
        {{0, 0, 0}, "", spawn},                  // exactly zero: no saved position
        {{12, 1, -40}, "", {12, 1, -40}},        // a real one, above the ground
        {{12, 0.05f, -40}, "", {12, 0.05f, -40}}, // standing on it
        {{NAN, 1, 2}, "", spawn},                // not a number
        {{12, INFINITY, -40}, "", spawn},
        {{12, -5, -40}, "", spawn},              // under the ground
        {{12, -1.3f, -40}, "Berlin", berlin},    // under it, in a city: that city's spawn point
        {{12, 300, -40}, "", spawn},             // high above it
        {{900, 1, 900}, "", spawn},              // beyond the ground's edge
        {{1e7f, 0, 1e7f}, "", spawn},            // far off the map
        {{1e30f, 1e30f, 1e30f}, "", spawn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.x << ", " << c.saved.y << ", " << c.saved.z << " in '" << c.city << "'");
        Prefs::SetLastPosition(c.saved);
        Prefs::SetLastRotation(Euler(0, 45, 0));
        Prefs::SetCurrentCity(c.city);
        // Opened before the scene so that it catches messages from start-up, and made anew for
        // each case so that an earlier rejection does not count for this one.
        LogCapture log;
        Open();
        EXPECT_NEAR(glm::length(TruckObj()->transform().position() - c.expected), 0, 1e-3);
        // A zero position also ends at the spawn, but it means nothing was saved, so no message is
        // due. {12, 1, -40} equals its expected value and is not rejected; {12, -5, -40} differs
        // and is. The NaN case counts as rejected too, since NaN compares unequal to everything.
        const bool rejected = c.saved != Vector3(0) && c.expected != c.saved;
        EXPECT_EQ(log.Contains("the saved truck position"), rejected) << log.Text();

        // Saving before the truck moves keeps the saved pose; once it moves, it is saved.
        rt.SendApplicationPause(true);
        const Vector3 stored = Prefs::LastPosition();
        if (rejected) {
            // NaN is not equal to itself, so an untouched NaN position fails the plain comparison
            // and is recognised by its x instead.
            EXPECT_TRUE(stored == c.saved || (std::isnan(c.saved.x) && std::isnan(stored.x)))
                << "overwritten with " << stored.x << ", " << stored.y << ", " << stored.z;
        }
        // Ten units from where the truck was placed is enough to count as moved, and from then on
        // even a rejected pose is overwritten.
        TruckObj()->transform().SetPosition(c.expected + Vector3(10, 0, 0));
        rt.SendApplicationPause(true);
        EXPECT_NEAR(glm::length(Prefs::LastPosition() - (c.expected + Vector3(10, 0, 0))), 0, 1e-3);
    }
}

TEST_F(World, PausingSavesThePoseClockAndFuelOnlyInTheWorld) {
    Open();
    TruckObj()->transform().SetPositionAndRotation({7, 2, 9}, Euler(0, 30, 0));
    // The fuel that gets saved is taken from the fill of the dashboard gauge, so setting the image
    // is enough to set the fuel.
    SceneObject::Find("UI/DashBoard/Fuel/Radial")->GetComponent<Image>()->fillAmount = 0.4f;
    init->sky->SetHour(18);
    rt.SendApplicationPause(true);
    EXPECT_EQ(Prefs::LastPosition(), Vector3(7, 2, 9));
    // Compares the angle between the rotations, not their components, because a quaternion and its
    // negative are the same rotation.
    EXPECT_NEAR(Angle(Prefs::LastRotation(), Euler(0, 30, 0)), 0, 1e-2);
    EXPECT_FLOAT_EQ(Prefs::Fuel(), 0.4f);
    // An exact match works because no frame runs between setting the hour and this check, so the
    // clock has not moved on.
    EXPECT_EQ(Prefs::Time(), init->sky->Ticks());

    // Anywhere else the same component saves nothing.
    rt.scenes().LoadSceneImmediate("Test");
    auto* cam = SceneObject::Create("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Init>();
    // A marker unlike the pose saved above, so that a save from this scene would show.
    Prefs::SetLastPosition({1, 1, 1});
    rt.SendApplicationPause(true);
    EXPECT_EQ(Prefs::LastPosition(), Vector3(1, 1, 1));
}

TEST_F(World, TheDriveIsSavedEveryThirtySecondsAndAtOnceOnReachingACityOrAChangeOfMoney) {
    const struct Case {
        const char* name;
        std::function<void()> event; // null: just keep driving
    } cases[] = {
        {"thirty seconds of play", nullptr},
        {"a city reached", [] { Prefs::SetCurrentCity("Berlin"); }},
        {"money paid out", [] { Prefs::SetMoney(Prefs::Money() + 1500.5f); }},
        {"money spent", [] { Prefs::SetMoney(Prefs::Money() - 20); }},
        {"a delivery", [] { Prefs::SetCompetedJobs(Prefs::CompetedJobs() + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero counts as no saved position, so the truck starts at the spawn. The city is cleared
        // because an earlier case leaves it at Berlin, and arriving there again would be no
        // change.
        Prefs::SetLastPosition({0, 0, 0});
        Prefs::SetCurrentCity("");
        Open();
        const Vector3 driven(30, 1, 60);
        TruckObj()->transform().SetPosition(driven);
        init->sky->SetHour(15);
        const auto afternoon = init->sky->Ticks();
        if (c.event) {
            // Two seconds of driving come first, so the event is a change against values already
            // seen, and thirty seconds are still far off.
            rt.Frames(120, 1.0 / 60);
            c.event();
            rt.Frames(66, 1.0 / 60); // within a second and a bit
        } else {
            // 1740 frames are 29 seconds, just short of the interval. The 66 frames after the
            // check add 1.1 seconds and carry the drive past thirty.
            rt.Frames(29 * 60, 1.0 / 60);
            EXPECT_NE(Prefs::LastPosition(), driven) << "saved early";
            rt.Frames(66, 1.0 / 60);
        }
        // The pose and the clock, as on pausing.
        EXPECT_EQ(Prefs::LastPosition(), driven);
        // Not an exact match, since the sky clock may run on between reading afternoon and the
        // save.
        EXPECT_GE(Prefs::Time(), afternoon);
    }
}

TEST_F(World, NoAutosaveWhileTimeStandsStillOrMoneyIsNotANumber) {
    // NaN differs even from itself, so a plain comparison with the last amount would see a change
    // at every check and save each time.
    Prefs::SetMoney(NAN);
    Open();
    rt.Frames(120, 1.0 / 60);
    const Vector3 driven(30, 1, 60);
    TruckObj()->transform().SetPosition(driven);
    // With the two seconds before, this makes about seven seconds of play: long enough for a
    // change of money to be noticed, too short for the timed save.
    rt.Frames(5 * 60, 1.0 / 60);
    EXPECT_NE(Prefs::LastPosition(), driven) << "money that is not a number is no change of money";
    Time::SetTimeScale(0); // the pause panel is open: nothing is played
    // Forty seconds of frames would be past the interval if it counted real time, but at time
    // scale zero no play time passes.
    rt.Frames(40 * 60, 1.0 / 60);
    EXPECT_NE(Prefs::LastPosition(), driven);
    // The time scale is static and would stay at zero for the tests that follow.
    Time::SetTimeScale(1);
}

// A job that cannot be played is no job for the drive, and stays in the save until the
// player takes another (the content may come back).
TEST_F(World, JobWithoutTrailerTemplateIsNoJobAndStaysInTheSave) {
    Prefs::Job::SetJobID(77);
    Prefs::Job::SetName("Spaceship");
    LogCapture log;
    Open();
    ASSERT_NE(TruckObj(), nullptr) << "the world still opens";
    EXPECT_EQ(Prefs::Job::JobID(), 77);
    EXPECT_EQ(Prefs::Job::Name(), "Spaceship");
    // With no template for the job there is nothing to spawn, so no object may carry the trailer
    // tag.
    EXPECT_EQ(platform::SceneObject::FindWithTag("Trailer"), nullptr);
    EXPECT_TRUE(log.Contains("Spaceship"));
}

TEST_F(World, UnknownTruckFallsBackWithoutOverwritingTheSave) {
    Prefs::SetCurrentTruck("Tractor9000");
    LogCapture log;
    Open();
    ASSERT_NE(TruckObj(), nullptr);
    // The fallback truck serves this drive only; the stored name must survive start-up.
    EXPECT_EQ(Prefs::CurrentTruck(), "Tractor9000");
    EXPECT_TRUE(log.Contains("Tractor9000"));
}

TEST_F(World, ManualGearLayoutAndResolution) {
    Prefs::SetGear("Manual");
    Prefs::SetController(1);
    Stores::Plain().SetInt("width", 1080);
    Stores::Plain().SetInt("height", 2340);
    Prefs::SetResolution(2);
    Open();
    auto* down = SceneObject::Find("UI/Controls/ManualGear/Down")->GetComponent<RectTransform>();
    EXPECT_NEAR(down->anchoredPosition.x, -119.1f, 1e-4);
    EXPECT_NEAR(down->anchoredPosition.y, 121.2f, 1e-4);
    EXPECT_EQ(down->sizeDelta, Vector2(148, 85));
    EXPECT_FALSE(SceneObject::Find("UI/Controls/Gear"));
    // The stored 1080 by 2340 is turned to 2340 by 1080, then divided by the resolution setting of
    // 2, giving 1170 by 540.
    EXPECT_EQ(Screen::width(), 1170) << "portrait numbers are rendered landscape";
    EXPECT_EQ(Screen::height(), 540);
}

TEST_F(World, StoredResolutionAndScreenSizeAreClampedWhereTheyBecomeTheRenderSize) {
    const struct Case {
        // The divisor applied to both sides of the screen. At 1e30 it is held to 8: 2340 / 8 is
        // 292.5, cut to 292, and 1080 / 8 is 135.
        float res;
        int width, height; // as stored
        int expectWidth, expectHeight;
    } cases[] = {
        {2, 1080, 2340, 1170, 540},
        {1e-30f, 1080, 2340, 2340, 1080},     // a divisor that overflowed the cast: native size
        {1e30f, 1080, 2340, 292, 135},        // at most an eighth of the native size
        {1.5f, -1920, 1080, 853, 480},        // a stored size that is no size: the window's
        {1.5f, 2147483647, 1080, 853, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.res);
        // The case before has changed the render size, and the cases with an unusable stored size
        // depend on the window's own.
        Screen::Reset();
        Stores::Plain().SetInt("width", c.width);
        Stores::Plain().SetInt("height", c.height);
        Prefs::SetResolution(c.res);
        Open();
        EXPECT_EQ(Screen::width(), c.expectWidth);
        EXPECT_EQ(Screen::height(), c.expectHeight);
        // Clamping applies only to the value in use, so even an absurd setting must read back
        // exactly as stored.
        EXPECT_EQ(Prefs::Resolution(), c.res) << "the stored setting is left as it was";
        EXPECT_EQ(Stores::Plain().GetInt("width"), c.width);
    }
}

TEST_F(World, FadeInRemovesTheOverlay) {
    Open();
    SceneObject* overlay = SceneObject::Find("UI/Transition");
    ASSERT_NE(overlay, nullptr);
    // After one second the fade is more than half done but not finished; the 200 frames after that
    // bring it to over four seconds.
    rt.Frames(60, 1.0 / 60);
    EXPECT_FALSE(init->isLoaded);
    EXPECT_LT(init->clor, 0.5f);
    rt.Frames(200, 1.0 / 60);
    EXPECT_TRUE(init->isLoaded);
    // Looked up again by path, because overlay points to an object that should be gone by now.
    EXPECT_EQ(SceneObject::Find("UI/Transition"), nullptr);
}

TEST_F(World, IntroHidesTheDashboardFliesTheCameraAndWarnsOnce) {
    Open();
    // Start-up has already run inside Open, so the intro is switched on and started by hand here.
    init->startAnimate = true;
    init->SetStartAnim();
    EXPECT_TRUE(SceneObject::Find("UI/StartEngine"));
    auto* rpm = SceneObject::Find("UI/DashBoard/RPM")->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(rpm->anchoredPosition.y, -350);
    // The rev counter is hidden by sliding it down, the fuel gauge by scaling it to nothing; both
    // have to be undone at the end of the intro.
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/Fuel")->transform().localScale(), Vector3(0));
    // The camera drifts towards its point beside the cab while waiting for the start.
    const Vector3 before = init->transform().position();
    rt.Frames(60, 1.0 / 60);
    EXPECT_LT(Distance(init->transform().position(), init->animateTo), Distance(before, init->animateTo));
    // The drift alone does not hand over the camera; that waits for the engine to be started.
    EXPECT_FALSE(init->isCamActivated);

    init->StartEngine();
    EXPECT_FALSE(SceneObject::Find("UI/StartEngine"));
    rt.Frames(70, 1.0 / 60); // the cab shakes for a second
    EXPECT_TRUE(init->isEngineStarted);
    // Ten more seconds cover the rest of the intro, so the checks below see its final state.
    rt.Frames(600, 1.0 / 60);
    EXPECT_TRUE(init->isCamActivated);
    EXPECT_FLOAT_EQ(rpm->anchoredPosition.y, 40) << "revealed back to where the scene put it";
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/Fuel")->transform().localScale(), Vector3(1));
    EXPECT_TRUE(SceneObject::Find("UI/Warn"));
    EXPECT_EQ(Stores::Plain().GetInt("IeWrn"), 1);
    // Ten metres behind the truck, level with it.
    EXPECT_NEAR(Distance(init->transform().position(), TruckObj()->transform().position()), 10.1f, 0.8f);
}

TEST_F(World, NightSwitchesTheSunOffAndKeepsSomeReflection) {
    Open();
    // The update is called directly after each change of hour, so no frame has to pass. Going from
    // night to noon also proves that the sun comes back on.
    init->sky->SetHour(2);
    init->_UpdateReflectionIntensity();
    EXPECT_FALSE(init->sky->DirectionalLight()->enabled());
    EXPECT_GE(RenderSettings::reflectionIntensity, 0.25f);
    init->sky->SetHour(12);
    init->_UpdateReflectionIntensity();
    EXPECT_TRUE(init->sky->DirectionalLight()->enabled());
    EXPECT_GT(RenderSettings::reflectionIntensity, 0.9f);
}

TEST_F(World, PostEffectsPickTheSkysColourRange) {
    Open();
    // The rows cover all four combinations of the two settings. Grading decides for HDR whether or
    // not bloom is on, and bloom alone gives LDR. The starting values differ from the result
    // wherever a change is expected.
    struct Case { bool grading, bloom; SkyColorRange before, after; } cases[] = {
        {false, true, SkyColorRange::Auto, SkyColorRange::LDR},
        {true, false, SkyColorRange::Auto, SkyColorRange::HDR},
        {true, true, SkyColorRange::LDR, SkyColorRange::HDR},
        {false, false, SkyColorRange::HDR, SkyColorRange::HDR}, // both off: left as it was
    };
    for (const auto& c : cases) {
        Prefs::SetColorGrading(c.grading);
        Prefs::SetBloom(c.bloom);
        // Set for each case because the call before has left its own result here.
        init->sky->colorRange = c.before;
        init->_setPostEffects();
        EXPECT_EQ(init->sky->colorRange, c.after) << c.grading << c.bloom;
    }
}
