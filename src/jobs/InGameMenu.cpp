/*
 * Looks the menu up through the "Pause" child of "UI" and gives null if the object, the child or
 * the component is absent.
 */
#include "jobs/InGameMenu.h"

#include "platform/core/SceneObject.h"

namespace game {

InGameMenu* InGameMenu::Find() {
    using platform::SceneObject;
    SceneObject* ui = SceneObject::Find("UI");
    platform::Transform* t = ui ? ui->transform().Find("Pause") : nullptr;
    return t ? t->gameObject().GetComponent<InGameMenu>() : nullptr;
}

} // namespace game
