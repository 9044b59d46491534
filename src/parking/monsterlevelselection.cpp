/*
 * Gives LevelBuilder the monster series' current level and zeroes Total_Enemy_Instantitale in its
 * preparation, so no count carries over from an earlier level.
 */
#include "parking/monsterlevelselection.h"

#include "parking/PlayerPref.h"
#include "platform/content/Fields.h"

namespace game {

void monsterlevelselection::Fields(platform::FieldSet<monsterlevelselection>& f) { f.Inherit<LevelBuilder>(); }
int monsterlevelselection::LevelNumber() const { return PlayerPref::LevelNo3; }
void monsterlevelselection::Prepare() { PlayerPref::Total_Enemy_Instantitale = 0; }

} // namespace game
