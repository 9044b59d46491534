// The truck controller's engine start and stop, gear changes, sounds, activation hook,
// inputs and fuel consumption.
#include "platform/vehicle/VehicleFixture.h"

#include <optional>

#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"

namespace vehicle_test {
namespace {

// Runs the truck controller in a simulated world and checks its fields, its sounds and its hooks.
// Tests set inputs or call the engine and gear methods, let simulated time pass with Steps or
// Seconds, and read the result. One-shot sounds appear as named children of the truck, so counting
// children shows how often a sound was started. Settings are shared through the fixture, and the
// camera and activation hooks are static members of the controller. Where a value must be in place
// before the component wakes, it is built first and attached afterwards.
class ControllerTest : public VehicleFixture {
protected:
    // A truck standing on the road with its engine off and long start and stop sounds.
    Drv_CarControllerV3* StoppedTruck() {
        Ground(400, 8);
        auto* cc = Truck();
        cc->engineRunning = false;
        cc->fuelInput = 0;
        // Three seconds outlasts the 2.1 s that the start tests run, so a source is still there to
        // be counted after the start is over.
        cc->engineStartClip = Clip("start", 3.0f);
        cc->engineStopClip = Clip("stop", 3.0f);
        Steps(2);
        return cc;
    }
    int Starts(Drv_CarControllerV3* cc) { return ChildCount(cc->transform(), "Engine Start AudioSource"); }
    int Stops(Drv_CarControllerV3* cc) { return ChildCount(cc->transform(), "Engine Stop AudioSource"); }
    // Looks up a child by name, so call it once the sound has been started; null when there is no
    // such child.
    static AudioSource* Sound(Drv_CarControllerV3* cc, const char* name) {
        Transform* t = cc->transform().Find(name);
        return t ? t->gameObject().GetComponent<AudioSource>() : nullptr;
    }
};

// The start has two marks: the engine runs about 1 s after the press, and engineStarting holds
// until about 2 s. Presses before the second mark do nothing.
TEST_F(ControllerTest, PressingStartTwiceWithinTwoSecondsStartsTheEngineOnce) {
    auto* cc = StoppedTruck();
    cc->KillOrStartEngine();
    EXPECT_TRUE(cc->engineStarting);
    EXPECT_FALSE(cc->engineRunning);
    EXPECT_EQ(Starts(cc), 1);

    Seconds(0.5f);
    cc->KillOrStartEngine(); // ignored: the start is under way
    EXPECT_EQ(Starts(cc), 1);
    EXPECT_FALSE(cc->engineRunning);

    Seconds(0.6f); // 1.1 s after the press
    EXPECT_TRUE(cc->engineRunning);
    EXPECT_EQ(cc->fuelInput, 1.0f);
    EXPECT_TRUE(cc->engineStarting);
    // Without the hold this press would count as a stop, because the engine already runs.
    cc->KillOrStartEngine(); // still ignored, also once running
    EXPECT_TRUE(cc->engineRunning);
    EXPECT_EQ(Stops(cc), 0);

    Seconds(1.0f); // 2.1 s
    EXPECT_FALSE(cc->engineStarting);
    EXPECT_EQ(Starts(cc), 1);
    // A stop is immediate.
    cc->KillOrStartEngine();
    // Unlike a start, a stop has no delay: the engine and its fuel are off before any step is run.
    EXPECT_FALSE(cc->engineRunning);
    EXPECT_EQ(cc->fuelInput, 0.0f);
    ASSERT_EQ(Stops(cc), 1);
    AudioSource* stop = Sound(cc, "Engine Stop AudioSource");
    EXPECT_EQ(stop->clip, cc->engineStopClip);
    EXPECT_TRUE(stop->isPlaying());
    EXPECT_EQ(stop->minDistance, 5.0f);
    EXPECT_EQ(stop->maxDistance, 10.0f);
    EXPECT_EQ(stop->volume, 1.0f);
    EXPECT_FALSE(stop->loop);
}

TEST_F(ControllerTest, RewardedStartIsSilentAndTheNextOrdinaryStartIsNot) {
    auto* cc = StoppedTruck();
    cc->KillOrStartEngine(true);
    EXPECT_TRUE(cc->engineStarting);
    EXPECT_EQ(Starts(cc), 0);
    // The flag is used up by the call itself, so it cannot silence a later start.
    EXPECT_FALSE(cc->isRewardedVideo);
    Seconds(2.1f);
    EXPECT_TRUE(cc->engineRunning);

    cc->KillOrStartEngine(); // stop
    // Follows the stop with no time between. The stop leaves engineStarting false, so this press
    // is accepted, and it is the first one to make a start sound.
    cc->KillOrStartEngine(); // an ordinary start
    EXPECT_EQ(Starts(cc), 1);
    EXPECT_EQ(Sound(cc, "Engine Start AudioSource")->clip, cc->engineStartClip);
}

TEST_F(ControllerTest, StartWithFalseOrWithoutArgumentBehavesTheSameAndIsQuieterInTheCab) {
    struct Case {
        // Empty stands for a call without the argument, which must act like an explicit false.
        std::optional<bool> rewarded;
        int cameraMode; // -1: no game hook
        float volume;
    };
    // Camera mode 0 is the cab and gives 0.2; mode 1, or no hook at all, gives full volume.
    for (const Case& c : {Case{std::nullopt, -1, 1.0f}, Case{false, -1, 1.0f}, Case{std::nullopt, 1, 1.0f},
                          Case{false, 0, 0.2f}, Case{std::nullopt, 0, 0.2f}}) {
        SCOPED_TRACE(testing::Message() << "rewarded " << (c.rewarded ? (*c.rewarded ? "true" : "false") : "absent")
                                        << ", camera mode " << c.cameraMode);
        const int mode = c.cameraMode;
        // An empty function stands for a game that set no hook. The lambda copies the mode, so it
        // does not depend on the loop's case object.
        Drv_CarControllerV3::cameraModeProvider = mode < 0 ? std::function<int()>() : [mode] { return mode; };
        auto* cc = StoppedTruck();
        cc->KillOrStartEngine(c.rewarded);
        ASSERT_EQ(Starts(cc), 1);
        AudioSource* s = Sound(cc, "Engine Start AudioSource");
        EXPECT_EQ(s->volume, c.volume);
        EXPECT_EQ(s->minDistance, 5.0f);
        EXPECT_EQ(s->maxDistance, 10.0f);
        // 0.9 s and then 1.1 s after the press bracket the one second delay.
        Seconds(0.9f);
        EXPECT_FALSE(cc->engineRunning);
        Seconds(0.2f);
        EXPECT_TRUE(cc->engineRunning);
        // The next round builds a truck and ground of its own, so these must be gone at once
        // rather than at the end of a frame.
        DestroyImmediate(&cc->gameObject());
        DestroyImmediate(SceneObject::Find("Ground"));
    }
}

TEST_F(ControllerTest, OneShotSoundsRemoveThemselvesWhenFinished) {
    auto* cc = StoppedTruck();
    cc->engineStartClip = Clip("start", 0.3f);
    cc->KillOrStartEngine();
    EXPECT_EQ(Starts(cc), 1);
    // 0.2 s is inside the 0.3 s clip and the source is still there; at 0.5 s it has finished and
    // been removed.
    Seconds(0.2f);
    EXPECT_EQ(Starts(cc), 1);
    Seconds(0.3f);
    EXPECT_EQ(Starts(cc), 0);
    // Without a clip the source comes and goes at once.
    cc->engineStopClip = nullptr;
    // Brings the time since the press to 2.5 s, past the hold of about 2 s, so the next press is
    // taken as a stop.
    Seconds(2.0f);
    cc->KillOrStartEngine();
    EXPECT_EQ(Stops(cc), 1);
    Steps(2);
    EXPECT_EQ(Stops(cc), 0);
}

TEST_F(ControllerTest, GearChangeToReverseFromFirstEndsInGearZeroBackwards) {
    auto* cc = StoppedTruck();
    // Keeps the automatic box from shifting on its own while the test sets the gears.
    cc->automaticGear = false;
    cc->gearShiftingDelay = 0.4f;
    ASSERT_EQ(cc->currentGear, 0);
    ASSERT_EQ(cc->direction, 1);
    // As the dashboard does it: stop a change in progress by name, start the new one by name.
    cc->StopRoutine("ChangingGear");
    // -1 asks for reverse. The routine runs up to its first wait inside this call, so changingGear
    // is already true on the next line.
    cc->StartRoutine("ChangingGear", cc->ChangingGear(-1));
    EXPECT_TRUE(cc->changingGear);
    // The direction keeps its old value until the 0.4 s delay is over: unchanged at 0.3 s,
    // reversed at 0.5 s.
    Seconds(0.3f);
    EXPECT_EQ(cc->direction, 1);
    Seconds(0.2f);
    EXPECT_FALSE(cc->changingGear);
    // Reverse has no index of its own; it is gear 0 with direction -1.
    EXPECT_EQ(cc->currentGear, 0);
    EXPECT_EQ(cc->direction, -1);

    // A change started while another is under way replaces it.
    cc->ChangeGear(4);
    Seconds(0.2f);
    // Gear 0 asked for by number is the first forward gear, so the direction also goes back from
    // -1 to 1. The change to gear 4 was 0.2 s into its delay and must leave no trace.
    cc->ChangeGear(0);
    Seconds(0.5f);
    EXPECT_EQ(cc->currentGear, 0);
    EXPECT_EQ(cc->direction, 1);
    EXPECT_FALSE(cc->changingGear);
}

TEST_F(ControllerTest, GearShiftSoundComesFromTheSettingsAndIsQuietInTheCab) {
    auto* cc = StoppedTruck();
    cc->automaticGear = false;
    settings->gearShiftingClips = {Clip("shift1", 1.0f), Clip("shift2", 1.0f)};
    settings->maxGearShiftingSoundVolume = 0.35f;
    for (bool interior : {false, true}) {
        cc->isInterior = interior;
        cc->ChangeGear(1);
        Transform* t = cc->transform().Find("Gear Shifting AudioSource");
        ASSERT_NE(t, nullptr);
        auto* s = t->gameObject().GetComponent<AudioSource>();
        EXPECT_EQ(s->volume, interior ? 0.1f : 0.35f);
        EXPECT_EQ(s->minDistance, 4.0f);
        EXPECT_EQ(s->maxDistance, 10.0f);
        // Either clip may be picked, so the test accepts both.
        EXPECT_TRUE(s->clip == settings->gearShiftingClips[0] || s->clip == settings->gearShiftingClips[1]);
        // Long enough for the one second clip to end, so the next round finds its own source and
        // not this one.
        Seconds(1.5f);
        EXPECT_EQ(ChildCount(cc->transform(), "Gear Shifting AudioSource"), 0);
    }
    // Without clips a change is silent.
    settings->gearShiftingClips.clear();
    cc->ChangeGear(2);
    EXPECT_EQ(ChildCount(cc->transform(), "Gear Shifting AudioSource"), 0);
}

TEST_F(ControllerTest, AutomaticBoxLeavesReverseAndGearsAloneInSemiAutomaticAndManual) {
    // Pedals pick the direction only in the plain automatic box.
    for (bool semi : {true, false}) {
        auto* cc = Truck({}, {0, 0.05f, 0}, semi ? "Semi" : "Manual");
        cc->semiAutomaticGear = semi;
        // The semi-automatic case sets both flags, so the automatic flag alone does not tell the
        // plain automatic box apart.
        cc->automaticGear = semi; // semi-automatic shifts itself; manual does not
        // Two seconds of brake with no gas must neither turn the direction round nor start a gear
        // change in either box.
        cc->brakeInput = 1;
        Seconds(2);
        EXPECT_EQ(cc->direction, 1);
        EXPECT_FALSE(cc->changingGear);
        DestroyImmediate(&cc->gameObject());
    }
}

TEST_F(ControllerTest, BecomingActiveRegistersPlayerVehiclesOnly) {
    std::vector<std::pair<Drv_CarControllerV3*, bool>> seen; // controller, changingGear at the call
    // Stores the flag as it was during the call, which shows whether the controller had cleared it
    // before the hook ran.
    Drv_CarControllerV3::onPlayerVehicleActivated = [&](Drv_CarControllerV3& c) { seen.push_back({&c, c.changingGear}); };
    auto* player = Truck();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, player);

