// Collisions wear the truck and the cargo down: the amounts, the wreck, the cool-down, the
// cargo notice, the accident achievements and stored conditions that are none.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cockpit/DashboardButtons.h"
#include "condition/TruckDamage.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"

using namespace platform;
using game::DashboardButtons;
using game::Prefs;
using game::TruckDamage;

namespace {

// Records every achievement report and answers as told.
class RecordingServices : public GameServices {
public:
    // The answer is fixed for the life of the object; a test that needs the other answer installs
    // a second service.
    explicit RecordingServices(bool answer) : answer_(answer) {}
    bool IsSignedIn() const override { return true; }
    std::string LocalUserName() const override { return "Tester"; }
    void ReportScore(std::int64_t, std::string_view, Done done) override {
        // The callback is optional, so it is tested before the call.
        if (done) done(answer_);
    }
    void ReportProgress(std::string_view name, double, Done done) override {
        // The name is copied into a string of its own, since a view may not outlive the call. It
        // is recorded before the answer is given, so refused reports are listed too. The answer
        // comes before this method returns, which lets a test check the stored flags right after a
        // hit.
        reports->emplace_back(name);
        if (done) done(answer_);
    }
    double Progress(std::string_view) const override { return 0; }
    std::int64_t BestScore(std::string_view) const override { return 0; }
    // Shared because the service itself is handed over to GameServices. A test keeps a second
    // pointer to the list and can read it even after the service has been replaced.
    std::shared_ptr<std::vector<std::string>> reports = std::make_shared<std::vector<std::string>>();

private:
    bool answer_;
};

// The dashboard's damage gauge with its message and wreck sign, the job line, the truck
// and a trailer, each with its damage component.
class Damage : public ::testing::Test {
protected:
    // Builds the dashboard and the obstacles but neither truck nor trailer, and runs no frame.
    // Each test first stores the conditions it needs and then calls MakeTruck or MakeTrailer,
    // which run the first frame.
    void SetUp() override {
        Stores::OpenInMemory();
        auto* ui = SceneObject::Create("UI");
        auto* dash = SceneObject::Create("DashBoard", &ui->transform());
        buttons = dash->AddComponent<DashboardButtons>();
        auto* holder = SceneObject::Create("TruckDamage", &dash->transform());
        gauge = SceneObject::Create("Radial", &holder->transform())->AddComponent<Image>();
        message = SceneObject::Create("Message", &holder->transform());
        messageText = SceneObject::Create("Text", &SceneObject::Create("Image", &message->transform())->transform())
                          ->AddComponent<Text>();
        message->SetActive(false);
        wreck = SceneObject::Create("Wreck", &holder->transform());
        wreck->SetActive(false);
        auto* bottom = SceneObject::Create("BottomBg", &dash->transform());
        cargoNotice = SceneObject::Create("CargoDamage", &bottom->transform());
        cargoNotice->SetActive(false);
        jobLine = SceneObject::Create("CurrentJob", &bottom->transform());

        road = SceneObject::Create("Street");
        // The layer is what marks the road; the wall keeps the default one and so counts as an
        // obstacle.
        road->SetLayer(Layers::NameToLayer("Road"));
        wall = SceneObject::Create("Wall");
    }
    void TearDown() override {
        // Removes the recording service, so that nothing in a later test reports to it.
        GameServices::Set(nullptr);
        Stores::Close();
    }
    // The components start as the world's do: after the saved game is in place.
    void MakeTruck() {
        auto* o = SceneObject::Create("Renault");
        o->SetTag("Player");
        car = o->AddComponent<Drv_CarControllerV3>();
        // Set before the frame in which the damage component starts, so that a truck saved as a
        // wreck can be seen to have its engine stopped by that start.
        car->engineRunning = true;
        truck = o->AddComponent<TruckDamage>();
        rt.Frames(1);
    }
    void MakeTrailer() {
        auto* o = SceneObject::Create("Woods");
        trailer = o->AddComponent<TruckDamage>();
        // Has to be set before the frame below, or the component would start as a truck's and take
        // up the wrong condition.
        trailer->isTrailer = true;
        rt.Frames(1);
    }
    // Fills in only the object hit and the relative velocity. The speed becomes the length of that
    // vector, so the cases can give it as one number.
    static Collision With(SceneObject* other, float speed) {
        Collision c;
        c.gameObject = other;
        c.relativeVelocity = Vector3(0, 0, -speed);
        return c;
    }
    // Rounds to whole frames at sixty a second: 3.1 seconds are 186 frames, just past a pause of
    // three.
    void RunSeconds(double s) { rt.Frames(static_cast<int>(s * 60 + 0.5)); }

