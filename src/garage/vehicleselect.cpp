/*
 * Activates one of two scene objects by a stored integer and leaves the other alone, so the scene
 * should keep both inactive beforehand.
 */
#include "garage/vehicleselect.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"

using namespace platform;

namespace game {

void vehicleselect::Fields(FieldSet<vehicleselect>& f) {
    f("cargame", &vehicleselect::cargame)("monstergame", &vehicleselect::monstergame);
}

void vehicleselect::Start() {
    // Any stored value other than 1 selects `monstergame`.
    SceneObject* shown = Stores::Plain().GetInt(kSelectionKey) == 1 ? cargame.get() : monstergame.get();
    if (shown) shown->SetActive(true);
}

} // namespace game
