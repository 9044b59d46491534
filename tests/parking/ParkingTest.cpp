// The parking-level mode's rules on small hand-made scenes: the countdown, the bus and the
// car and monster levels' crash and finish rules, the level selection's unlocks, and levels
// that cannot be played.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "parking/DroneCollision.h"
#include "parking/GameTimer.h"
#include "parking/LevelSetup.h"
#include "parking/LoadSceneButton.h"
#include "parking/Loading.h"
#include "parking/LoadingScreen.h"
#include "parking/ParkingCollision.h"
#include "parking/ParkingScenes.h"
#include "parking/PlayerPref.h"
#include "parking/mainmenu.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"

using namespace platform;
using namespace game;

namespace {
// Drives the parking rules by hand: scenes are built from a few objects, a collision is a direct
// call of Touch, and the outcome is read back from the panels, the PlayerPref statics, the stored
// integers and the time scale. Time moves only through rt.Frame in steps of kFrame, and tests run
// a frame after adding components so that these have started before they are used. Stores,
// content, Time and PlayerPref are shared by the whole process, so both fixtures close or reset
// them. The second fixture plays the same rules through the game's own scenes, from menu to level
// and back.
constexpr double kFrame = 1.0 / 60;

// The default of -1 keeps a key that was never written apart from one that holds 0, so a check for
// -1 proves that nothing was stored.
int Plain(const char* key) { return Stores::Plain().GetInt(key, -1); }

// The runtime is a member, so it exists before SetUp and outlives TearDown, where the content
// opened on it is closed. ui_ is only set by MakePanels; Shown and MakeTimer dereference it and
// need that call first.
class Parking : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
        // Build index 2 (where the bus levels are played), and without a "UI" of its own.
        rt.scenes().LoadSceneImmediate("Second");
        PlayerPref::Reset();
        // Taken and dropped, so that a notice still pending from an earlier test cannot be read as
        // this test's.
        parking::TakeMenuNotice();
    }
    // Many tests end with the time scale at 0 and with level numbers set; without these resets the
    // next test would start in a stopped world at the wrong level.
    void TearDown() override {
        Content::Close();
        Stores::Close();
        Time::Reset();
        PlayerPref::Reset();
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 1.4 s is 84 frames, and a
    // quotient of 83.9999 would otherwise lose one.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) rt.Frame(kFrame);
    }
    // The four panels of a level under "UI", the game-play one shown.
    void MakePanels() {
        // The bus and the car are handed no panel pointers, so they have to find the panels by
        // these names. Calling this twice leaves two objects named "UI" unless the old one is
        // destroyed first.
        SceneObject* ui = ui_ = SceneObject::Create("UI");
        for (const char* n : {"Pause", "GameOver", "LevelClear", "GamePlay"}) {
            SceneObject* p = SceneObject::Create(n, &ui->transform());
            p->SetActive(std::string(n) == "GamePlay");
        }
    }
    // Reads the panel's own flag, not that of its parents. A panel that does not exist counts as
    // hidden, so a negative check alone does not prove that the panel is there.
    bool Shown(const char* panel) {
        Transform* t = ui_->transform().Find(panel);
        return t && t->gameObject().activeSelf();
    }
    // Only the tag matters to the rules. The object needs no collider, as the tests pass it to
    // Touch themselves.
    SceneObject* Obstacle(const std::string& tag) {
        SceneObject* o = SceneObject::Create("Obstacle " + tag);
        o->SetTag(tag);
        return o;
    }
    // The timer sits under "GamePlay", so hiding that panel deactivates the timer as well, which
    // the pause check relies on. The fields are filled in before the first frame, when the
    // countdown starts from startTime.
    GameTimer* MakeTimer(float start) {
        SceneObject* o = SceneObject::Create("Timer", ui_->transform().Find("GamePlay"));
        auto* timer = o->AddComponent<GameTimer>();
        timer->startTime = start;
        timer->display = o->AddComponent<Text>();
        auto panel = [this](const char* name) { return &ui_->transform().Find(name)->gameObject(); };
        timer->gameoverpanel = panel("GameOver");
        timer->gameplaypanel = panel("GamePlay");
        timer->lvlclearpanel = panel("LevelClear");
        timer->pausepanel = panel("Pause");
        return timer;
    }
    Runtime rt;
    SceneObject* ui_ = nullptr;
};
} // namespace

