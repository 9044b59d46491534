/*
 * Shows the coupling button while a collider of the matching name overlaps this trigger and hides
 * it on exit, through a reference bound in Start.
 */
#include "world/ConnectCollider.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace game {

void ConnectCollider::Fields(FieldSet<ConnectCollider>& f) {
    f("connectTrailerButton", &ConnectCollider::connectTrailerButton);
}

void ConnectCollider::Start() {
    // If either lookup fails the field keeps its value, and a null one makes both trigger handlers
    // do nothing.
    if (SceneObject* controls = SceneObject::Find("UI/Controls"))
        if (Transform* b = controls->transform().Find("ConnectTrailer")) connectTrailerButton = &b->gameObject();
}

void ConnectCollider::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() == kOtherSide && connectTrailerButton) connectTrailerButton->SetActive(true);
}

void ConnectCollider::OnTriggerExit(Collider& other) {
    if (other.gameObject().name() == kOtherSide && connectTrailerButton) connectTrailerButton->SetActive(false);
}

} // namespace game
