#pragma once
// Loads a scene when an event asks: buttons in content call `Load` with the scene's name
// (or build index written as a number), e.g.
//   "onClick": [{"target": "Menu", "component": "SceneSwitch", "method": "Load", "arg": "Main"}]
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

class SceneSwitch : public Component {
public:
    static void Fields(FieldSet<SceneSwitch>& f);
    void Load(std::string scene);
};

} // namespace platform