// ---- the countdown

TEST_F(Parking, TheCountdownShowsMinutesSecondsAndHundredths) {
    // The fractions are exact in binary, so no case hangs on rounding: 75.5 s is one minute and
    // 15.5 s, hence 01:15.50.
    const std::vector<std::pair<float, const char*>> cases = {
        {60, "01:00.00"}, {75.5f, "01:15.50"}, {0, "00:00.00"}, {9.25f, "00:09.25"}, {600, "10:00.00"}};
    for (auto [seconds, shown] : cases) EXPECT_EQ(GameTimer::Format(seconds), shown) << seconds;

    MakePanels();
    GameTimer* timer = MakeTimer(60);
    rt.Frame(kFrame);
    EXPECT_EQ(timer->display->text, "01:00.00") << "the first step shows the start time";
}

// One timer goes through all the steps in turn, so each expected value builds on the one before
// it; a step moved or removed shifts the numbers below.
TEST_F(Parking, BonusTimePausesAndResetsCountWhatTheyShould) {
    MakePanels();
    GameTimer* timer = MakeTimer(30);
    rt.Frame(kFrame);
    Run(25);
    timer->AddBonusTime(10);
    // 30 - 25 + 10 = 15. The tolerance of 0.15 is nine frames, room for the frame in which the
    // countdown starts and for its steps.
    EXPECT_NEAR(timer->countdown, 15, 0.15);

    // Two seconds with the countdown stopped are not counted.
    timer->SetRunning(false);
    const float held = timer->countdown;
    Run(2);
    timer->SetRunning(true);
    // Much tighter than the other tolerances: a single counted frame would take off 0.0167 and
    // fail.
    EXPECT_NEAR(timer->countdown, held, 1e-4);
    Run(1);
    EXPECT_NEAR(timer->countdown, held - 1, 0.15);

    // A reset while running starts no second routine: one second later one second is gone.
    timer->Reset();
    Run(1);
    // Back to 30, less one second. Two routines counting together would have reached 28.
    EXPECT_NEAR(timer->countdown, 29, 0.15);
    // The total starts again with the reset too; the 26 seconds counted before it are gone.
    EXPECT_NEAR(timer->TotalTime(), 1, 0.15);

    // The panel hidden and shown again (the pause panel) goes on counting.
    SceneObject& gameplay = ui_->transform().Find("GamePlay")->gameObject();
    // This deactivates the timer's own object. A countdown that died with it would stay at 29
    // instead of reaching 28 a second later.
    gameplay.SetActive(false);
    gameplay.SetActive(true);
    Run(1);
    EXPECT_NEAR(timer->countdown, 28, 0.15);
}

TEST_F(Parking, ReachingZeroFailsTheLevelOnceAndStopsTheWorld) {
    MakePanels();
    GameTimer* timer = MakeTimer(2);
    int ranOut = 0;
    timer->runOut.AddListener([&] { ++ranOut; });
    rt.Frame(kFrame);
    // A second longer than the level lasts, so frames also pass after zero has been reached.
    Run(3);
    EXPECT_EQ(ranOut, 1);
    EXPECT_FALSE(timer->running());
    // Exactly 0: the last step may overshoot, and the countdown must not be left slightly
    // negative.
    EXPECT_EQ(timer->countdown, 0);
    EXPECT_EQ(timer->display->text, "00:00.00");
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Shown("GameOver"));
    EXPECT_FALSE(Shown("GamePlay") || Shown("Pause") || Shown("LevelClear"));
    // Finishing stopped the clock, so time has to run again before a second run-out could show
    // itself at all.
    Time::SetTimeScale(1);
    Run(1);
    EXPECT_EQ(ranOut, 1) << "raised once";
}

// ---- the bus levels

