/*
 * Keeps a list of toggles and switches the others off when one goes on. Toggles add and remove
 * themselves, and call NotifyToggleOn with their own isOn already set.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/ui/Toggle.h"

namespace platform {

void ToggleGroup::Fields(FieldSet<ToggleGroup>& f) { f("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Walks a copy, since listeners run by SetIsOn may register or unregister toggles and so
    // invalidate iterators into toggles_.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (t == on || !t->isOn) continue;
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::Start() {
    // Exactly one on unless switching all off is allowed: keep the first that is on.
    Toggle* first = nullptr;
    for (Toggle* t : toggles_)
        if (t->isOn) {
            if (!first) first = t;
            else t->SetIsOnWithoutNotify(false);
        }
    // Falls back to the first toggle registered. Toggles register in Awake, and no event fires for
    // this choice.
    if (!first && !allowSwitchOff && !toggles_.empty()) toggles_.front()->SetIsOnWithoutNotify(true);
}

} // namespace platform
