/*
 * Lets events set up in content show, hide or toggle the component's own object, by registering
 * three methods by name that set its active flag.
 */
#include "platform/ui/ActiveSwitch.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

namespace platform {

void ActiveSwitch::Fields(FieldSet<ActiveSwitch>& f) {
    f.Method("Show", &ActiveSwitch::Show);
    f.Method("Hide", &ActiveSwitch::Hide);
    f.Method("Toggle", &ActiveSwitch::Toggle);
}

void ActiveSwitch::Show() { gameObject().SetActive(true); }
void ActiveSwitch::Hide() { gameObject().SetActive(false); }
void ActiveSwitch::Toggle() { gameObject().SetActive(!gameObject().activeSelf()); }

} // namespace platform
