#pragma once
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

// Children outside the mask's rectangle are not drawn and take no pointers.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    static void Fields(FieldSet<Mask>& f);
};

} // namespace platform