    // Switched off in the middle of a gear change and on again: the change is forgotten first.
    player->automaticGear = false;
    player->ChangeGear(3);
    player->gameObject().SetActive(false);
    // Switching the object off cuts the change short and leaves the flag set; becoming active
    // again is what clears it.
    EXPECT_TRUE(player->changingGear);
    player->gameObject().SetActive(true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].second);

    auto t = std::make_unique<Drv_CarControllerV3>();
    // Must be set before the component is attached, because activation decides there whether to
    // call the hook. Adding the component first would register it as a player's vehicle.
    t->AIController = true;
    auto* traffic = SceneObject::Create("Traffic");
    traffic->AddComponent<Rigidbody>();
    traffic->AttachComponent(std::move(t), HooksOf<Drv_CarControllerV3>());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ControllerTest, WithoutControlThePedalsAreReleasedAndTheHandbrakeHolds) {
    Ground(400, 8);
    auto* cc = Truck();
    Seconds(1);
    cc->canControl = false;
    const Vector3 p = cc->transform().position();
    for (int i = 0; i < 150; ++i) {
        // Written anew before each step, to show that the controller releases the pedal every time
        // and not just once when control is taken away.
        cc->gasInput = 1;
        Steps(1);
        EXPECT_EQ(cc->gasInput, 0.0f);
        EXPECT_EQ(cc->brakeInput, 0.0f);
        EXPECT_EQ(cc->handbrakeInput, 1.0f);
    }
    EXPECT_LT(Distance(p, cc->transform().position()), 0.1f);
    // Given back, the truck drives off.
    cc->canControl = true;
    // The controller left the handbrake at 1 while control was away, so it is let go by hand
    // before driving off.
    cc->handbrakeInput = 0;
    cc->gasInput = 1;
    Seconds(3);
    EXPECT_GT(cc->speed, 5.0f);
}

