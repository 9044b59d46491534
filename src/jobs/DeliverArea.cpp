/*
 * Reacts to the player's truck crossing a trigger volume, using the saved job to decide what to
 * show. Entering the destination with the trailer coupled opens the park prompt and wires its
 * button to JobFunctions::AutoPark; leaving hides the prompt and unwires the button. The object's
 * name is compared with the job's cities, so it must equal the saved city name.
 */
#include "jobs/DeliverArea.h"

#include <cmath>

#include "jobs/JobFunctions.h"
#include "platform/content/Fields.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"

using namespace platform;

namespace game {

namespace {
SceneObject* Arrow() {
    SceneObject* truck = SceneObject::Find("Truck");
    Transform* t = truck ? truck->transform().Find("Arrow") : nullptr;
    return t ? &t->gameObject() : nullptr;
}

Button* ParkButton() {
    SceneObject* prompt = JobFunctions::Ui("Autopark");
    Transform* t = prompt ? prompt->transform().Find("Bg/Button") : nullptr;
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
}
} // namespace

void DeliverArea::Fields(FieldSet<DeliverArea>&) {}

bool DeliverArea::IsPlayerTruck(Collider& c) {
    Transform* parent = c.transform().parent();
    // The tag is tested on the direct parent alone, so a collider nested deeper under the tagged
    // object is not counted.
    if (!parent || !parent->gameObject().CompareTag("Player")) return false;
    return c.gameObject().GetComponentInParent<Drv_CarControllerV3>() != nullptr;
}

void DeliverArea::OnTriggerEnter(Collider& other) {
    if (!IsPlayerTruck(other)) return;
    // The arrow goes off on entering any delivery area, before the job is checked.
    if (SceneObject* arrow = Arrow()) arrow->SetActive(false);
    if (Prefs::Job::JobID() == 0 || Prefs::Job::To() != gameObject().name() || !Prefs::IsTrailerContacted()) return;
    JobFunctions* jf = JobFunctions::Find();
    if (!jf) return;
    jf->ShowParkUi("button");
    StartRoutine("OfferPrompt", OfferPrompt());
    if (Button* b = ParkButton()) {
        // Entering again would otherwise add a second listener, and one click would call AutoPark
        // twice.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([jf] { jf->AutoPark(true); });
    }
}

void DeliverArea::OnTriggerExit(Collider& other) {
    if (!IsPlayerTruck(other) || Prefs::Job::JobID() == 0) return;
    // Without the trailer there is no prompt to withdraw, so this branch only deals with the arrow
    // at the pickup city.
    if (!Prefs::IsTrailerContacted()) {
        if (Prefs::Job::From() != gameObject().name()) return;
        // The arrow aims at the trailer and rides above the truck by itself; it only has to
        // be shown here.
        if (SceneObject* arrow = Arrow()) arrow->SetActive(true);
        return;
    }
    if (SceneObject* prompt = JobFunctions::Ui("Autopark")) prompt->SetActive(false);
    if (Button* b = ParkButton()) b->onClick.RemoveAllListeners();
}

Routine DeliverArea::OfferPrompt() {
    SceneObject* prompt = JobFunctions::Ui("Autopark");
    Transform* bg = prompt ? prompt->transform().Find("Bg") : nullptr;
    if (!bg) co_return;
    // Held as a Ref because the object may be gone by the time the routine resumes after a frame;
    // the check after the wait relies on it.
    Ref<Transform> target = bg;
    for (float t = 0; t < kOfferSeconds; t += Time::unscaledDeltaTime()) {
        const float k = t / kOfferSeconds;
        // Eased out, with a little overshoot at the end.
        const float s = 0.6f + 0.4f * (1.0f - (1.0f - k) * (1.0f - k)) + 0.06f * std::sin(k * 3.14159265f);
        // The scale starts at 0.6, is 0.96 halfway (0.6 + 0.3 + 0.06) and about 1.017 at three
        // quarters, then settles to 1 after the loop.
        target->SetLocalScale(Vector3(s, s, 1));
        co_await NextFrame();
        if (!target) co_return;
    }
    target->SetLocalScale(Vector3(1, 1, 1));
}

} // namespace game
