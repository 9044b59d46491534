#pragma once
// The mission loader of the parking mode's level selection: a level button starts mission n
// of a series, and the level's loading slider shows the scene load's progress.
//
//   {"type": "Loading", "sliders": ["UI/Bus/Level1/Loading", ...], "carSliders": [...],
//    "monsterSliders": [...], "MissionName": [...], "MissionTask": [...], "MissionDate": [...],
//    "MissionLocation": [...], "TotalKillInMission": [...]}
#include <memory>
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Slider;
struct AsyncOperation;
} // namespace platform

namespace game {

class Loading : public platform::Component {
public:
    std::shared_ptr<platform::AsyncOperation> async;
    bool is_open_scene = false;
    // `info`: the mission texts, one entry per mission.
    std::vector<std::string> MissionName, MissionTask, MissionDate, MissionLocation;
    std::vector<int> TotalKillInMission;
    // The loading sliders of the level buttons, level 1 first, of each series.
    std::vector<platform::Ref<platform::Slider>> sliders, carSliders, monsterSliders;
    platform::Ref<platform::Slider> slider; // the one the running load drives

    static void Fields(platform::FieldSet<Loading>& f);
    void Update() override;

    void LoadLevel(int n);
    void LoadLevel2(int n);
    void LoadLevel3(int n);
    platform::Routine LoadScene(int levelname);

private:
    void Open(int n, int scene, std::vector<platform::Ref<platform::Slider>>& series, bool activate);
};

} // namespace game
