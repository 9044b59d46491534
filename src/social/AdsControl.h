#pragma once
// The one advertising facade of the game. Screens ask it for a full-screen or a rewarded
// advertisement without knowing who would show it; no provider is connected, so every call
// returns at once and shows nothing, and every caller of the rewarded call grants its reward
// right after the call. The facade also pays the money rewards for social actions.
//
//   {"type": "AdsControl", "bannerAdUnitId": "..."}   on an object of its own
//
// The first facade made becomes `instance` and lives on through scene loads; one made later
// (the next scene's) removes its own object.
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

namespace game {

class AdsControl : public platform::Component {
public:
    static inline AdsControl* instance = nullptr;
    // The money display (the text of the object tagged "cash"), found when it is refreshed.
    platform::Ref<platform::Text> mMyText;
    std::string bannerAdUnitId;

    // What a rewarded or social action pays.
    static constexpr float kReward = 5000.0f;

    static void Fields(platform::FieldSet<AdsControl>& f);
    void Awake() override;
    void OnDestroy() override;

    // ---- advertising: nothing is shown; each returns at once
    void showfullads() {}
    void ShowrewardAd() {}
    void InitializeInterstitialAds() {}
    void InitializeRewardedAds() {}
    void InitializeBannerAds() {}
    void showsmallbanner() {}
    void showsmallbanner2() {}
    void hidemallbanner2() {}
    void showrect() {}
    void hiderect() {}
    void gameads() {}

    // ---- rewards
    // Pays the reward; outside the welcome scene the money display shows the new amount.
    void OnReward();
    // Pays the reward for following a social page and shows it on the money display.
    void socialReward();
    // Pays the reward for rating the game.
    void rategame();
    // Saves the plain store now (the level number is not used).
    void unlockLevel(int lvlnum);

private:
    void ShowMoney();
};

} // namespace game
