#pragma once
// Marks where a banner advertisement would sit. No behaviour.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class Banner : public platform::Component {
public:
    int _sceneIndex = 0; // not used
    static void Fields(platform::FieldSet<Banner>& f);
};

} // namespace game
