/*
 * Holds what the parking components share: the ways back to the menu, the search for a level's
 * panels and buttons, and the progress numbers in the plain store. A notice travels through one
 * process-wide string, which ReturnToMenu fills before it loads the menu and TakeMenuNotice
 * empties. SetUpLevelPanels fills the panel references first and binds their buttons afterwards;
 * ShowOnly and PauseKey then work on such panels.
 */
#include "parking/ParkingScenes.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/UrlOpener.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"

using namespace platform;

namespace game::parking {

namespace {
// A function-local static is built on first use and lives until the process ends, so the text
// survives the change of scene.
std::string& Notice() {
    static std::string notice;
    return notice;
}
} // namespace

bool IsBusObstacleTag(std::string_view tag) {
    static constexpr std::string_view kTags[] = {"crash", "baricade", "fence", "pole", "wall", "block", "pipe"};
    return std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
}

// An empty notice does not erase one that is still waiting. Unlike OpenMenu, this leaves the time
// scale as it is.
void ReturnToMenu(const std::string& notice) {
    if (!notice.empty()) {
        Log::Warning("parking: ", notice);
        Notice() = notice;
    }
    SceneManager::Get().LoadScene(kMenuScene);
}

void OpenMenu() {
    // A paused level may have left the time scale at 0, and the menu must not start frozen.
    Time::SetTimeScale(1);
    SceneManager::Get().LoadScene(kMenuScene);
}

// The exchange hands out the text and leaves an empty string behind, so a notice is shown once.
std::string TakeMenuNotice() { return std::exchange(Notice(), std::string()); }
bool HasMenuNotice() { return !Notice().empty(); }

// Gives null when the scene has no "UI" object or no such child; BindButton accepts that.
SceneObject* LevelPanel(const char* name) {
    SceneObject* ui = SceneObject::Find("UI");
    Transform* t = ui ? ui->transform().Find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

namespace {
// The first button called `name` at or below `o`, however the panel lays its buttons out.
Button* ButtonNamed(SceneObject& o, std::string_view name) {
    // Depth first, the object before its children. An object with the right name but no Button
    // does not end the search, which goes on below it.
    if (o.name() == name)
        if (auto* b = o.GetComponent<Button>()) return b;
    for (size_t i = 0; i < o.transform().childCount(); ++i)
        if (Button* b = ButtonNamed(o.transform().GetChild(i)->gameObject(), name)) return b;
    return nullptr;
}
} // namespace

void BindButton(SceneObject* panel, const char* name, std::function<void()> action) {
    Button* b = panel ? ButtonNamed(*panel, name) : nullptr;
    if (!b) return;
    // Clearing first means that binding twice does not run two actions on one press. A missing
    // panel or button was skipped above, so a panel may leave out buttons it does not need.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(action));
}

// Compares the addresses of the references, not the objects they point to: `show` must be one of
// the pointers in `panels`. A copy of the reference would match none and hide them all, as null
// does.
void ShowOnly(const std::vector<Ref<SceneObject>*>& panels, const Ref<SceneObject>* show) {
    for (Ref<SceneObject>* p : panels)
        if (p && *p) (*p)->SetActive(p == show);
}

int StoredLevel(const char* key, int last) {
    const int stored = Stores::Plain().GetInt(key, 1);
    // The inner max keeps the upper bound at 1 or more, because std::clamp needs ordered bounds.
    // With last = 3, a stored 7 reads as 3 and a stored 0 as 1; a missing key reads as 1.
    const int clamped = std::clamp(stored, 1, std::max(1, last));
    if (clamped != stored) {
        // Once per key and value, however often a menu opens.
        static std::set<std::pair<std::string, int>> said;
        if (said.emplace(key, stored).second)
            Log::Warning("parking: stored \"", key, "\" is ", stored, ", outside levels 1 to ", std::max(1, last),
                         "; using ", clamped);
    }
    return clamped;
}

// With last = 3, a call for level 4 is cut to 3: a stored 2 becomes 3, and a stored 3 is not
// written again.
void RaiseUnlock(const char* key, int level, int last) {
    PlainStore& plain = Stores::Plain();
    level = std::min(level, std::max(1, last));
    if (plain.GetInt(key, 1) < level) plain.SetInt(key, level);
}

void Count(const char* key) {
    PlainStore& plain = Stores::Plain();
    plain.SetInt(key, plain.GetInt(key, 0) + 1);
}

bool PausePressed() {
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P)) return true;
    // Controller 0 is asked only when at least one is connected.
    return Input::controllerCount() > 0 && Input::GetControllerButtonDown(0, "start");
}

void PauseKey(SceneObject* pausepanel, SceneObject* gameoverpanel, SceneObject* lvlclearpanel,
              const std::function<void()>& pause, const std::function<void()>& resume) {
    if (!PausePressed()) return;
    auto shown = [](SceneObject* o) { return o && o->activeSelf(); };
    // Once the level has ended, the key does nothing. Otherwise the pause panel itself tells
    // whether the level is paused, so `pause` must show it and `resume` hide it for the key to
    // alternate.
    if (shown(gameoverpanel) || shown(lvlclearpanel)) return;
    if (shown(pausepanel)) resume();
    else pause();
}

void OpenLink(const std::string& url) { UrlOpener::Open(url); } // https only, refused with a log line otherwise

void SetUpLevelPanels(Ref<SceneObject>& pausepanel, Ref<SceneObject>& gameoverpanel, Ref<SceneObject>& lvlclearpanel,
                      Ref<SceneObject>& gameplaypanel, const LevelActions& actions) {
    // Only empty references are looked up, so a panel set in the scene wins. This must come before
    // the bindings, which skip a panel that is still null.
    if (!pausepanel) pausepanel = LevelPanel("Pause");
    if (!gameoverpanel) gameoverpanel = LevelPanel("GameOver");
    if (!lvlclearpanel) lvlclearpanel = LevelPanel("LevelClear");
    if (!gameplaypanel) gameplaypanel = LevelPanel("GamePlay");
    // The level's buttons belong to the scene, the vehicle to the level's copy: bind them now.
    BindButton(gameplaypanel.get(), "Pause", actions.pause);
    BindButton(pausepanel.get(), "Resume", actions.resume);
    for (SceneObject* panel : {pausepanel.get(), gameoverpanel.get(), lvlclearpanel.get()}) {
        BindButton(panel, "Restart", actions.restart);
        BindButton(panel, "Home", actions.home);
        BindButton(panel, "Menu", [] { OpenMenu(); });
    }
    BindButton(lvlclearpanel.get(), "Next", actions.next);
}

} // namespace game::parking
