/*
 * Loads the template named by Menu once, when the component starts, and instantiates it without a
 * parent; an empty path or a failed load ends in a warning and no menu.
 */
#include "frontend/MenuInstantiate.h"

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace game {

void MenuInstantiate::Fields(FieldSet<MenuInstantiate>& f) { f("Menu", &MenuInstantiate::Menu); }

void MenuInstantiate::Start() {
    const SceneObject* menu = Menu.empty() ? nullptr : Resources::Load(Menu);
    if (!menu) {
        Log::Warning("menu: no template \"", Menu, "\" to make the menu from");
        return;
    }
    Instantiate(*menu, nullptr);
}

} // namespace game
