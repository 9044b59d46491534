#pragma once
// The welcome menu's controller, on "Bg/RenderCam" of the scene "cargowaymenu".
//
// When the scene loads: the master volume, the player's current truck as a display copy
// under "Bg" (its front-left and rear-left wheels spinning with `spin`), the first-start
// defaults (the screen size as "width" and "height", every truck's factory paint), the
// screen, the truck camera's picture `rt`, full game speed, and the truck's saved paint
// and items. On the first frame: sign-in and the distance leaderboard, the graphics
// quality from the device score (once a player name is stored), and now and then the
// rating prompt "UI/Vote".
//
//   {"type": "WelcomeInit", "spin": "Animations/WheelSpin", "rt": "Textures/WelcomeTruckRT",
//    "user": "UI/LeaderBoard/Users/User", "selected": "Sprites/Welcome/RowSelected"}
//
// A current truck without a template shows the default truck.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture.h"
#include "platform/services/GameServices.h"

namespace platform {
class SceneObject;
}

namespace game {

class WelcomeInit : public platform::Component {
public:
    std::string spin;              // resource path of the wheel-spin animation controller
    platform::RenderTextureRef rt; // the truck camera's picture
    platform::Ref<platform::SceneObject> truck;
    platform::SceneObject* user = nullptr; // the leaderboard's row template
    std::string selected;                  // sprite of the signed-in player's row
    std::string lastLeaderBoard = "Me";
    platform::GameServices::Score localUserScore; // never filled on this platform

    static constexpr const char* kDefaultTruck = "Renault";
    static constexpr int kRows = 7;

    static void Fields(platform::FieldSet<WelcomeInit>& f);
    void Awake() override;
    void Start() override;

    void SetQuality();
    void LoadLeaderBoard(const std::string& type);
    void ChangeLeaderBoard(bool leader);
    void SetLeaderList(const std::vector<std::string>& userIds,
                       const std::vector<platform::GameServices::Score>& scores, const std::string& userId);

    // The first-start block on its own (tests): the screen size and the factory paint.
    static void WriteFirstStartDefaults(int width, int height);
    // The rating prompt's counter step: whether the prompt shows this start.
    static bool CountStartForVote();

private:
    void MakeTruck();
    void SizePicture();
    // The screen size recorded at the first start, or the present one when the record is
    // not a usable size.
    static void RecordedScreen(int& w, int& h);
};

} // namespace game
