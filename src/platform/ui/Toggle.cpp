/*
 * Flips an on/off state on a click and shows it through a graphic's alpha. Changes go through Set,
 * which lets an active group override the request before the graphic and listeners see the result.
 */
#include "platform/ui/Toggle.h"

#include "platform/content/Fields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace platform {

void Toggle::Fields(FieldSet<Toggle>& f) {
    f.Inherit<Selectable>();
    f("isOn", &Toggle::isOn)("group", &Toggle::group)("graphic", &Toggle::graphic)("onValueChanged", &Toggle::onValueChanged);
    f.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::Awake() {
    Selectable::Awake();
    if (group) group->Register(this);
    UpdateGraphic();
}

void Toggle::OnDestroy() {
    if (group) group->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group) group->Unregister(this);
    group = g;
    if (group) {
        group->Register(this);
        // Joining while on switches the group's other toggles off, with their events.
        if (isOn) group->NotifyToggleOn(this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    const bool before = isOn;
    isOn = on;
    if (group && group->isActiveAndEnabled() && isActiveAndEnabled()) {
        // In a group that may not be empty, the last toggle on stays on.
        if (isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff)) {
            // Turning off the only toggle that is on lands here and is undone; `before` then
            // equals isOn, so no event fires. When another toggle takes over, it is already on, so
            // this one may go off.
            isOn = true;
            group->NotifyToggleOn(this, notify);
        }
    }
    UpdateGraphic();
    if (notify && before != isOn) onValueChanged.Invoke(isOn);
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->tint.a = isOn ? 1.0f : 0.0f;
}

} // namespace platform
