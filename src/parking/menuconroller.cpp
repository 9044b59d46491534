/*
 * Pauses, resumes and leaves a level through the global time scale and scene loads. The methods
 * that load a scene first set the scale back to 1, since they may be pressed while it is 0.
 */
#include "parking/menuconroller.h"

#include "parking/ParkingScenes.h"
#include "parking/PlayerPref.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "social/AdsControl.h"

using namespace platform;

namespace game {

namespace {
void Interstitial() {
    // Without an AdsControl instance the ad is skipped and the button still does its work.
    if (AdsControl* ads = AdsControl::instance) ads->showfullads();
}
} // namespace

void menuconroller::Fields(FieldSet<menuconroller>& f) {
    f.Method("pauseFunction", &menuconroller::pauseFunction).Method("resumeFunction", &menuconroller::resumeFunction);
    f.Method("home", &menuconroller::home).Method("restart", &menuconroller::restart);
    f.Method("NextMission", &menuconroller::NextMission);
}

void menuconroller::pauseFunction() {
    Interstitial();
    Time::SetTimeScale(0);
}

void menuconroller::resumeFunction() { Time::SetTimeScale(1); }

void menuconroller::home() {
    Interstitial();
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene(parking::kWelcomeScene);
}

// Leaves IsComeFromMenu alone, so a level whose opening has already run shows its task line after
// the reload.
void menuconroller::restart() {
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene(SceneManager::ActiveSceneIndex());
}

// Picks no level itself: the PlayerPref level numbers stay as they are. IsComeFromMenu makes
// StartLevel_info choose the info panels over the task line.
void menuconroller::NextMission() {
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene(parking::kDriveScene);
    PlayerPref::IsComeFromMenu = true;
    PlayerPref::IsReplayGame = false;
}

} // namespace game