    Runtime rt;
    DashboardButtons* buttons = nullptr;
    Image* gauge = nullptr;
    SceneObject* message = nullptr;
    Text* messageText = nullptr;
    SceneObject* wreck = nullptr;
    SceneObject* cargoNotice = nullptr;
    SceneObject* jobLine = nullptr;
    SceneObject* road = nullptr;
    SceneObject* wall = nullptr;
    Drv_CarControllerV3* car = nullptr;
    TruckDamage* truck = nullptr;
    TruckDamage* trailer = nullptr;
};

TEST_F(Damage, TruckHitsLowerTheConditionAndAWreckStopsTheEngine) {
    struct Case {
        float before, speed, after;
        bool wrecked;
    };
    // A hit takes its speed divided by 800. From 0.08, a speed of 20 takes 0.025 and leaves 0.055,
    // which stands; a speed of 32 takes 0.04 and leaves 0.04, which becomes 0. The snap therefore
    // lies somewhere between those two remainders.
    const Case cases[] = {
        {1.0f, 40, 0.95f, false},  // 40 / 800
        {0.08f, 20, 0.055f, false}, // just above the snap
        {0.08f, 32, 0.0f, true},    // 0.04 snaps to a wreck
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " hit at " << c.speed);
        // A new truck for each case also brings a new component with no pause running. With the
        // old one, the second hit would fall within three seconds of the first and be ignored.
        if (truck) DestroyImmediate(&truck->gameObject());
        // The dashboard outlives the trucks, so the sign, the message and the flag left by the
        // case before are cleared by hand.
        wreck->SetActive(false);
        message->SetActive(false);
        buttons->isWreckOrFuelOut = false;
        // Stored before the truck is made, because the component takes its condition from the
        // saved game when it starts.
        Prefs::SetTruckDamage(c.before);
        MakeTruck();
        truck->OnCollisionEnter(With(wall, c.speed));
        EXPECT_NEAR(gauge->fillAmount, c.after, 1e-5f);
        EXPECT_NEAR(Prefs::TruckDamage(), c.after, 1e-5f);
        EXPECT_EQ(wreck->activeSelf(), c.wrecked);
        EXPECT_EQ(car->engineRunning, !c.wrecked);
        EXPECT_EQ(buttons->isWreckOrFuelOut, c.wrecked);
        EXPECT_EQ(truck->isRescueShowing, c.wrecked);
        // Below 0.3 the dashboard asks for a repair, unless the truck is a wreck already.
        EXPECT_EQ(message->activeSelf(), c.after < 0.3f && !c.wrecked);
        // Only the middle case gets here: 0.95 is too good for the message, and the wreck shows
        // its sign instead.
        if (message->activeSelf()) {
            EXPECT_EQ(messageText->text, "Engine needs to be repaired!");
        }
    }
}

TEST_F(Damage, OneCollisionInThreeSecondsCountsAndTheRoadOnlyStartsThePause) {
    MakeTruck();
    truck->OnCollisionEnter(With(wall, 40));
    // Were it counted, this hit would take 400 / 800, or 0.5, and leave 0.45; the gauge shows at
    // once whether the pause holds.
    truck->OnCollisionEnter(With(wall, 400)); // within the pause: nothing
    EXPECT_NEAR(gauge->fillAmount, 0.95f, 1e-5f);
    RunSeconds(3.1);
    truck->OnCollisionEnter(With(road, 400)); // the road: no damage, but the pause starts
    EXPECT_NEAR(gauge->fillAmount, 0.95f, 1e-5f);
    // A wall this time, so it is only the pause begun by the road that keeps the damage out.
    truck->OnCollisionEnter(With(wall, 400));
    EXPECT_NEAR(gauge->fillAmount, 0.95f, 1e-5f);
    RunSeconds(3.1);
    // After the second pause a hit counts again: 80 / 800 is 0.1, from 0.95 down to 0.85.
    truck->OnCollisionEnter(With(wall, 80));
    EXPECT_NEAR(gauge->fillAmount, 0.85f, 1e-5f);
}

