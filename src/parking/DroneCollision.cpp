/*
 * Turns the vehicle's contacts into the end of a car or monster-truck level and switches between
 * the level's four panels. Collisions and triggers both lead to Touch, which stops the world and
 * shows the game-over or level-clear panel; restart, home and next then lead out of the level. The
 * crashed and gamestatus flags decide what a further contact still does. A finish moves LevelNo2
 * or LevelNo3 on at once, so after it restart and next work from a number that is already one
 * ahead.
 */
#include "parking/DroneCollision.h"

#include "parking/ParkingScenes.h"
#include "parking/PlayerPref.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"

using namespace platform;

namespace game {

void DroneCollision::Fields(FieldSet<DroneCollision>& f) {
    f("pausepanel", &DroneCollision::pausepanel)("gameoverpanel", &DroneCollision::gameoverpanel);
    f("lvlclearpanel", &DroneCollision::lvlclearpanel)("gameplaypanel", &DroneCollision::gameplaypanel);
    f("levelCount", &DroneCollision::levelCount)("gamestatus", &DroneCollision::gamestatus);
    f("crashed", &DroneCollision::crashed);
    f.Method("restart", &DroneCollision::restart).Method("home", &DroneCollision::home);
    f.Method("next", &DroneCollision::next).Method("pauseFunction", &DroneCollision::pauseFunction);
    f.Method("resumeFunction", &DroneCollision::resumeFunction).Method("more", &DroneCollision::more);
    f.Method("RATE", &DroneCollision::RATE);
}

void DroneCollision::Start() {
    gamestatus = false;
    // The callbacks go in the order pause, resume, restart, home, next. They capture this, so they
    // act on this component and its own panels.
    parking::SetUpLevelPanels(pausepanel, gameoverpanel, lvlclearpanel, gameplaypanel,
                              {[this] { pauseFunction(); }, [this] { resumeFunction(); }, [this] { restart(); },
                               [this] { home(); }, [this] { next(); }});
}

bool DroneCollision::IsCar() const { return CompareTag("russian"); }

void DroneCollision::Show(Ref<SceneObject>& panel) {
    parking::ShowOnly({&pausepanel, &gameoverpanel, &lvlclearpanel, &gameplaypanel}, &panel);
}

void DroneCollision::Update() {
    parking::PauseKey(
        pausepanel.get(), gameoverpanel.get(), lvlclearpanel.get(), [this] { pauseFunction(); },
        [this] { resumeFunction(); });
}

void DroneCollision::OnCollisionEnter(const Collision& c) {
    if (c.gameObject) Touch(*c.gameObject);
}

void DroneCollision::OnTriggerEnter(Collider& other) { Touch(other.gameObject()); }

void DroneCollision::Touch(const SceneObject& other) {
    // A crashed level stays failed, and a finished one does not crash afterwards.
    if (crashed) return;
    // After a finish this test fails and the tag check below drops the contact, so a cleared level
    // keeps its reward and its unlock.
    if (other.tag() == "crash" && !gamestatus) {
        crashed = true;
        Time::SetTimeScale(0);
        if (AdsControl* ads = AdsControl::instance) ads->showfullads();
        Show(gameoverpanel);
        return;
    }
    if (other.tag() != "linefinish") return;
    if (!gamestatus) {
        gamestatus = true;
        if (IsCar()) {
            Prefs::SetMoney(Prefs::Money() + kCarReward);
            parking::Count("russianparkingjobs");
            // The unlock is raised while LevelNo2 still holds the level just played: after level
            // 3, 4 is passed on, and the increment below then makes LevelNo2 4 as well. With the
            // two lines swapped, 5 would be passed.
            parking::RaiseUnlock("Total_unlock_russian", PlayerPref::LevelNo2 + 1, levelCount);
            ++PlayerPref::LevelNo2;
        } else {
            parking::RaiseUnlock("Total_unlock_monster", PlayerPref::LevelNo3 + 1, levelCount);
            parking::Count("monsterparkingjobs");
            ++PlayerPref::LevelNo3;
        }
    }
    Time::SetTimeScale(0);
    Show(lvlclearpanel);
}

void DroneCollision::restart() {
    // A crash, a finish or a pause has set the scale to 0, so it goes back to 1 before the scene
    // is loaded again.
    Time::SetTimeScale(1);
    // The finish has already moved the series on; a restart plays the same level again.
    if (gamestatus) {
        // With level 3 finished, LevelNo2 stands at 4 and goes back to 3. After a crash gamestatus
        // is false and the number still names the level being played.
        if (IsCar()) --PlayerPref::LevelNo2;
        else --PlayerPref::LevelNo3;
    }
    SceneManager::Get().LoadScene(SceneManager::ActiveSceneIndex());
}

void DroneCollision::home() {
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene(parking::kWelcomeScene);
}

void DroneCollision::next() {
    // The finish moved the series' level on: the next level is played in this same scene;
    // after the last one the mode's menu opens.
    const int level = IsCar() ? PlayerPref::LevelNo2 : PlayerPref::LevelNo3;
    // With a levelCount of 10, finishing level 9 leaves 10 and loads the drive scene, while
    // finishing level 10 leaves 11 and opens the menu.
    if (level <= levelCount) SceneManager::Get().LoadScene(parking::kDriveScene);
    else SceneManager::Get().LoadScene(parking::kMenuScene);
    Time::SetTimeScale(1);
}

void DroneCollision::pauseFunction() {
    Show(pausepanel);
    Time::SetTimeScale(0);
}

void DroneCollision::resumeFunction() {
    Show(gameplaypanel);
    Time::SetTimeScale(1);
}

} // namespace game
