#pragma once
// The parking mode's main menu controller: the money and the four modes' counters, the
// social links, and the rating gate: the monster levels open only once the game has been
// rated ("Voted" 1); before that their button brings up the rating prompt.
//
//   {"type": "socialhandle", "Monsterlvl": "...", "ratenow": "...", "amount": ".../Text",
//    "cargodelivery": ..., "busparking": ..., "russianparking": ..., "monsterparking": ...,
//    "monsterlevelinfo": "...", "mainmenu": "...", "sampleURL": "https://..."}
//
// The counters' keys ("cargojobs", "busparkingjobs", "russianparkingjobs",
// "monsterparkingjobs", 0) and "vehicleselection" (1) are created when absent.
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Text;
}

namespace game {

class socialhandle : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Monsterlvl;
    platform::Ref<platform::SceneObject> ratenow;
    platform::Ref<platform::Text> amount;
    platform::Ref<platform::Text> cargodelivery;
    platform::Ref<platform::Text> busparking;
    platform::Ref<platform::Text> russianparking;
    platform::Ref<platform::Text> monsterparking;
    platform::Ref<platform::SceneObject> monsterlevelinfo;
    platform::Ref<platform::SceneObject> mainmenu;
    std::string sampleURL; // the store page; anything but an https address is not opened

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
    void ShowMoney();
    platform::Routine Greet();
};

} // namespace game
