/*
 * Registers a group's opacity, interactability and pointer blocking as fields that content can
 * set.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/content/Fields.h"

namespace platform {

void CanvasGroup::Fields(FieldSet<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

} // namespace platform
