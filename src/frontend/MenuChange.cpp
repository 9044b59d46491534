/*
 * Keeps one of four tabs looking selected by changing highlight opacity and icon sprites. Start
 * records the normal icons and makes the first selection; after that each button press goes
 * through OnMenuChanged, which redraws all the tabs from the stored sprite names.
 */
#include "frontend/MenuChange.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace game {

namespace {
Image* IconOf(SceneObject* tab) {
    Transform* t = tab ? tab->transform().Find("Image") : nullptr;
    return t ? t->gameObject().GetComponent<Image>() : nullptr;
}
} // namespace

void MenuChange::Fields(FieldSet<MenuChange>& f) {
    f("settings", &MenuChange::settings)("nav", &MenuChange::nav)("controls", &MenuChange::controls);
    f("garage", &MenuChange::garage)("settingsSelected", &MenuChange::settingsSelected);
    f("navSelected", &MenuChange::navSelected)("controlsSelected", &MenuChange::controlsSelected);
    f("garageSelected", &MenuChange::garageSelected)("selected", &MenuChange::selected);
    f.Method("OnMenuChanged", &MenuChange::OnMenuChanged);
}

void MenuChange::Start() {
    std::string* normal[] = {&settingsSprite, &navSprite, &controlsSprite, &garageSprite};
    SceneObject* tabs[] = {settings.get(), nav.get(), controls.get(), garage.get()};
    // The icons must be read before OnMenuChanged runs, because it overwrites them with the
    // selected or normal sprites. A tab without an icon keeps an empty name.
    for (int i = 0; i < 4; ++i)
        if (Image* icon = IconOf(tabs[i])) *normal[i] = icon->sprite;
    OnMenuChanged("Navigation");
}

void MenuChange::OnMenuChanged(std::string Button) {
    static constexpr std::array<const char*, 4> kNames{"Settings", "Navigation", "Controls", "Garage"};
    int chosen = -1;
    for (int i = 0; i < 4; ++i)
        if (Button == kNames[i]) chosen = i;
    if (chosen < 0) return;
    // These arrays must keep the order of kNames, since one index serves them all: "Controls"
    // gives 2, which picks controls, controlsSprite and controlsSelected.
    SceneObject* tabs[] = {settings.get(), nav.get(), controls.get(), garage.get()};
    const std::string* normal[] = {&settingsSprite, &navSprite, &controlsSprite, &garageSprite};
    const std::string* picked[] = {&settingsSelected, &navSelected, &controlsSelected, &garageSelected};
    for (int i = 0; i < 4; ++i) {
        if (!tabs[i]) continue;
        // The highlight is hidden by zero alpha, so the tab object itself stays active.
        if (Image* highlight = tabs[i]->GetComponent<Image>())
            highlight->color = Color(1, 1, 1, i == chosen ? 1.0f : 0.0f);
        if (Image* icon = IconOf(tabs[i])) icon->sprite = i == chosen ? *picked[i] : *normal[i];
    }
    selected = kNames[chosen];
}

} // namespace game
