#pragma once
// The parking mode's scenes and the few things its components share: where each series is
// played, the way back to the mode's menu with a notice, the panels of a level and the
// unlock marks of the plain store.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

namespace parking {

// Build indices and names. The bus levels have a scene of their own; the car and monster
// levels share one, which shows the vehicle "vehicleselection" asks for.
constexpr int kWelcomeScene = 0;
constexpr int kBusScene = 2;
constexpr int kDriveScene = 3;
constexpr const char* kMenuScene = "busing";

// Tags of what ends a bus level in a crash.
bool IsBusObstacleTag(std::string_view tag);

// Loads the mode's menu; `notice` (when not empty) is shown on its level selection and
// written to the log.
void ReturnToMenu(const std::string& notice);
// Loads the mode's menu at full speed (a level's "Menu" button).
void OpenMenu();
// The notice waiting for the menu, taken (cleared) by the one who shows it.
std::string TakeMenuNotice();
bool HasMenuNotice();

// The level's panel "UI/<name>", shown or not (a level's template cannot point at the
// scene's panels, so its components look them up when they start).
platform::SceneObject* LevelPanel(const char* name);

// Binds the button called `name` below the panel to `action`, in place of what it did before.
void BindButton(platform::SceneObject* panel, const char* name, std::function<void()> action);

// A level's four panels (those not set in the scene found by name under the scene's "UI")
// and their buttons bound to the vehicle's level rules: Pause on the game-play panel,
// Resume on the pause panel, Restart, Home and Menu on the pause, game-over and clear
// panels, Next on the clear panel.
struct LevelActions {
    std::function<void()> pause, resume, restart, home, next;
};
void SetUpLevelPanels(platform::Ref<platform::SceneObject>& pausepanel, platform::Ref<platform::SceneObject>& gameoverpanel,
                      platform::Ref<platform::SceneObject>& lvlclearpanel,
                      platform::Ref<platform::SceneObject>& gameplaypanel, const LevelActions& actions);

// Shows `show` and hides the other panels of a level (null entries are skipped).
void ShowOnly(const std::vector<platform::Ref<platform::SceneObject>*>& panels,
              const platform::Ref<platform::SceneObject>* show);

// An unlock mark or counter of the plain store, read as a level number in 1..last: a value
// outside is clamped and said once in the log (the stored value is left as it is).
int StoredLevel(const char* key, int last);
// Raises a stored unlock mark to `level` (never lowers it, never beyond `last`).
void RaiseUnlock(const char* key, int level, int last);
// Adds one to a plain-store counter.
void Count(const char* key);

// The pause key went down this frame: Esc or P, or a controller's start button (as in the
// world).
bool PausePressed();
// Pauses or resumes a level on the pause key, while it is neither failed nor cleared.
void PauseKey(platform::SceneObject* pausepanel, platform::SceneObject* gameoverpanel,
              platform::SceneObject* lvlclearpanel, const std::function<void()>& pause,
              const std::function<void()>& resume);

// Opens a page of the publisher (no browser hook on this platform yet: the address is logged).
void OpenLink(const std::string& url);

} // namespace parking

} // namespace game
