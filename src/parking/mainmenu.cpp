/*
 * Sets up the level selection from the stored unlock marks and hands a chosen bus level to the
 * loader. Start applies the car and monster locks, shows a waiting notice and hides one bus lock;
 * after that the button methods take over. Bus levels are checked again in lvl, while the car and
 * monster buttons are held back here by their interactable flag.
 */
#include "parking/mainmenu.h"

#include "parking/Loading.h"
#include "parking/ParkingScenes.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace game {

void mainmenu::Fields(FieldSet<mainmenu>& f) {
    f("menupanel", &mainmenu::menupanel)("levelpanel", &mainmenu::levelpanel)("loader", &mainmenu::loader);
    f("lv2", &mainmenu::lv2)("lv3", &mainmenu::lv3)("lv4", &mainmenu::lv4)("lv5", &mainmenu::lv5);
    f("lv6", &mainmenu::lv6)("lv7", &mainmenu::lv7)("lv8", &mainmenu::lv8)("lv9", &mainmenu::lv9);
    f("lv10", &mainmenu::lv10)("levelCount", &mainmenu::levelCount)("notice", &mainmenu::notice);
    f("carButtons", &mainmenu::carButtons)("carLocks", &mainmenu::carLocks);
    f("monsterButtons", &mainmenu::monsterButtons)("monsterLocks", &mainmenu::monsterLocks);
    f("storeUrl", &mainmenu::storeUrl)("moreUrl", &mainmenu::moreUrl);
    f.Method("play", &mainmenu::play).Method("back", &mainmenu::back).Method("more", &mainmenu::more);
    f.Method("rate", &mainmenu::rate).Method("lvl", &mainmenu::lvl);
    f.Method("lvl1", &mainmenu::lvl1).Method("lvl2", &mainmenu::lvl2).Method("lvl3", &mainmenu::lvl3);
    f.Method("lvl4", &mainmenu::lvl4).Method("lvl5", &mainmenu::lvl5).Method("lvl6", &mainmenu::lvl6);
    f.Method("lvl7", &mainmenu::lvl7).Method("lvl8", &mainmenu::lvl8).Method("lvl9", &mainmenu::lvl9);
    f.Method("lvl10", &mainmenu::lvl10);
}

int mainmenu::UnlockedBusLevel() const { return parking::StoredLevel("DPG1", levelCount); }

void mainmenu::ShowLocks(const char* key, std::vector<Ref<Button>>& buttons, std::vector<Ref<SceneObject>>& locks) {
    // The number of buttons is the series' last level, so a stored mark beyond it is clamped.
    const int last = static_cast<int>(buttons.size());
    const int open = Stores::Plain().HasKey(key) ? parking::StoredLevel(key, last) : 1;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->interactable = static_cast<int>(i) < open;
    // Entry i belongs to level i + 2. With a mark of 2, buttons 0 and 1 work, locks[0] is hidden
    // (2 > 2 is false) and locks[1] stays shown (3 > 2).
    for (size_t i = 0; i < locks.size(); ++i)
        if (locks[i]) locks[i]->SetActive(static_cast<int>(i) + 2 > open); // the first level has no lock
}

void mainmenu::Start() {
    // Done before the early return below, so the car and monster locks are also right on a first
    // visit.
    ShowLocks("Total_unlock_russian", carButtons, carLocks);
    ShowLocks("Total_unlock_monster", monsterButtons, monsterLocks);
    if (parking::HasMenuNotice()) {
        play();
        // The notice is taken only when there is a text to show it in; otherwise it stays waiting.
        if (notice) {
            notice->SetText(parking::TakeMenuNotice());
            notice->gameObject().SetActive(true);
        }
    }
    PlainStore& plain = Stores::Plain();
    if (!plain.HasKey("DPG1")) {
        plain.SetInt("DPG1", 1);
        // A fresh mark opens level 1 alone, which has no lock to hide.
        return;
    }
    Ref<SceneObject>* locks[] = {&lv2, &lv3, &lv4, &lv5, &lv6, &lv7, &lv8, &lv9, &lv10};
    const int l = UnlockedBusLevel();
    // Level l has its lock at index l - 2, so 3 gives lv3. The range check keeps the index inside
    // the nine entries, also when levelCount is above 10. The other locks keep the state the scene
    // gave them.
    if (l >= 2 && l <= 10 && *locks[l - 2]) (*locks[l - 2])->SetActive(false);
}

void mainmenu::play() {
    if (menupanel) menupanel->SetActive(false);
    if (levelpanel) levelpanel->SetActive(true);
}

void mainmenu::back() {
    if (levelpanel) levelpanel->SetActive(false);
    if (menupanel) menupanel->SetActive(true);
}

void mainmenu::more() { parking::OpenLink(moreUrl); }
void mainmenu::rate() { parking::OpenLink(storeUrl); }

void mainmenu::lvl(int n) {
    if (n < 1 || n > levelCount) return;
    // With "DPG1" at 3, levels 1 and 3 start and level 2 is refused without a message.
    if (n != 1 && n != UnlockedBusLevel()) return;
    if (loader) loader->LoadLevel(n);
}

} // namespace game
