#pragma once
// A press-and-hold control of the touch screen (a pedal, a steering button, the area that
// accepts look drags): `pressing` from pointer down to pointer up, and `input`, which
// rises towards 1 at `sensitivity` per second while held and falls back to 0 at
// `gravity` per second when let go.
//
//   {"type": "Drv_UIController", "sensitivity": 5, "gravity": 5}
//
// It needs a raycast-target graphic on its object (or a child) to receive the pointer.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"

namespace platform {

class Drv_UIController : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    float sensitivity = 5.0f;
    float gravity = 5.0f;
    bool pressing = false;
    float input = 0.0f;

    static void Fields(FieldSet<Drv_UIController>& f);
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
};

} // namespace platform