TEST_F(Parking, EveryObstacleTagCrashesTheBusOnceAndTheBayNoLonger) {
    for (const char* tag : {"crash", "baricade", "fence", "pole", "wall", "block", "pipe"}) {
        SCOPED_TRACE(tag);
        // Cleared for each tag, or the mark left by the previous round would satisfy the check
        // without a crash.
        Stores::Plain().SetInt("crashed", 0);
        Time::SetTimeScale(1);
        MakePanels();
        auto* bus = SceneObject::Create("Bus")->AddComponent<ParkingCollision>();
        rt.Frame(kFrame);
        bus->Touch(*Obstacle(tag));
        EXPECT_TRUE(bus->crashed);
        EXPECT_EQ(Plain("crashed"), 1);
        EXPECT_TRUE(Shown("GameOver"));
        EXPECT_FALSE(Shown("GamePlay"));
        // The crashed bus that rolls on into the bay is not counted as parked.
        bus->Touch(*Obstacle("Player"));
        EXPECT_FALSE(Shown("LevelClear"));
        // Still -1, so the count was not even created, let alone raised.
        EXPECT_EQ(Plain("busparkingjobs"), -1);
        // Removed at once, because the next round makes another "UI" and the new bus must not find
        // the old panels.
        DestroyImmediate(ui_);
        DestroyImmediate(&bus->gameObject());
    }
    // Other tags are neither obstacles nor targets.
    MakePanels();
    auto* bus = SceneObject::Create("Bus")->AddComponent<ParkingCollision>();
    rt.Frame(kFrame);
    bus->Touch(*Obstacle("Traffic"));
    // Both flags stay false, so the bus can still crash or park after touching such an object.
    EXPECT_FALSE(bus->crashed || bus->cleared);
}

TEST_F(Parking, TheBayCountsTheParkingUnlocksTheNextLevelAndStopsTheWorld) {
    MakePanels();
    // Set before the bus's first frame, so that it starts as the bus of level 2.
    PlayerPref::LevelNo = PlayerPref::MissionNo = 2;
    auto* bus = SceneObject::Create("Bus")->AddComponent<ParkingCollision>();
    bus->levelCount = 3;
    rt.Frame(kFrame);
    // The bay is recognised by the tag "Player"; it is the target here, not the vehicle.
    bus->Touch(*Obstacle("Player"));
    EXPECT_EQ(Plain("busparkingjobs"), 1);
    EXPECT_EQ(PlayerPref::busparking, 1);
    // The key was never written in this test before, so the 3 comes from clearing level 2: 2 + 1,
    // within the three levels there are.
    EXPECT_EQ(Plain("DPG1"), 3);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Shown("LevelClear"));
    EXPECT_FALSE(Shown("GamePlay") || Shown("GameOver"));
    bus->Touch(*Obstacle("wall"));
    EXPECT_FALSE(bus->crashed) << "a parked bus does not crash afterwards";

    // The last level unlocks nothing beyond the levels there are.
    PlayerPref::LevelNo = 3;
    // A new bus is needed, since the first one stays cleared and ignores further touches.
    auto* again = SceneObject::Create("Bus2")->AddComponent<ParkingCollision>();
    again->levelCount = 3;
    rt.Frame(kFrame);
    again->Touch(*Obstacle("Player"));
    // 3 + 1 would be 4, past levelCount, so the mark stays at 3 while the parking below is still
    // counted.
    EXPECT_EQ(Plain("DPG1"), 3);
    EXPECT_EQ(Plain("busparkingjobs"), 2);
}

TEST_F(Parking, TheNextMissionAfterMissionFourIsFiveInTheBusScene) {
    MakePanels();
    PlayerPref::MissionNo = 4;
    // Both flags start opposite to what NextMission must leave, so the checks cannot pass on
    // values that were never touched.
    PlayerPref::IsComeFromMenu = false;
    PlayerPref::IsReplayGame = true;
    auto* bus = SceneObject::Create("Bus")->AddComponent<ParkingCollision>();
    rt.Frame(kFrame);
    // Stands for the stopped world after a cleared level; the next mission has to set the clock
    // going again.
    Time::SetTimeScale(0);
    bus->NextMission();
    EXPECT_EQ(Plain("Total_unlock_levels"), 5);
    EXPECT_EQ(PlayerPref::LevelNo, 5);
    EXPECT_EQ(PlayerPref::MissionNo, 5);
    EXPECT_TRUE(PlayerPref::IsComeFromMenu);
    EXPECT_FALSE(PlayerPref::IsReplayGame);
    EXPECT_EQ(Time::timeScale(), 1);
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle. The scene
    // index proves nothing alone here, as the fixture already started in the scene with that
    // index.
    Ref<SceneObject> old = &bus->gameObject();
    rt.Frame(kFrame);
    EXPECT_FALSE(old) << "the scene was loaded again";
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), parking::kBusScene);
}

