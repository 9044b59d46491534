/*
 * Starts the load of a chosen mission and shows its progress. The LoadLevel methods store the
 * mission number for their series and call Open, which picks the slider, hands the mission's texts
 * to PlayerPref and starts the LoadScene routine. That routine keeps the operation in async, from
 * which Update feeds the slider.
 */
#include "parking/Loading.h"

#include "parking/ParkingScenes.h"
#include "parking/PlayerPref.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace game {

void Loading::Fields(FieldSet<Loading>& f) {
    f("MissionName", &Loading::MissionName)("MissionTask", &Loading::MissionTask);
    f("MissionDate", &Loading::MissionDate)("MissionLocation", &Loading::MissionLocation);
    f("TotalKillInMission", &Loading::TotalKillInMission)("sliders", &Loading::sliders);
    f("carSliders", &Loading::carSliders)("monsterSliders", &Loading::monsterSliders);
    f("is_open_scene", &Loading::is_open_scene);
    f.Method("LoadLevel", &Loading::LoadLevel).Method("LoadLevel2", &Loading::LoadLevel2);
    f.Method("LoadLevel3", &Loading::LoadLevel3);
}

void Loading::Open(int n, int scene, std::vector<Ref<Slider>>& series, bool activate) {
    // The menus offer only existing missions; a number past the lists just has no slider
    // or texts.
    const size_t i = static_cast<size_t>(n - 1);
    // Missions count from 1, so mission 1 uses entry 0. An n of 0 would wrap i to a huge value,
    // hence the test on n; each list is checked against its own size because the lengths may
    // differ.
    slider = n >= 1 && i < series.size() ? series[i] : nullptr;
    // The bus series passes false and leaves the slider's object as it is; the car and monster
    // series switch it on.
    if (slider && activate) slider->gameObject().SetActive(true);
    PlayerPref::MissionTask = n >= 1 && i < MissionTask.size() ? MissionTask[i] : std::string();
    PlayerPref::MissionName = n >= 1 && i < MissionName.size() ? MissionName[i] : std::string();
    PlayerPref::TotalKillInMission = n >= 1 && i < TotalKillInMission.size() ? TotalKillInMission[i] : 0;
    is_open_scene = true;
    StartRoutine(LoadScene(scene));
    PlayerPref::IsComeFromMenu = true;
    PlayerPref::IsReplayGame = false;
}

void Loading::LoadLevel(int n) {
    PlayerPref::LevelNo = n;
    // ParkingCollision::NextMission counts on from MissionNo, so it is set together with LevelNo.
    PlayerPref::MissionNo = n;
    Open(n, parking::kBusScene, sliders, false);
}

void Loading::LoadLevel2(int n) {
    // Stored before the load begins, since DroneCollision works from LevelNo2 when the level is
    // finished.
    PlayerPref::LevelNo2 = n;
    // The shared scene of the car and monster levels shows the vehicle this names.
    Stores::Plain().SetInt("vehicleselection", 1);
    Open(n, parking::kDriveScene, carSliders, true);
}

void Loading::LoadLevel3(int n) {
    PlayerPref::LevelNo3 = n;
    Stores::Plain().SetInt("vehicleselection", 2);
    Open(n, parking::kDriveScene, monsterSliders, true);
}

Routine Loading::LoadScene(int levelname) {
    async = SceneManager::Get().LoadSceneAsync(levelname);
    while (async && !async->isDone) co_await NextFrame();
}

void Loading::Update() {
    // async is empty until LoadScene has run, and slider is null for a mission without one.
    if (is_open_scene && slider && async) slider->SetValue(async->progress);
}

} // namespace game
