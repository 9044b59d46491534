#pragma once
// Graphics quality switching (the settings page's quality toggles and the world
// start-up both go through SetQuality).
#include <string_view>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class SettingMenuButtons : public platform::Component {
public:
    static void Fields(platform::FieldSet<SettingMenuButtons>& f);
    // "QualityLow", "QualityMedium" or "QualityHigh"; anything else does nothing.
    static void SetQuality(std::string_view quality);
};

} // namespace game
