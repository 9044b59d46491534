/*
 * Switches the rain off when a player collider enters the trigger and on again when one leaves.
 */
#include "world/TunnelEnterExit.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/rain/Rain.h"

namespace game {

using namespace platform;

namespace {
bool IsPlayer(const Collider& c) { return c.CompareTag("Player"); }

// Searched for on each crossing, with no pointer kept between calls. Null when the object, its
// child or the component is absent, and the handlers then do nothing.
Rain* TheRain() {
    SceneObject* assets = SceneObject::Find("Assets");
    if (!assets) return nullptr;
    Transform* r = assets->transform().Find("Rain");
    return r ? r->gameObject().GetComponent<Rain>() : nullptr;
}
} // namespace

void TunnelEnterExit::Fields(FieldSet<TunnelEnterExit>&) {}

void TunnelEnterExit::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (Rain* r = TheRain()) r->SetEnabled(false);
}

void TunnelEnterExit::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    if (Rain* r = TheRain()) r->SetEnabled(true);
}

} // namespace game
