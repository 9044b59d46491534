/*
 * Looks the pause panel up by scene path afresh on each call, giving null when any step is absent.
 */
#include "cockpit/PausePanel.h"

#include "platform/core/SceneObject.h"

namespace game {

PausePanel* PausePanel::Find() {
    using platform::SceneObject;
    SceneObject* ui = SceneObject::Find("UI");
    platform::Transform* t = ui ? ui->transform().Find("Paused") : nullptr;
    return t ? t->gameObject().GetComponent<PausePanel>() : nullptr;
}

} // namespace game