TEST_F(ControllerTest, KeyboardDrivesOnlyWhenTheSettingsSayKeyboard) {
    auto* input = rt.AddSystem(std::make_unique<InputSystem>());
    Ground(400, 8);
    auto* cc = Truck();
    // 0 reads the keyboard; 1, used further down, leaves the inputs to whoever writes them.
    settings->controllerType = 0;
    input->InjectKey("w", true);
    input->InjectKey("d", true);
    input->InjectKey("space", true);
    // The checks allow anything past 0.9 because pedals and steering are given a second to build
    // up, while the handbrake is compared with exactly 1.
    Seconds(1);
    EXPECT_GT(cc->gasInput, 0.9f);
    EXPECT_EQ(cc->brakeInput, 0.0f);
    EXPECT_GT(cc->steerInput, 0.9f);
    EXPECT_EQ(cc->handbrakeInput, 1.0f);
    input->InjectKey("w", false);
    input->InjectKey("d", false);
    input->InjectKey("space", false);
    // The arrow keys work beside the letters: down brakes and left steers to the negative side.
    input->InjectKey("down", true);
    input->InjectKey("left", true);
    Seconds(1);
    EXPECT_EQ(cc->gasInput, 0.0f);
    EXPECT_GT(cc->brakeInput, 0.9f);
    EXPECT_LT(cc->steerInput, -0.9f);
    EXPECT_EQ(cc->handbrakeInput, 0.0f);

    // Touch controls: whatever the game writes stays.
    settings->controllerType = 1;
    cc->gasInput = 0.4f;
    // The down key is still held here, so a brake that stays at 0 shows that the keyboard is no
    // longer read.
    cc->brakeInput = 0;
    Steps(3);
    EXPECT_EQ(cc->gasInput, 0.4f);
    EXPECT_EQ(cc->brakeInput, 0.0f);
}

