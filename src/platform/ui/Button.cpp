/*
 * Sends clicks, scripts and the registered Press method through one function, so onClick fires
 * only while the button is active, enabled and interactable.
 */
#include "platform/ui/Button.h"

#include "platform/content/Fields.h"

namespace platform {

void Button::Fields(FieldSet<Button>& f) {
    f.Inherit<Selectable>();
    f("onClick", &Button::onClick);
    f.Method("Press", &Button::PressMethod);
}

void Button::PressMethod() { Press(); }

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

} // namespace platform