TEST_F(Damage, TrailerHitsAboveThreeMetresASecondCostCargoAndShowTheNotice) {
    Prefs::SetTrailerDamage(1);
    MakeTrailer();
    // Exactly 3 is still harmless; the speed has to be above it. Calling Hit directly also passes
    // by the pause between collisions, which the row of hits further down relies on.
    trailer->Hit(3);
    EXPECT_FLOAT_EQ(Prefs::TrailerDamage(), 1.0f);
    EXPECT_FALSE(cargoNotice->activeSelf());
    trailer->Hit(30);
    // Cargo loses the speed divided by 1000, less than the truck's 800: 30 takes 0.03.
    EXPECT_NEAR(Prefs::TrailerDamage(), 0.97f, 1e-5f);
    EXPECT_TRUE(cargoNotice->activeSelf());
    // The notice takes the place of the job line, and the two change back together once it has run
    // out.
    EXPECT_FALSE(jobLine->activeSelf());
    RunSeconds(3.1);
    EXPECT_FALSE(cargoNotice->activeSelf());
    EXPECT_TRUE(jobLine->activeSelf());
    // No floor: many hits take it below 0 (the payout counts that as 0).
    for (int i = 0; i < 40; ++i) trailer->Hit(30);
    // Forty more hits of 0.03 take off 1.2, from 0.97 to about -0.23.
    EXPECT_LT(Prefs::TrailerDamage(), 0.0f);
    // The cargo never touches the truck's gauge or the accident counter.
    EXPECT_FLOAT_EQ(gauge->fillAmount, 1.0f);
    EXPECT_EQ(Stores::Plain().GetInt(TruckDamage::kAccidentCounter), 0);
}

TEST_F(Damage, TheTenthAccidentReportsCarelessUntilTheProviderConfirms) {
    auto failing = std::make_unique<RecordingServices>(false);
    // The list has to be taken before the service is moved away, since the moved pointer is empty
    // afterwards.
    auto reports = failing->reports;
    GameServices::Set(std::move(failing));
    MakeTruck();
    // At speed 1 a hit takes 1 / 800 of the condition, so all thirteen hits of this test cost
    // under 0.02 and the truck stays far from a wreck.
    for (int i = 0; i < 9; ++i) truck->Hit(1);
    EXPECT_TRUE(reports->empty());
    truck->Hit(1);
    truck->Hit(1);
    // The tenth and the eleventh accident both report: a refusal leaves the flag at 0, and the
    // next accident tries again.
    EXPECT_EQ(*reports, (std::vector<std::string>{"carelessdriver", "carelessdriver"}));
    EXPECT_EQ(Stores::Plain().GetInt(TruckDamage::kCarelessFlag), 0);

    auto confirming = std::make_unique<RecordingServices>(true);
    reports = confirming->reports;
    GameServices::Set(std::move(confirming));
    truck->Hit(1);
    truck->Hit(1);
    // The twelfth accident is confirmed and sets the flag, so the thirteenth reports nothing.
    EXPECT_EQ(*reports, (std::vector<std::string>{"carelessdriver"}));
    EXPECT_EQ(Stores::Plain().GetInt(TruckDamage::kCarelessFlag), 1);
    // The counter is saved with the truck's life.
    truck->OnApplicationPause(true);
    // Nine, two and two hits make 13: accidents are counted whether or not a report was made or
    // confirmed.
    EXPECT_EQ(Stores::Plain().GetInt(TruckDamage::kAccidentCounter), 13);
}

