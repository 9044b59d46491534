/*
 * Binds the marker's one field to its name in content data.
 */
#include "social/Banner.h"

#include "platform/content/Fields.h"

namespace game {

void Banner::Fields(platform::FieldSet<Banner>& f) { f("_sceneIndex", &Banner::_sceneIndex); }

} // namespace game
