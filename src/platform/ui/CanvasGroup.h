#pragma once
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

// Fades and blocks a whole subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    static void Fields(FieldSet<CanvasGroup>& f);
};

} // namespace platform
