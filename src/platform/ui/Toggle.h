#pragma once
// An on/off control, alone or one of a ToggleGroup (radio buttons).
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;
    ToggleGroup* group = nullptr;
    // Shown while on (a checkmark).
    Graphic* graphic = nullptr;
    Event<bool> onValueChanged;

    static void Fields(FieldSet<Toggle>& f);
    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData&) override;
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
};

} // namespace platform
