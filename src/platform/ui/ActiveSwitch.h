#pragma once
// Shows or hides its own object when an event asks, e.g. a panel's close button:
//   "onClick": [{"target": "UI/Tutorial", "component": "ActiveSwitch", "method": "Hide"}]
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

class ActiveSwitch : public Component {
public:
    static void Fields(FieldSet<ActiveSwitch>& f);
    void Show();
    void Hide();
    void Toggle();
};

} // namespace platform
