#pragma once
// The pause panel's tab bar: four tabs (settings, navigation, controls, garage), each an
// image (the highlight, seen only behind the selected tab) with a child "Image" (its icon,
// which shows its selected form on the selected tab). Each tab's button calls
// OnMenuChanged with "Settings", "Navigation", "Controls" or "Garage" (and shows its page).
//
//   {"type": "MenuChange", "settings": "<tab>", "nav": "<tab>", "controls": "<tab>",
//    "garage": "<tab>", "settingsSelected": "<sprite>", "navSelected": ..., ...}
#include <array>
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class MenuChange : public platform::Component {
public:
    platform::Ref<platform::SceneObject> settings, nav, controls, garage;
    // Icons of the selected tab (sprites), set in the scene.
    std::string settingsSelected, navSelected, controlsSelected, garageSelected;
    // The normal icons, as the tabs' "Image" children show them at start.
    std::string settingsSprite, navSprite, controlsSprite, garageSprite;

    static void Fields(platform::FieldSet<MenuChange>& f);
    // Takes the normal icons and selects "Navigation".
    void Start() override;
    // "Settings", "Navigation", "Controls" or "Garage"; other names do nothing.
    void OnMenuChanged(std::string Button);

    // The tab selected last ("Navigation" from the start), for tests and scripts.
    std::string selected;
};

} // namespace game
