/*
 * Shows one of two scene objects and hides the other, by a stored integer read once at start.
 */
#include "parking/vehicleselect.h"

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
    // Nothing stored reads as 1, the car side; any other value, such as 0 or 2, picks the monster
    // side.
    const bool car = Stores::Plain().GetInt("vehicleselection", 1) == 1;
    if (cargame) cargame->SetActive(car);
    if (monstergame) monstergame->SetActive(!car);
}

} // namespace game
