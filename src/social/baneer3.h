#pragma once
// Marks where a second banner advertisement would sit. No behaviour.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class baneer3 : public platform::Component {
public:
    static void Fields(platform::FieldSet<baneer3>& f);
};

} // namespace game
