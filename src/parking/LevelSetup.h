#pragma once
// Builds a parking level from its template: the course, the player's vehicle and the target
// come in one copy. A level that cannot be played (no such level, no vehicle, no target) is
// not started: the mode's menu opens again with a notice saying why.
#include <string>
#include <vector>

namespace platform {
class SceneObject;
}

namespace game::parking {

struct LevelChoice {
    const char* series;                        // "bus", "car", "monster": for the notice
    const char* targetTag;                     // what the vehicle must reach
    const std::vector<std::string>* templates; // resource paths, level 1 first
    const std::vector<float>* timeLimits;      // seconds per level (0 or absent: untimed)
    int levelno = 0;                           // 1-based
};

// The copy of the level, placed under the root, or null after sending the player back to the
// menu. A timed level starts the countdown of "UI/GamePlay/Timer".
platform::SceneObject* SpawnLevel(const LevelChoice& choice);

// Hands the player's vehicle to the touch controls and the camera (after a level's copy
// brought it in); its gearbox reverses on the brake held at a standstill.
void BindPlayerVehicle();

} // namespace game::parking