// ---- the car and monster levels

TEST_F(Parking, AFinishPaysAndUnlocksOnceAndShowsTheLevelClearEveryTime) {
    Prefs::SetMoney(1000);
    MakePanels();
    PlayerPref::LevelNo2 = 1;
    SceneObject* hull = SceneObject::Create("Hull");
    // The hull's tag, not a field of the component, decides which series is counted, unlocked and
    // paid.
    hull->SetTag("russian");
    auto* car = hull->AddComponent<DroneCollision>();
    car->levelCount = 3;
    rt.Frame(kFrame);
    car->Touch(*Obstacle("linefinish"));
    // 1000 + 60000 for the finish.
    EXPECT_FLOAT_EQ(Prefs::Money(), 61000);
    EXPECT_EQ(Plain("russianparkingjobs"), 1);
    EXPECT_EQ(Plain("Total_unlock_russian"), 2);
    EXPECT_EQ(PlayerPref::LevelNo2, 2);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Shown("LevelClear"));

    // Hidden by hand, so that the check after the second finish sees the panel being shown again
    // and not left over from the first.
    ui_->transform().Find("LevelClear")->gameObject().SetActive(false);
    car->Touch(*Obstacle("linefinish"));
    EXPECT_FLOAT_EQ(Prefs::Money(), 61000) << "a second finish pays nothing";
    EXPECT_EQ(Plain("russianparkingjobs"), 1);
    EXPECT_TRUE(Shown("LevelClear")) << "but shows the panel again";
    car->Touch(*Obstacle("crash"));
    EXPECT_FALSE(Shown("GameOver")) << "a finished level does not crash";

    // The monster trucks count and unlock in their own marks, and pay nothing.
    SceneObject* mhull = SceneObject::Create("MonsterHull");
    mhull->SetTag("monster");
    auto* monster = mhull->AddComponent<DroneCollision>();
    PlayerPref::LevelNo3 = 3;
    monster->levelCount = 3;
    rt.Frame(kFrame);
    monster->Touch(*Obstacle("linefinish"));
    EXPECT_FLOAT_EQ(Prefs::Money(), 61000);
    EXPECT_EQ(Plain("monsterparkingjobs"), 1);
    EXPECT_EQ(Plain("Total_unlock_monster"), 3) << "never beyond the last level";
    // Unlike the unlock mark, the level number is not capped: 3 + 1 = 4, one past the last level.
    EXPECT_EQ(PlayerPref::LevelNo3, 4);
}

TEST_F(Parking, ACrashEndsACarLevelAndNothingIsPaidAfterIt) {
    Prefs::SetMoney(1000);
    MakePanels();
    SceneObject* hull = SceneObject::Create("Hull");
    hull->SetTag("russian");
    auto* car = hull->AddComponent<DroneCollision>();
    rt.Frame(kFrame);
    car->Touch(*Obstacle("wall")); // only "crash" ends these levels
    EXPECT_FALSE(Shown("GameOver"));
    car->Touch(*Obstacle("crash"));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Shown("GameOver"));
    EXPECT_FALSE(Shown("GamePlay"));
    // The crash is final, so the finish line reached afterwards must leave the money at 1000 and
    // the level-clear panel hidden.
    car->Touch(*Obstacle("linefinish"));
    EXPECT_FLOAT_EQ(Prefs::Money(), 1000);
    EXPECT_FALSE(Shown("LevelClear"));
}

// ---- the level selection

