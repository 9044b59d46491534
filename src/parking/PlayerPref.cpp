/*
 * Puts the shared parking state back to its initial values; a field added to PlayerPref needs its
 * line here too.
 */
#include "parking/PlayerPref.h"

namespace game {

void PlayerPref::Reset() {
    LevelNo = LevelNo2 = LevelNo3 = 0;
    MissionNo = 1;
    IsComeFromMenu = true;
    IsReplayGame = false;
    Total_Enemy_Instantitale = 0;
    busparking = 0;
    MissionName.clear();
    MissionTask.clear();
    TotalKillInMission = 0;
}

} // namespace game
