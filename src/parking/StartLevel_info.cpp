/*
 * Picks a level's opening text by how the player arrived, then uses up the menu mark.
 */
#include "parking/StartLevel_info.h"

#include "parking/PlayerPref.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace game {

void StartLevel_info::Fields(FieldSet<StartLevel_info>& f) {
    f("targettask", &StartLevel_info::targettask)("skipbutton", &StartLevel_info::skipbutton);
    f("firstlevelinfo", &StartLevel_info::firstlevelinfo)("otherlevelinfo", &StartLevel_info::otherlevelinfo);
    f("tasktext", &StartLevel_info::tasktext);
}

void StartLevel_info::Start() {
    // Panels are only switched on here, so the scene must start with them hidden.
    auto show = [](Ref<SceneObject>& o) {
        if (o) o->SetActive(true);
    };
    if (tasktext && !PlayerPref::MissionTask.empty()) tasktext->SetText(PlayerPref::MissionTask);
    if (!PlayerPref::IsComeFromMenu) {
        show(targettask);
        show(skipbutton);
    } else if (PlayerPref::MissionNo == kFirstLevelMission) {
        show(firstlevelinfo);
    } else {
        show(otherlevelinfo);
    }
    // Cleared after the choice, so a restart shows the task line; menuconroller::NextMission sets
    // it again.
    PlayerPref::IsComeFromMenu = false;
}

} // namespace game