TEST_F(Parking, TheBusLevelsOpenTheLevelDPG1NamesAndTheFirst) {
    // Builds a menu with locks for levels 2 to 5 only, as level 1 has none. The locks are children
    // of the menu, so destroying the menu object takes them with it.
    auto make = [&] {
        SceneObject* menu = SceneObject::Create("Menu");
        auto* m = menu->AddComponent<mainmenu>();
        m->levelCount = 5;
        m->loader = menu->AddComponent<Loading>();
        // Pointers to the four separate fields let the loop fill them: index 0 is the lock of
        // level 2, index 3 that of level 5.
        Ref<SceneObject>* locks[] = {&m->lv2, &m->lv3, &m->lv4, &m->lv5};
        for (int i = 0; i < 4; ++i) *locks[i] = SceneObject::Create("Lock" + std::to_string(i + 2), &menu->transform());
        return m;
    };
    // First visit: "DPG1" is created with 1 and every lock stays.
    mainmenu* first = make();
    rt.Frame(kFrame);
    EXPECT_EQ(Plain("DPG1"), 1);
    EXPECT_TRUE(first->lv2->activeSelf());
    DestroyImmediate(&first->gameObject());

    // Stored before the menu is made, because the locks are set from it when the menu starts.
    Stores::Plain().SetInt("DPG1", 4);
    mainmenu* m = make();
    rt.Frame(kFrame);
    EXPECT_FALSE(m->lv4->activeSelf());
    // The mark opens the level it names and not those below it: with 4 stored, the locks of 2 and
    // 3 stay up along with that of 5.
    EXPECT_TRUE(m->lv2->activeSelf() && m->lv3->activeSelf() && m->lv5->activeSelf());
    m->lvl3();
    // LevelNo is still 0 from the fixture's reset, so the press on a locked level chose nothing.
    EXPECT_EQ(PlayerPref::LevelNo, 0) << "an earlier level keeps its lock";
    m->lvl4();
    EXPECT_EQ(PlayerPref::LevelNo, 4);
    EXPECT_EQ(PlayerPref::MissionNo, 4);
    Ref<SceneObject> old = &m->gameObject();
    // The load takes some frames, so up to half a second is allowed; the loop ends as soon as the
    // menu object is gone.
    for (int i = 0; i < 30 && old; ++i) rt.Frame(kFrame);
    EXPECT_FALSE(old) << "the bus levels' scene was loaded";
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), parking::kBusScene);
}

TEST_F(Parking, StoredUnlocksOutsideTheLevelsAreClampedWithOneLineAndKept) {
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the earlier sink must be put back before lines goes
    // out of scope. The checks below are EXPECT and not ASSERT for that reason too: an early
    // return would leave the sink in place.
    Log::Sink old = Log::SetSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    // With three levels, 99 is cut to 3, while 0 and -7 are raised to 1; 2 is in range and passes
    // unchanged.
    const std::vector<std::pair<int, int>> cases = {{99, 3}, {0, 1}, {-7, 1}, {2, 2}};
    for (auto [stored, used] : cases) {
        Stores::Plain().SetInt("DPG1", stored);
        lines.clear();
        EXPECT_EQ(parking::StoredLevel("DPG1", 3), used) << stored;
        // The second read of the same value must give the same level without logging again, which
        // the line count below checks.
        EXPECT_EQ(parking::StoredLevel("DPG1", 3), used) << stored;
        EXPECT_EQ(lines.size(), stored == used ? 0u : 1u) << "one line for " << stored;
        EXPECT_EQ(Plain("DPG1"), stored) << "the stored value is left as it is";
    }
    Log::SetSink(old);
}

