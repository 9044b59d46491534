/*
 * Ends a bus level on the first obstacle or parking contact and handles its panels. Collisions and
 * triggers meet in Touch, where the crashed and cleared flags let just one outcome through.
 * Parking leaves LevelNo as it is, so restart reloads the same level with nothing to undo; Next
 * and NextMission move the number on. The methods that leave the level first set the time scale
 * back to 1, as a pause or a finished level has set it to 0.
 */
#include "parking/ParkingCollision.h"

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

using namespace platform;

namespace game {

namespace {
void Interstitial() {
    if (AdsControl* ads = AdsControl::instance) ads->showfullads();
}
} // namespace

void ParkingCollision::Fields(FieldSet<ParkingCollision>& f) {
    f("pausepanel", &ParkingCollision::pausepanel)("gameoverpanel", &ParkingCollision::gameoverpanel);
    f("lvlclearpanel", &ParkingCollision::lvlclearpanel)("gameplaypanel", &ParkingCollision::gameplaypanel);
    f("levelCount", &ParkingCollision::levelCount)("crashed", &ParkingCollision::crashed);
    f("cleared", &ParkingCollision::cleared);
    f.Method("restart", &ParkingCollision::restart).Method("home", &ParkingCollision::home);
    f.Method("Next", &ParkingCollision::Next).Method("NextMission", &ParkingCollision::NextMission);
    f.Method("pauseFunction", &ParkingCollision::pauseFunction);
    f.Method("resumeFunction", &ParkingCollision::resumeFunction);
}

void ParkingCollision::Start() {
    crashed = false;
    // The last callback is NextMission and not Next, so moving on from the panel advances the
    // mission number together with the level number.
    parking::SetUpLevelPanels(pausepanel, gameoverpanel, lvlclearpanel, gameplaypanel,
                              {[this] { pauseFunction(); }, [this] { resumeFunction(); }, [this] { restart(); },
                               [this] { home(); }, [this] { NextMission(); }});
}

void ParkingCollision::Show(Ref<SceneObject>& panel) {
    // Used for the two outcomes of a level; pausing and resuming switch the pause panel directly.
    parking::ShowOnly({&pausepanel, &gameoverpanel, &lvlclearpanel, &gameplaypanel}, &panel);
}

void ParkingCollision::Update() {
    parking::PauseKey(
        pausepanel.get(), gameoverpanel.get(), lvlclearpanel.get(), [this] { pauseFunction(); },
        [this] { resumeFunction(); });
}

void ParkingCollision::OnCollisionEnter(const Collision& c) {
    if (c.gameObject) Touch(*c.gameObject);
}

void ParkingCollision::OnTriggerEnter(Collider& other) { Touch(other.gameObject()); }

void ParkingCollision::Touch(const SceneObject& other) {
    // A level ends once: a bus that crashed does not go on to park, and one that parked
    // (the world stands still then) does not crash afterwards.
    if (crashed || cleared) return;
    if (parking::IsBusObstacleTag(other.tag())) {
        // The time scale is not touched on this path, so contacts can still arrive after a crash;
        // this flag makes Touch ignore them.
        crashed = true;
        Interstitial();
        Show(gameoverpanel);
        Stores::Plain().SetInt("crashed", 1);
        return;
    }
    if (other.tag() == "Player") {
        cleared = true;
        parking::Count("busparkingjobs");
        ++PlayerPref::busparking;
        // LevelNo still names the level just parked: after level 4, 5 is passed on, with
        // levelCount as the limit.
        parking::RaiseUnlock("DPG1", PlayerPref::LevelNo + 1, levelCount);
        Time::SetTimeScale(0);
        Interstitial();
        Show(lvlclearpanel);
    }
}

void ParkingCollision::restart() {
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene(parking::kBusScene);
}

void ParkingCollision::home() {
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene(parking::kWelcomeScene);
}

void ParkingCollision::Next() {
    Time::SetTimeScale(1);
    // Moves only LevelNo; MissionNo and the stored unlock mark stay as they were.
    ++PlayerPref::LevelNo;
    SceneManager::Get().LoadScene(parking::kBusScene);
}

void ParkingCollision::NextMission() {
    Time::SetTimeScale(1);
    // After mission 3, m is 4: it is stored as the unlock mark and becomes both LevelNo and
    // MissionNo, so the next call counts on from 4.
    const int m = PlayerPref::MissionNo + 1;
    Stores::Plain().SetInt("Total_unlock_levels", m);
    PlayerPref::LevelNo = PlayerPref::MissionNo = m;
    // The same two flags that Loading::Open sets, so the mission starts as if it had been picked
    // in the menu.
    PlayerPref::IsComeFromMenu = true;
    PlayerPref::IsReplayGame = false;
    SceneManager::Get().LoadScene(parking::kBusScene);
}

void ParkingCollision::pauseFunction() {
    Interstitial();
    // Only the pause panel is switched, and the other three keep their state, so resumeFunction
    // just has to hide it again.
    if (pausepanel) pausepanel->SetActive(true);
    Time::SetTimeScale(0);
}

void ParkingCollision::resumeFunction() {
    if (pausepanel) pausepanel->SetActive(false);
    Time::SetTimeScale(1);
}

} // namespace game
