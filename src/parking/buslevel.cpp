/*
 * Gives LevelBuilder the bus series' current level, with no fields or preparation of its own.
 */
#include "parking/buslevel.h"

#include "parking/PlayerPref.h"
#include "platform/content/Fields.h"

namespace game {

void buslevel::Fields(platform::FieldSet<buslevel>& f) { f.Inherit<LevelBuilder>(); }
int buslevel::LevelNumber() const { return PlayerPref::LevelNo; }
void buslevel::Prepare() {}

} // namespace game