TEST_F(ControllerTest, ConsumptionIsNothingAtAStandstillAndFollowsSpeedRevsAndThrottle) {
    // A body gliding without wheels: the speed is whatever the test gives it.
    auto* o = SceneObject::Create("Glider");
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(9000);
    // Gravity, drag and air resistance are off, so the speed set in the loop stays put while the
    // steps run.
    rb->SetUseGravity(false);
    rb->SetDrag(0);
    o->AddComponent<BoxCollider>();
    auto* cc = o->AddComponent<Drv_CarControllerV3>();
    cc->airDragArea = 0;
    cc->engineRunning = true;
    cc->fuelInput = 1;
    cc->AIController = true;
    cc->gasInput = 1;
    for (float kmh : {0.0f, 30.0f, 100.0f}) {
        SCOPED_TRACE(kmh);
        rb->SetVelocity({0, 0, kmh / 3.6f});
        Steps(20);
        ASSERT_GT(cc->engineRPM, cc->minEngineRPM);
        // The formula uses at least 50 km/h, so 0 and 30 give the same speed factor, (50 / 130)
        // squared or about 0.148; at 100 it is about 0.592.
        const float v2 = std::max(kmh, 50.0f);
        // Uses the revs read after the steps, as they are not fixed by the test. The factor 1.0f
        // stands for the full throttle set above.
        const float instant = (v2 / 130) * (v2 / 130) * cc->engineRPM * 1.0f * 4.3f / (2769 * 1897);
        EXPECT_NEAR(cc->istantConsumption, instant, instant * 1e-3f);
        // The instant figure is above zero even at a standstill, because of the 50 km/h floor. The
        // division by speed is therefore made above 1 km/h only, and the result is 0 below that.
        EXPECT_NEAR(cc->currentConsumption, kmh > 1 ? instant / kmh : 0.0f, 1e-9f);
    }
    cc->gasInput = 0;
    // One step is enough: the throttle is a factor, so the figure drops to zero at once although
    // the body still moves at 100 km/h.
    Steps(1);
    EXPECT_EQ(cc->istantConsumption, 0.0f);
}

