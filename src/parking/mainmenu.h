#pragma once
// The level selection of the parking mode's menu. The bus levels unlock one at a time:
// "DPG1" (created with 1) names the one level besides the first that can be started, and
// its lock (`lv2` … `lv10`) is hidden. The car and monster levels are open up to their
// series' unlock marks, "Total_unlock_russian" and "Total_unlock_monster". A notice left by a
// level that could not be played is shown here.
//
//   {"type": "mainmenu", "menupanel": "UI/MainMenu", "levelpanel": "UI/BusLevels", "loader": "UI",
//    "lv2": "UI/BusLevels/Level2/Lock", ..., "levelCount": 3, "notice": "UI/BusLevels/Notice",
//    "carButtons": [...], "carLocks": [...], "monsterButtons": [...], "monsterLocks": [...]}
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class SceneObject;
class Text;
} // namespace platform

namespace game {

class Loading;

class mainmenu : public platform::Component {
public:
    platform::Ref<platform::SceneObject> menupanel, levelpanel;
    platform::Ref<platform::SceneObject> lv2, lv3, lv4, lv5, lv6, lv7, lv8, lv9, lv10;
    platform::Ref<Loading> loader;
    int levelCount = 10; // bus levels in the game
    platform::Ref<platform::Text> notice;
    std::vector<platform::Ref<platform::Button>> carButtons, monsterButtons;
    std::vector<platform::Ref<platform::SceneObject>> carLocks, monsterLocks; // from level 2 on
    std::string storeUrl = "https://play.example.com/store/apps/details?id=com.longhaul.game";
    std::string moreUrl = "https://play.example.com/store/apps/developer?id=Longhaul";

    static void Fields(platform::FieldSet<mainmenu>& f);
    void Start() override;

    void play();
    void back();
    void more();
    void rate();
    // Starts bus level n when it is open: level 1 always, otherwise only the level "DPG1" names.
    void lvl(int n);
    void lvl1() { lvl(1); }
    void lvl2() { lvl(2); }
    void lvl3() { lvl(3); }
    void lvl4() { lvl(4); }
    void lvl5() { lvl(5); }
    void lvl6() { lvl(6); }
    void lvl7() { lvl(7); }
    void lvl8() { lvl(8); }
    void lvl9() { lvl(9); }
    void lvl10() { lvl(10); }

    // The highest bus level "DPG1" opens, in 1..levelCount.
    int UnlockedBusLevel() const;

private:
    static void ShowLocks(const char* key, std::vector<platform::Ref<platform::Button>>& buttons,
                          std::vector<platform::Ref<platform::SceneObject>>& locks);
};

} // namespace game
