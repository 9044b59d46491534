/*
 * Start and OnEnable run the same switch, which is harmless to repeat; `bus2` is shown before
 * `bus1` is hidden.
 */
#include "garage/reposition.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace game {

void reposition::Fields(FieldSet<reposition>& f) { f("bus1", &reposition::bus1)("bus2", &reposition::bus2); }

void reposition::Start() { Switch(); }

void reposition::OnEnable() { Switch(); }

void reposition::Switch() {
    if (bus2) bus2->SetActive(true);
    if (bus1) bus1->SetActive(false);
}

} // namespace game
