// The pause panel's tab bar: one highlighted tab with its selected icon, "Navigation" first.
#include <gtest/gtest.h>

#include <string>

#include "frontend/MenuChange.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

using namespace platform;
using game::MenuChange;

namespace {
// Checks the tab bar through two signs on each tab: the alpha of the tab's own image is the
// highlight, and the sprite of its child image is the icon. The fixture gives the four tabs normal
// icons and the menu a separate selected icon for each, then runs a frame so the starting choice
// is made before a test looks.
class TabBar : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* bar = SceneObject::Create("Tabs");
        const char* names[] = {"Settings", "Navigation", "Controls", "Garage"};
        for (int i = 0; i < 4; ++i) {
            tabs[i] = SceneObject::Create(names[i], &bar->transform());
            tabs[i]->AddComponent<Image>();
            // The child must be called "Image", since Icon() finds it by that name.
            SceneObject::Create("Image", &tabs[i]->transform())->AddComponent<Image>()->sprite =
                std::string("Icons/") + names[i];
        }
        menu = bar->AddComponent<MenuChange>();
        // Indexes follow the order of the names above, so 1 is Navigation and 3 is Garage in the
        // checks.
        menu->settings = tabs[0];
        menu->nav = tabs[1];
        menu->controls = tabs[2];
        menu->garage = tabs[3];
        menu->settingsSelected = "Icons/SettingsOn";
        menu->navSelected = "Icons/NavigationOn";
        menu->controlsSelected = "Icons/ControlsOn";
        menu->garageSelected = "Icons/GarageOn";
        rt.Frame(1.0 / 60);
    }
    float Highlight(int i) { return tabs[i]->GetComponent<Image>()->color.a; }
    std::string Icon(int i) { return tabs[i]->transform().Find("Image")->gameObject().GetComponent<Image>()->sprite; }
    Runtime rt;
    SceneObject* tabs[4] = {};
    MenuChange* menu = nullptr;
};
} // namespace

TEST_F(TabBar, StartsOnNavigationAndHighlightsOnlyTheSelectedTab) {
    // OnMenuChanged() has not been called yet; this choice comes from starting up.
    EXPECT_EQ(menu->selected, "Navigation");
    EXPECT_EQ(Highlight(1), 1.0f);
    EXPECT_EQ(Icon(1), "Icons/NavigationOn");
    for (int i : {0, 2, 3}) EXPECT_EQ(Highlight(i), 0.0f) << i;

    menu->OnMenuChanged("Garage");
    EXPECT_EQ(Highlight(3), 1.0f);
    EXPECT_EQ(Icon(3), "Icons/GarageOn");
    for (int i : {0, 1, 2}) EXPECT_EQ(Highlight(i), 0.0f) << i;
    EXPECT_EQ(Icon(0), "Icons/Settings");
    EXPECT_EQ(Icon(1), "Icons/Navigation") << "the normal icon comes back";
    EXPECT_EQ(Icon(2), "Icons/Controls");

    // No tab has this name, so both the selection and the highlight must stay on Garage.
    menu->OnMenuChanged("Jobs");
    EXPECT_EQ(menu->selected, "Garage") << "other names do nothing";
    EXPECT_EQ(Highlight(3), 1.0f);
}