TEST_F(ControllerTest, RunningEngineSoundPicksItsClipByRevBandAndIsQuieterInTheCab) {
    // Bands of a tenth of the rev range: two per clip, the lowest three on the first one.
    struct Band {
        float share;
        size_t clips;
        int index;
    };
    // With five clips, 0.4 and 0.59 share index 1 and 0.6 moves on to 2. The index is held to the
    // last clip: full revs give 4 of five clips but 2 of three, and a single clip is always 0.
    for (const Band& b : {Band{0.05f, 5, 0}, Band{0.29f, 5, 0}, Band{0.3f, 5, 0}, Band{0.4f, 5, 1}, Band{0.59f, 5, 1},
                          Band{0.6f, 5, 2}, Band{0.99f, 5, 3}, Band{1.0f, 5, 4}, Band{1.0f, 3, 2}, Band{0.5f, 1, 0}})
        EXPECT_EQ(Drv_CarControllerV3::EngineClipIndex(b.share, b.clips), b.index) << b.share << " of " << b.clips;

    // Not attached to any object: the volume is worked out from the fields set here alone.
    Drv_CarControllerV3 cc;
    cc.maxEngineRPM = 2000;
    cc.engineRPM = 1000;
    cc.gasInput = 1;
    // At half revs and full throttle this is 0.35 + 0.245 = 0.595; in the cab it is 0.15 + 0.045 =
    // 0.195.
    EXPECT_FLOAT_EQ(cc.EngineSoundVolume(), 0.7f * 0.5f + 0.5f * 0.49f);
    cc.isInterior = true;
    EXPECT_FLOAT_EQ(cc.EngineSoundVolume(), 0.3f * 0.5f + 0.5f * 0.09f);
    cc.gasInput = 0;
    // The first term goes with the throttle, so 0.045 is left with the pedal up.
    EXPECT_FLOAT_EQ(cc.EngineSoundVolume(), 0.5f * 0.09f);
}

TEST_F(ControllerTest, CrashSoundIsQuietInTheCab) {
    settings->crashClips = {Clip("crash", 1.0f)};
    settings->maxCrashSoundVolume = 0.8f;
    for (bool interior : {false, true}) {
        Ground(400, 8);
        auto* cc = Truck();
        cc->isInterior = interior;
        Seconds(0.5f);
        // A crate dropped onto the cab.
        auto* crate = SceneObject::Create("Crate");
        crate->transform().SetPosition(cc->transform().position() + Vector3(0, 5, 0));
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>()->SetMass(200);
        AudioSource* s = nullptr;
        // Waits up to 100 steps, or 2 s, for the crate to land, and stops as soon as the source
        // appears so that it is read before it removes itself.
        for (int i = 0; i < 100 && !s; ++i) {
            Steps(1);
            if (Transform* t = cc->transform().Find("Crash Sound AudioSource")) s = t->gameObject().GetComponent<AudioSource>();
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->volume, interior ? 0.1f : 0.8f);
        // The settings object stays because the next round reads its crash clip and volume again.
        for (auto* r : rt.activeScene().Roots())
            if (r != &settings->gameObject()) DestroyImmediate(r);
    }
}

