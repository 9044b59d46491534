#pragma once
// Makes a menu from a template when its object starts, at the root of the scene.
//
//   {"type": "MenuInstantiate", "Menu": "<template resource path>"}
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class MenuInstantiate : public platform::Component {
public:
    std::string Menu; // resource path of the template

    static void Fields(platform::FieldSet<MenuInstantiate>& f);
    void Start() override;
};

} // namespace game
