#pragma once
// A control that calls its onClick listeners when clicked (or pressed by a script or a
// keyboard shortcut).
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    static void Fields(FieldSet<Button>& f);
    void OnPointerClick(PointerEventData&) override;
    // What a click does, for scripts and keyboard shortcuts: invokes onClick when the
    // button is active and interactable. Returns whether it did.
    bool Press();

private:
    void PressMethod();
};

} // namespace platform
