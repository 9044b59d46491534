#pragma once
// On the pause panel "UI/Paused": when the panel is shown it stops the world (time scale and
// physics step 0), has the pause button's MenuEnable mute the world and play the menu music,
// and fills the pages' controls from the saved settings without applying them again; the
// header shows the money balance and the navigation page the player's name, level and
// experience. When the panel is hidden, MenuEnable brings sound and time back.
//
//   {"type": "OnSettingsEnable", "settings": "<page>", "nav": "<page>", "controls": "<page>",
//    "garage": "<page>", "Headercash": "<header with the text Balance>"}
//
// Controls, by path below their page: settings "Quality/Low|Medium|High", "Shadows/On|Off",
// "Grass/On|Off", "Bloom/On|Off", "Color/On|Off", "Resolution/100|75|50"; controls
// "Controllers/Button|Tilt|Steering", "Gear/Auto|Manual", "Sensitivity/Slider",
// "Sound/Slider"; navigation "Panel/Header/Name", "Panel/Profile/Panel/Experience",
// "Panel/Profile/Panel/Logo/Ring" (filled to the level's experience).
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class SettingMenuButtons;

class OnSettingsEnable : public platform::Component {
public:
    platform::Ref<platform::SceneObject> settings, nav, controls, garage;
    platform::Ref<platform::SceneObject> Headercash;
    // The pause button "UI/Pause", found when the panel opens.
    platform::Ref<platform::SceneObject> pause;
    bool isProfileImgSet = false;

    static void Fields(platform::FieldSet<OnSettingsEnable>& f);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Sets the pages' controls from the saved settings (their changes ignored meanwhile).
    void FillControls();
    // The money balance in the header and the player's name, level and experience.
    void ShowStatus();

private:
    void CollectControls();
    void RestoreTimeIfStopped();
    std::vector<SettingMenuButtons*> controls_;
    bool stoppedTime_ = false;
};

} // namespace game