TEST_F(ControllerTest, WheelWithoutRadiusIsReportedAndLeftOut) {
    Ground(400, 8);
    LogCapture log;
    auto* t = SceneObject::Create("Broken");
    t->AddComponent<Rigidbody>()->SetMass(1000);
    t->AddComponent<BoxCollider>()->size = {2, 0.5f, 4};
    auto* o = SceneObject::Create("FL", &t->transform());
    auto w = std::make_unique<WheelCollider>();
    // Zero is set before attaching, so the wheel meets it when it wakes, as it would with a bad
    // value from content.
    w->radius = 0;
    auto* wheel = static_cast<WheelCollider*>(o->AttachComponent(std::move(w), HooksOf<WheelCollider>()));
    Seconds(0.5f);
    EXPECT_TRUE(log.Contains("Broken/FL"));
    EXPECT_TRUE(log.Contains("radius"));
    // Exactly one message, although the wheel goes through 25 steps in this time.
    EXPECT_EQ(log.Count("Broken/FL"), 1);
    EXPECT_FALSE(wheel->isValid());
    EXPECT_FALSE(wheel->isGrounded());
    // A bad wheel must not spread invalid numbers into the body it hangs on.
    EXPECT_TRUE(IsFinite(t->transform().position()));
}

TEST_F(ControllerTest, MismatchedGearboxIsReportedAndTheRatiosWin) {
    LogCapture log;
    auto cc = std::make_unique<Drv_CarControllerV3>();
    // Twelve gears against four ratios: the list of ratios wins and the count becomes 4. The
    // negative rev limit is replaced by 2300, and both corrections name their field in the log.
    cc->totalGears = 12;
    cc->gearRatios = {6, 3, 1.5f, 1};
    cc->maxEngineRPM = -5;
    // Kept because the smart pointer is empty once it has been moved into the object.
    auto* raw = cc.get();
    SceneObject::Create("Odd")->AttachComponent(std::move(cc), HooksOf<Drv_CarControllerV3>());
    EXPECT_EQ(raw->totalGears, 4);
    EXPECT_EQ(raw->maxEngineRPM, 2300.0f);
    EXPECT_TRUE(log.Contains("Odd"));
    EXPECT_TRUE(log.Contains("gearRatios"));
    EXPECT_TRUE(log.Contains("maxEngineRPM"));
    // Without ratios the box is a series from the first gear down to the top gear.
    auto plain = std::make_unique<Drv_CarControllerV3>();
    plain->totalGears = 12;
    auto* p = plain.get();
    SceneObject::Create("Plain")->AttachComponent(std::move(plain), HooksOf<Drv_CarControllerV3>());
    ASSERT_EQ(p->gearRatios.size(), 12u);
    EXPECT_FLOAT_EQ(p->GearRatio(0), p->firstGearRatio);
    EXPECT_FLOAT_EQ(p->GearRatio(11), p->topGearRatio);
    // A gear past the end gets the last ratio instead of reading outside the list.
    EXPECT_FLOAT_EQ(p->GearRatio(99), p->topGearRatio);
    for (int g = 1; g < 12; ++g) EXPECT_LT(p->GearRatio(g), p->GearRatio(g - 1));
}