TEST_F(Parking, TheCarLevelsOpenUpToTheirUnlockMark) {
    SceneObject* menu = SceneObject::Create("Menu");
    auto* m = menu->AddComponent<mainmenu>();
    for (int i = 1; i <= 3; ++i) {
        SceneObject* b = SceneObject::Create("Level" + std::to_string(i), &menu->transform());
        m->carButtons.emplace_back(b->AddComponent<Button>());
        // Level 1 gets no lock, so the two lists are offset by one: carLocks[0] belongs to
        // carButtons[1].
        if (i > 1) m->carLocks.emplace_back(SceneObject::Create("Lock", &b->transform()));
    }
    // Here the mark opens every level up to itself, unlike "DPG1" for the bus: 2 gives levels 1
    // and 2, and level 3 stays shut.
    Stores::Plain().SetInt("Total_unlock_russian", 2);
    rt.Frame(kFrame);
    EXPECT_TRUE(m->carButtons[0]->interactable && m->carButtons[1]->interactable);
    EXPECT_FALSE(m->carButtons[2]->interactable);
    EXPECT_FALSE(m->carLocks[0]->activeSelf());
    EXPECT_TRUE(m->carLocks[1]->activeSelf());
}

// ---- levels that cannot be played

TEST_F(Parking, ALevelWithoutItsTargetOrVehicleGoesBackToTheMenuWithANotice) {
    // Level numbers count from 1, so level 1 is the first entry and level 4, the one that can be
    // played, is the last.
    const std::vector<std::string> levels = {"Parking/NoTarget", "Parking/NoVehicle", "Parking/Missing",
                                             "Parking/Good"};
    struct Case {
        int level;
        const char* notice; // empty: the level is played
    };
    // With four levels, 5 is the one just after the last and means that all are cleared, while 0
    // and 9 are no levels at all. The playable level comes last, so its empty notice also shows
    // that no earlier one lingers.
    for (Case c : {Case{1, "The bus level 1 has no target; pick another level."},
                   Case{2, "The bus level 2 has no vehicle; pick another level."},
                   Case{3, "The bus level 3 could not be loaded."}, Case{0, "There is no bus level 0."},
                   Case{9, "There is no bus level 9."}, Case{5, "Every bus level is cleared."}, Case{4, ""}}) {
        SCOPED_TRACE(c.level);
        // "bus" is the word that appears in the notices, and "Player" is the tag of the target the
        // level must contain.
        SceneObject* level = parking::SpawnLevel({"bus", "Player", &levels, nullptr, c.level});
        EXPECT_EQ(parking::TakeMenuNotice(), c.notice);
        // A level is returned exactly when there is no notice, so a caller can rely on either
        // sign.
        EXPECT_EQ(level != nullptr, std::string(c.notice).empty());
        // A frame runs before the search, so a removal put off to the end of the frame has
        // happened as well.
        rt.Frame(kFrame);
        EXPECT_EQ(SceneObject::Find("NoTarget(Clone)"), nullptr) << "an unplayable copy is removed";
        if (level) DestroyImmediate(level);
    }
}

// ---- the fade loader

TEST_F(Parking, TheFadeWaitsOnceThenClearsAndAButtonLoadsOnceTheScreenIsCovered) {
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    auto* fade = cam->AddComponent<LoadingScreen>();
    fade->fadeSpeed = 4;
    rt.Frame(kFrame);
    EXPECT_TRUE(fade->showTex);
    // With the frame before it this makes about 1.42 s, just short of the wait.
    Run(1.4);
    EXPECT_EQ(fade->fadeCol.a, 1) << "the first fade-in waits 1.5 s";
    Run(2);
    EXPECT_FALSE(fade->showTex);
    EXPECT_EQ(fade->fadeCol.a, 0);
    EXPECT_FALSE(fade->isStart);

    auto* button = SceneObject::Create("Home")->AddComponent<LoadSceneButton>();
    // Build index 0 differs from the open scene's 2, so the index check at the end can only pass
    // after a load.
    button->SceneID = 0;
    rt.Frame(kFrame);
    // Never assigned here: the button has found the fader on the camera by itself when it started.
    ASSERT_EQ(button->LS.get(), fade);
    Ref<SceneObject> old = cam;
    button->StartLoading();
    Run(0.15);
    // Kept for comparison: a fade that simply went on would be above this a frame later, while one
    // started afresh falls below half of it.
    const float covered = fade->fadeCol.a;
    EXPECT_GT(covered, 0.2f);
    // A second press while it covers the screen starts again from clear.
    button->StartLoading();
    rt.Frame(kFrame);
    EXPECT_LT(fade->fadeCol.a, covered / 2);
    EXPECT_TRUE(old) << "nothing loads before the screen is covered";
    // The camera belongs to the old scene, so its Ref empties when the new scene replaces it. The
    // limit of two seconds keeps a load that never comes from hanging the test.
    for (int i = 0; i < 120 && old; ++i) rt.Frame(kFrame);
    EXPECT_FALSE(old) << "the scene was loaded once the screen was covered";
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
}

