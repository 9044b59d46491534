#pragma once
// A level's opening words. A level opened from the menu shows its info (the first level's
// own, mission 200, or the one every other level shows, with the mission's task); one played
// again without the menu shows the task line with its skip button instead.
//
//   {"type": "StartLevel_info", "targettask": "UI/GamePlay/Task", "skipbutton": "UI/GamePlay/Task/Skip",
//    "firstlevelinfo": "UI/GamePlay/FirstInfo", "otherlevelinfo": "UI/GamePlay/Info",
//    "tasktext": "UI/GamePlay/Info/Text"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
class Text;
} // namespace platform

namespace game {

class StartLevel_info : public platform::Component {
public:
    platform::Ref<platform::SceneObject> targettask, skipbutton, firstlevelinfo, otherlevelinfo;
    platform::Ref<platform::Text> tasktext; // shows the mission's task when the loader picked one

    static constexpr int kFirstLevelMission = 200;

    static void Fields(platform::FieldSet<StartLevel_info>& f);
    void Start() override;
};

} // namespace game
