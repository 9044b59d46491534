#pragma once
// Toggles of which at most one is on (exactly one unless switching all off is allowed).
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    static void Fields(FieldSet<ToggleGroup>& f);
    void Start() override;
    void NotifyToggleOn(Toggle* t, bool notify);
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    bool AnyTogglesOn() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    std::vector<Toggle*> toggles_;
};

} // namespace platform
