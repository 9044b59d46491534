/*
 * Gives the content system an empty set of fields and methods.
 */
#include "social/baneer3.h"

#include "platform/content/Fields.h"

namespace game {

void baneer3::Fields(platform::FieldSet<baneer3>&) {}

} // namespace game
