#pragma once
// What the parking mode carries from one of its scenes to the next: the level of each
// series, the mission, where the level was opened from. These live for the process only;
// what outlasts it (unlocks, counters) is in the plain store.
#include <string>

namespace game {

class PlayerPref {
public:
    static inline int LevelNo = 0;  // current level of the bus series
    static inline int LevelNo2 = 0; // current level of the car series
    static inline int LevelNo3 = 0; // current level of the monster series
    static inline int MissionNo = 1;
    static inline bool IsComeFromMenu = true;
    static inline bool IsReplayGame = false;
    static inline int Total_Enemy_Instantitale = 0;
    static inline int busparking = 0; // bus parkings completed in this process

    // The texts of the mission the loader picked.
    static inline std::string MissionName, MissionTask;
    static inline int TotalKillInMission = 0;

    // Back to the values a fresh process starts with (tests).
    static void Reset();
};

} // namespace game
