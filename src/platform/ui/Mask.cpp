/*
 * Registers showMaskGraphic so that content can set it by name.
 */
#include "platform/ui/Mask.h"

#include "platform/content/Fields.h"

namespace platform {

void Mask::Fields(FieldSet<Mask>& f) { f("showMaskGraphic", &Mask::showMaskGraphic); }

} // namespace platform
