/*
 * Gives LevelBuilder the car series' current level and zeroes the process-wide
 * Total_Enemy_Instantitale in its preparation.
 */
#include "parking/carlevel.h"

#include "parking/PlayerPref.h"
#include "platform/content/Fields.h"

namespace game {

void carlevel::Fields(platform::FieldSet<carlevel>& f) { f.Inherit<LevelBuilder>(); }
int carlevel::LevelNumber() const { return PlayerPref::LevelNo2; }
void carlevel::Prepare() { PlayerPref::Total_Enemy_Instantitale = 0; }

} // namespace game
