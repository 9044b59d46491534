#include "platform/vehicle/Drv_UIController.h"

#include "platform/content/Fields.h"
#include "platform/core/Time.h"

namespace platform {

void Drv_UIController::Fields(FieldSet<Drv_UIController>& f) {
    f("sensitivity", &Drv_UIController::sensitivity)("gravity", &Drv_UIController::gravity);
    // Readable by play scripts and debug printers; content leaves them at rest.
    f("pressing", &Drv_UIController::pressing)("input", &Drv_UIController::input);
}

void Drv_UIController::Update() {
    const float rate = pressing ? sensitivity : gravity;
    input = MoveTowards(input, pressing ? 1.0f : 0.0f, rate * Time::deltaTime());
}

// A control that is switched off is not held, whatever the pointer does afterwards.
void Drv_UIController::OnDisable() {
    pressing = false;
    input = 0.0f;
}

void Drv_UIController::OnPointerDown(PointerEventData&) { pressing = true; }
void Drv_UIController::OnPointerUp(PointerEventData&) { pressing = false; }

} // namespace platform
