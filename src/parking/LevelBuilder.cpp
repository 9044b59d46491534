/*
 * Starts a level as soon as its set-up component wakes, taking the series' details from the
 * virtual methods and leaving the building to SpawnLevel.
 */
#include "parking/LevelBuilder.h"

#include "parking/LevelSetup.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace platform;

namespace game {

void LevelBuilder::Fields(FieldSet<LevelBuilder>& f) {
    f("GOLevel", &LevelBuilder::GOLevel)("timeLimits", &LevelBuilder::timeLimits)("levelno", &LevelBuilder::levelno);
}

void LevelBuilder::Awake() {
    Time::SetTimeScale(1);
    // Runs before LevelNumber, so a series can prepare what its number depends on.
    Prepare();
    levelno = LevelNumber();
    ObLevel = parking::SpawnLevel({Series(), TargetTag(), &GOLevel, &timeLimits, levelno});
}

} // namespace game