// The template as content writes it: wheels and models by path, friction by its shorthand.
TEST_F(ControllerTest, TruckTemplateFromContentDrivesOff) {
    Ground(400, 8);
    // The mount sits at 0.67; half of the 0.3 suspension travel below it is 0.52, the wheel's
    // radius, so the truck starts close to its resting height. The sideways value is passed
    // through the short key instead of a full friction block.
    auto wheel = [](const char* name, float x, float z, float sideways) {
        return Json{{"name", name},
                    {"position", {x, 0.67, z}},
                    {"components",
                     {{{"type", "WheelCollider"}, {"radius", 0.52}, {"mass", 90}, {"suspensionDistance", 0.3},
                       {"suspensionSpring", 150000}, {"suspensionDamper", 12000}, {"targetPosition", 0.5},
                       {"forwardFriction", {{"extremumSlip", 0.4}, {"extremumValue", 1}, {"asymptoteSlip", 0.8},
                                            {"asymptoteValue", 0.5}, {"stiffness", 1}}},
                       {"sidewaysStiffness", sideways}}}}};
    };
    auto model = [](const char* name) { return Json{{"name", name}}; };
    // Paths start with the root's own name and lead down through the children, so renaming the
    // root or a group means changing every path that runs through it.
    Json doc = {
        {"name", "Renault"},
        {"components",
         {{{"type", "Rigidbody"}, {"mass", 8000}, {"drag", 0.02}, {"angularDrag", 0.3}},
          {{"type", "BoxCollider"}, {"center", {0, 1.3, 0.3}}, {"size", {2.4, 1.0, 6.5}}},
          {{"type", "Drv_CarControllerV3"},
           {"engineTorque", 2200},
           {"maxEngineRPM", 2300},
           {"minEngineRPM", 650},
           {"totalGears", 12},
           {"finalRatio", 3.2},
           {"maxspeed", 125},
           {"brakeTorque", 9000},
           {"steerAngle", 38},
           {"automaticGear", true},
           {"runEngineAtAwake", true},
           {"COM", "Renault/COM"},
           {"frontWheelColliders", {"Renault/Wheel Colliders/FL", "Renault/Wheel Colliders/FR"}},
           {"rearWheelColliders", {"Renault/Wheel Colliders/RL", "Renault/Wheel Colliders/RR"}},
           {"frontWheelModels", {"Renault/Wheel Models/FL", "Renault/Wheel Models/FR"}},
           {"rearWheelModels", {"Renault/Wheel Models/RL", "Renault/Wheel Models/RR"}}}}},
        {"children",
         {{{"name", "COM"}, {"position", {0, 0.85, 0.35}}},
          {{"name", "Wheel Colliders"},
           {"children",
            {wheel("FL", -1.02f, 1.9f, 1.2f), wheel("FR", 1.02f, 1.9f, 1.2f), wheel("RL", -0.9f, -1.9f, 1.0f),
             wheel("RR", 0.9f, -1.9f, 1.0f)}}},
          {{"name", "Wheel Models"}, {"children", {model("FL"), model("FR"), model("RL"), model("RR")}}}}}};
    auto tmpl = Content::BuildTemplate(doc, "test truck");
    // The truck under test is a copy of the template, so the wheel and model references checked
    // below must have been resolved in the copy.
    SceneObject* truck = Instantiate(*tmpl);
    truck->transform().SetPosition({0, 0.05f, 0});
    auto* cc = truck->GetComponent<Drv_CarControllerV3>();
    ASSERT_NE(cc, nullptr);
    ASSERT_EQ(cc->AllWheels().size(), 4u);
    // 1.2 comes from the short key, which shows that it reached the friction's stiffness field.
    EXPECT_EQ(cc->frontWheelColliders[0]->sidewaysFriction.stiffness, 1.2f);
    EXPECT_EQ(cc->frontWheelColliders[0]->carController.get(), cc);
    EXPECT_EQ(cc->totalGears, 12);
    Seconds(1);
    cc->gasInput = 1;
    Seconds(5);
    EXPECT_GT(cc->speed, 20.0f);
    // Reached by the automatic box alone, as the test never asks for a gear.
    EXPECT_GT(cc->currentGear, 0);
    // The wheel models ride with the wheels.
    Vector3 p;
    Quaternion q;
    cc->frontWheelColliders[0]->GetWorldPose(p, q);
    // The models have no position in the document, so the match shows that the controller moves
    // them to the wheel's pose.
    EXPECT_LT(Distance(truck->transform().Find("Wheel Models/FL")->position(), p), 1e-3f);
    // On flat ground at height 0 the hub stands one radius up, 0.52.
    EXPECT_NEAR(p.y, 0.52f, 0.05f);
}

} // namespace
} // namespace vehicle_test
