#pragma once
// The parking mode's main menu: the money and the completion counters of each mode, the
// publisher's pages, and the monster levels, which open only once the player has been to
// the rating page ("Voted").
//
//   {"type": "socialhandle", "Monsterlvl": "UI/MonsterLevels", "ratenow": "UI/RateNow",
//    "amount": "UI/MainMenu/Money", "cargodelivery": "...", "busparking": "...",
//    "russianparking": "...", "monsterparking": "...", "monsterlevelinfo": "UI/MainMenu/Monster/Hint",
//    "mainmenu": "UI/MainMenu", "sampleURL": "https://..."}
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
class Text;
} // namespace platform

namespace game {

class socialhandle : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Monsterlvl, ratenow;
    platform::Ref<platform::Text> amount, cargodelivery, busparking, russianparking, monsterparking;
    platform::Ref<platform::SceneObject> monsterlevelinfo, mainmenu;
    std::string sampleURL = "https://play.example.com/store/apps/details?id=com.longhaul.game";
    std::string facebookURL = "https://www.facebook.example.com/longhaulgame";
    std::string instagramURL = "https://www.instagram.example.com/longhaulgame";
    std::string youtubeURL = "https://www.youtube.example.com/@longhaulgame?sub_confirmation=1";

    static void Fields(platform::FieldSet<socialhandle>& f);
    void Start() override;
    void LateUpdate() override;

    void rategame();
    void facebook();
    void insta();
    void youtube();
    void showratepopup();
    void unlockmonster();

private:
    platform::Routine SayReady();
    void ShowMoney();
};

} // namespace game