// ---- the shipped scenes

namespace {
// Runs in the shipped content, so object paths, build order and level lists are tested together
// with the code. Nothing is built by hand here, and a renamed object in a scene fails these tests.
class ParkingContent : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "content", rt);
        rt.scenes().LoadSceneImmediate("busing");
        PlayerPref::Reset();
    }
    void TearDown() override {
        Content::Close();
        Stores::Close();
        Time::Reset();
        PlayerPref::Reset();
    }
    // Frames until the scene `name` is active (at most two seconds), and its first frame.
    bool RunUntil(const std::string& name) {
        // If the scene is already active the loop is skipped and one frame runs. If it never
        // comes, the comparison at the end returns false and the caller's check reports it.
        for (int i = 0; i < 120 && SceneManager::ActiveSceneName() != name; ++i) rt.Frame(kFrame);
        rt.Frame(kFrame);
        return SceneManager::ActiveSceneName() == name;
    }
    Runtime rt;
};
} // namespace

TEST_F(ParkingContent, TheCarAndMonsterLevelsShareBuildIndexThreeAndDifferInTheirSeries) {
    for (bool monster : {false, true}) {
        SCOPED_TRACE(monster ? "monster" : "car");
        // Clears the level number chosen in the round before; the checks below expect 0 for the
        // series that was not picked.
        PlayerPref::Reset();
        ASSERT_TRUE(RunUntil("busing"));
        auto* loading = SceneObject::Find("UI")->GetComponent<Loading>();
        ASSERT_NE(loading, nullptr);
        if (monster) loading->LoadLevel3(2);
        else loading->LoadLevel2(2);
        EXPECT_EQ(PlayerPref::LevelNo2, monster ? 0 : 2);
        EXPECT_EQ(PlayerPref::LevelNo3, monster ? 2 : 0);
        EXPECT_TRUE(loading->is_open_scene);
        ASSERT_TRUE(RunUntil("drivelevels"));
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), parking::kDriveScene);
        // Both series name their copy "Level2(Clone)", so only the vehicle inside tells which list
        // the level came from.
        EXPECT_NE(SceneObject::Find(monster ? "Level2(Clone)/Monster" : "Level2(Clone)/Car"), nullptr);
        EXPECT_EQ(SceneObject::Find(monster ? "Level2(Clone)/Car" : "Level2(Clone)/Monster"), nullptr);
        EXPECT_NE(SceneObject::Find("UI/GamePlay/Timer"), nullptr) << "the second level is timed";
        // The change of scene is awaited by RunUntil at the top of the next round.
        rt.scenes().LoadScene("busing");
    }
}

TEST_F(ParkingContent, AfterTheLastLevelOfASeriesNextOpensTheMenu) {
    // Set by hand in place of a choice in the menu: 2 together with LevelNo3 = 3 brings up the
    // third monster level, as the object paths below require.
    Stores::Plain().SetInt("vehicleselection", 2);
    PlayerPref::LevelNo3 = 3;
    rt.scenes().LoadScene(parking::kDriveScene);
    ASSERT_TRUE(RunUntil("drivelevels"));
    auto* monster = SceneObject::Find("Level3(Clone)/Monster/Hull")->GetComponent<DroneCollision>();
    ASSERT_NE(monster, nullptr);
    SceneObject* line = SceneObject::Find("Level3(Clone)/Finish/Line Trigger");
    ASSERT_NE(line, nullptr);
    // Clearing the last level must come before next(): it stops the clock and moves the level
    // number past the end of the series.
    monster->Touch(*line);
    EXPECT_EQ(Plain("Total_unlock_monster"), 3);
    monster->next();
    // Checked before any further frame, so it is next() itself that starts the clock again and not
    // the menu scene.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(RunUntil("busing"));
}
