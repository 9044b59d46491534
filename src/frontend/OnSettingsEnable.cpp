#include "frontend/OnSettingsEnable.h"

#include "jobs/JobList.h"

#include <initializer_list>
#include <string>

#include "frontend/MenuEnable.h"
#include "frontend/SettingMenuButtons.h"
#include "garage/TruckList.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/Drv_Settings.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"
#include "state/SettingValues.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

namespace {
template <typename T> T* At(SceneObject* root, const std::string& path) {
    Transform* t = root ? root->transform().Find(path) : nullptr;
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// Switches on the toggle `on` of a group and off the others, without their change events.
// The one switched on goes first: a group does not let its last toggle go off.
void Select(SceneObject* page, const char* group, const char* on, std::initializer_list<const char*> names) {
    const std::string g = std::string(group) + "/";
    if (Toggle* t = At<Toggle>(page, g + on)) t->SetIsOnWithoutNotify(true);
    for (const char* name : names)
        if (std::string_view(name) != on)
            if (Toggle* t = At<Toggle>(page, g + name)) t->SetIsOnWithoutNotify(false);
}

void SetSlider(SceneObject* page, const char* path, float value) {
    if (Slider* s = At<Slider>(page, path)) s->SetValueWithoutNotify(value);
}

void SetText(SceneObject* root, const char* path, const std::string& text) {
    if (Text* t = At<Text>(root, path)) t->text = text;
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }
} // namespace

void OnSettingsEnable::Fields(FieldSet<OnSettingsEnable>& f) {
    f("settings", &OnSettingsEnable::settings)("nav", &OnSettingsEnable::nav)("controls", &OnSettingsEnable::controls);
    f("garage", &OnSettingsEnable::garage)("Headercash", &OnSettingsEnable::Headercash);
    f("isProfileImgSet", &OnSettingsEnable::isProfileImgSet);
}

void OnSettingsEnable::CollectControls() {
    controls_.clear();
    for (SceneObject* page : {settings.get(), nav.get(), controls.get(), garage.get()}) {
        if (!page) continue;
        Transform& p = page->transform();
        for (size_t i = 0; i < p.childCount(); ++i) {
            Transform& group = *p.GetChild(i);
            for (size_t j = 0; j < group.childCount(); ++j)
                if (auto* c = group.GetChild(j)->gameObject().GetComponent<SettingMenuButtons>())
                    controls_.push_back(c);
        }
    }
}

void OnSettingsEnable::OnEnable() {
    if (AdsControl* ads = AdsControl::instance) ads->showfullads();
    pause = SceneObject::Find("UI/Pause");
    if (MenuEnable* menu = pause ? pause->GetComponent<MenuEnable>() : nullptr) menu->Enabled();
    FillControls();
    // The game stands still; routines that must go on count real time.
    Time::SetTimeScale(0);
    Time::SetFixedDeltaTime(0);
    stoppedTime_ = true;
    ShowStatus();
    // The navigation page's current job and map, as they are now.
    if (JobList* board = JobList::Find()) board->SetCurrentJobMenu();
    if (SceneObject* ui = SceneObject::Find("UI"))
        if (Transform* transition = ui->transform().Find("Transition")) transition->gameObject().SetActive(false);
}

void OnSettingsEnable::FillControls() {
    CollectControls();
    for (SettingMenuButtons* c : controls_) c->triggerChange = false;

    SceneObject* page = controls.get();
    static constexpr const char* kLayouts[] = {"Button", "Tilt", "Steering"}; // 0, 1, 2
    Select(page, "Controllers", kLayouts[SettingValues::Controller()], {"Button", "Tilt", "Steering"});
    Select(page, "Gear", SettingValues::AutomaticGear() ? "Auto" : "Manual", {"Auto", "Manual"});
    SetSlider(page, "Sensitivity/Slider", SettingValues::Sensitivity());
    SetSlider(page, "Sound/Slider", SettingValues::Audio());

    // The graphics toggles show what the game runs with too, not the state they were left
    // in (after a restart that would be the scene's).
    page = settings.get();
    const std::string quality = SettingValues::Quality();
    Select(page, "Quality", quality.c_str(), {"Low", "Medium", "High"});
    Select(page, "Shadows", OnOff(SettingValues::Shadows()), {"On", "Off"});
    Select(page, "Grass", OnOff(SettingValues::Grass()), {"On", "Off"});
    Select(page, "Bloom", OnOff(SettingValues::Bloom()), {"On", "Off"});
    Select(page, "Color", OnOff(SettingValues::ColorGrading()), {"On", "Off"});
    const float res = Prefs::Resolution();
    if (res == 1.0f) Select(page, "Resolution", "100", {"100", "75", "50"});
    else if (res == 1.5f) Select(page, "Resolution", "75", {"100", "75", "50"});
    else if (res == 2.0f) Select(page, "Resolution", "50", {"100", "75", "50"});

    for (SettingMenuButtons* c : controls_) c->triggerChange = true;
}

void OnSettingsEnable::ShowStatus() {
    SetText(Headercash.get(), "Balance", TsTools::MoneyStr(Prefs::Money()));
    SceneObject* page = nav.get();
    SetText(page, "Panel/Profile/Panel/Experience", std::to_string(Prefs::Level()));
    SetText(page, "Panel/Header/Name", Prefs::Player());
    if (Image* ring = At<Image>(page, "Panel/Profile/Panel/Logo/Ring")) {
        const int needed = Prefs::XpToLevelUp();
        ring->SetFillAmount(needed > 0 ? static_cast<float>(Prefs::Xp()) / static_cast<float>(needed) : 0.0f);
    }
    // The dealership: its lists when the panel opens on the garage page, and the menu map's
    // model of the truck driven.
    if (Transform* t = garage ? garage->transform().Find("Garage") : nullptr)
        if (auto* list = t->gameObject().GetComponent<TruckList>()) {
            if (garage->activeSelf()) list->SetList();
            list->SetNavTruck(Prefs::CurrentTruck());
        }
}

void OnSettingsEnable::OnDisable() {
    if (MenuEnable* menu = pause ? pause->GetComponent<MenuEnable>() : nullptr) {
        // The pause button eases the world back in; a hidden one cannot, and then the world
        // comes back at once rather than staying silent and still.
        if (pause->activeInHierarchy()) menu->Disabled();
        else menu->RestoreAtOnce();
    }
    RestoreTimeIfStopped();
}

void OnSettingsEnable::OnDestroy() { RestoreTimeIfStopped(); }

// Without a pause button to ease time back in (none in the scene, hidden, or gone with the
// scene), the world would stand still for good once the panel is closed: it runs on at full
// speed at once.
void OnSettingsEnable::RestoreTimeIfStopped() {
    if (!stoppedTime_) return;
    stoppedTime_ = false;
    if (Time::timeScale() == 0) {
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(Drv_Settings::Instance()->fixedTimeStep);
    }
}

} // namespace game