// Past 50 and 100 accidents each achievement not yet confirmed is reported in turn, and one
// confirmed is not reported again; the counting stops at the first threshold not reached.
TEST_F(Damage, EachAccidentAchievementIsReportedUntilConfirmed) {
    struct Case {
        int counted;             // accidents before the next one
        bool careless, reckless; // already confirmed
        std::vector<std::string> reported;
    };
    // The hit adds one before the thresholds of 10, 50 and 100 are tested, and reaching one is
    // enough: 49 becomes 50 and reports the second achievement, 99 becomes 100 and reports the
    // third. 48 becomes 49, short of 50, so with the first confirmed there is nothing to report.
    const Case cases[] = {{49, false, false, {"carelessdriver", "recklessdriver"}},
                          {49, true, false, {"recklessdriver"}},
                          {99, true, true, {"clumsydriver"}},
                          {99, true, false, {"recklessdriver", "clumsydriver"}},
                          {48, true, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        // The counter and all three flags are written before MakeTruck, so that the new component
        // starts from this case and not from what the previous one left.
        Stores::Plain().SetInt(TruckDamage::kAccidentCounter, c.counted);
        Stores::Plain().SetInt(TruckDamage::kCarelessFlag, c.careless);
        Stores::Plain().SetInt(TruckDamage::kRecklessFlag, c.reckless);
        Stores::Plain().SetInt(TruckDamage::kClumsyFlag, 0);
        auto confirming = std::make_unique<RecordingServices>(true);
        auto reports = confirming->reports;
        GameServices::Set(std::move(confirming));
        MakeTruck();
        truck->Hit(1);
        // Compares the order as well: the lower threshold is reported first.
        EXPECT_EQ(*reports, c.reported);
        for (const auto& name : c.reported) {
            const char* flag = name == "carelessdriver"   ? TruckDamage::kCarelessFlag
                               : name == "recklessdriver" ? TruckDamage::kRecklessFlag
                                                          : TruckDamage::kClumsyFlag;
            EXPECT_EQ(Stores::Plain().GetInt(flag), 1) << name;
        }
        reports->clear();
        truck->Hit(1);
        // The case with nothing to report is let off, because its second hit is the fiftieth
        // accident and does report the second achievement.
        EXPECT_TRUE(reports->empty() || c.reported.empty()) << "confirmed ones are not reported again";
        DestroyImmediate(&truck->gameObject());
    }
}

TEST_F(Damage, WithEveryAccidentAchievementDoneTheCounterStaysStill) {
    for (const char* f : {TruckDamage::kCarelessFlag, TruckDamage::kRecklessFlag, TruckDamage::kClumsyFlag})
        Stores::Plain().SetInt(f, 1);
    Stores::Plain().SetInt(TruckDamage::kAccidentCounter, 120);
    MakeTruck();
    for (int i = 0; i < 5; ++i) truck->Hit(1);
    // With nothing left to earn, the stored 120 is not taken up and the hits are not counted, so
    // the component's own count stays at 0.
    EXPECT_EQ(truck->accTimes, 0);
    truck->OnApplicationQuit();
    // Quitting must not write that 0 over the stored count.
    EXPECT_EQ(Stores::Plain().GetInt(TruckDamage::kAccidentCounter), 120);
}

TEST_F(Damage, StoredConditionsThatAreNoneStartIntact) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored, truckStarts, cargoStarts;
    };
    // NaN compares false with every number, so a plain test for below 0 or above 1 would let it
    // through; infinity and 2.5 are above the range. At -0.4 the two part: the truck starts
    // intact, while the cargo counts as 0.
    const Case cases[] = {
        {nan, 1, 1}, {2.5f, 1, 1}, {-0.4f, 1, 0}, {0.6f, 0.6f, 0.6f}, {std::numeric_limits<float>::infinity(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (truck) DestroyImmediate(&truck->gameObject());
        if (trailer) DestroyImmediate(&trailer->gameObject());
        Prefs::SetTruckDamage(c.stored);
        Prefs::SetTrailerDamage(c.stored);
        MakeTruck();
        MakeTrailer();
        EXPECT_FLOAT_EQ(gauge->fillAmount, c.truckStarts);
        // A cargo below 0 is the game's own (it counts as 0) and stays as saved.
        EXPECT_FLOAT_EQ(TruckDamage::SaneCargoCondition(Prefs::TrailerDamage()), c.cargoStarts);
        // NaN and infinity have to be replaced in the saved game itself, not just when read, or
        // later subtractions would keep them as they are.
        EXPECT_TRUE(std::isfinite(Prefs::TrailerDamage()));
    }
}

TEST_F(Damage, ATruckSavedAsAWreckStartsAsOne) {
    // No collision follows: the sign, the stopped engine and the flag must all come from the
    // component's start, given the saved 0.
    Prefs::SetTruckDamage(0);
    MakeTruck();
    EXPECT_TRUE(wreck->activeSelf());
    EXPECT_FALSE(car->engineRunning);
    EXPECT_TRUE(buttons->isWreckOrFuelOut);
}

} // namespace
