/*
 * Opens and closes the panel by switching its own object, so the active state is the only record
 * of being open. Toggle reads the object's own switch, isOpen that of its parents too.
 */
#include "frontend/QuickPause.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace game {

void QuickPause::Fields(FieldSet<QuickPause>& f) {
    f.Method("Open", &QuickPause::Open);
    f.Method("Close", &QuickPause::Close);
    f.Method("Toggle", &QuickPause::Toggle);
}

void QuickPause::Open() {
    // Over everything else on the screen, greetings and notices made later included.
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
}
void QuickPause::Close() { gameObject().SetActive(false); }
void QuickPause::Toggle() {
    if (gameObject().activeSelf()) Close();
    else Open();
}
bool QuickPause::isOpen() const { return gameObject().activeInHierarchy(); }

// Null too when the panel found is another kind of PausePanel.
QuickPause* QuickPause::Find() { return dynamic_cast<QuickPause*>(PausePanel::Find()); }

} // namespace game
