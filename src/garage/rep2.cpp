/*
 * Registers `change` by name; it hides `bus2` before showing `bus1` and skips whichever reference
 * is unset.
 */
#include "garage/rep2.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace game {

void rep2::Fields(FieldSet<rep2>& f) {
    f("bus1", &rep2::bus1)("bus2", &rep2::bus2);
    f.Method("change", &rep2::change);
}

void rep2::change() {
    if (bus2) bus2->SetActive(false);
    if (bus1) bus1->SetActive(true);
}

} // namespace game
