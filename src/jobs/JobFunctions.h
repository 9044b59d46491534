#pragma once
// The payout panel "UI/JobDone": delivering the job (parked by hand in the spot, or by the
// park prompt's button) pays the reward with the parking bonus and less the cargo damage,
// raises the level (several levels at once when the experience covers them), counts the
// delivery in the career statistics, saves the game and shows what was paid while the
// world runs in slow motion to the menu music; the level ring fills on real time. The
// panel offers doubling the money once for an advertisement, and Continue, which removes
// the delivered trailer and brings the world back to full speed and sound.
//
//   {"type": "JobFunctions"}   on "UI/JobDone", which starts hidden. Its texts, below
//   "Panel": "Top/Lvl", "Top/XP", "Top/Logo/Ring" (a radial fill image), "Top/Dist/Text",
//   "Top/Time/Text", "Content/Reward|Park|Damage|Total", "Content/RewardXP|ParkXP|
//   DamageXP|TotalXP", and the button "Double" with "Double/Text". The park prompt is
//   "UI/Autopark" with "Bg/Button", "Bg/Slider" (0..1) and "Bg/Wrong".
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioSource;
class Image;
class SceneObject;
class Text;
} // namespace platform

namespace game {

class JobFunctions : public platform::Component {
public:
    platform::Image* ring = nullptr;
    platform::Text* xpText = nullptr;
    float xp = 0;
    float xp2lvl = 0;
    float lastRealTime = 0;
    float time = 0;
    bool startAnimate = false;
    int lvlRaised = 0;
    int xpToLevelUp = 0;
    int lvlBefore = 0;
    int xpBefore = 0;
    bool isProfileImgSet = false;
    float totalRew = 0;

    // The money and experience of one delivery, before any level is counted.
    struct Payout {
        float park = 0;      // P: the bonus for parking by hand
        float damage = 0;    // M: the cargo deduction (0 or negative)
        float damageXp = 0;  // E
        float total = 0;     // T = P + R + M
        float totalXp = 0;   // X = P + R / 6 + E
    };
    static Payout Compute(float reward, float trailerDamage, bool isAutoPark);

    // Slow motion while the panel is shown.
    static constexpr float kSlowWait = 0.35f; // seconds of game time before it starts
    static constexpr float kSlowTimeScale = 0.02f;
    static constexpr float kSlowStep = 0.0004f;
    static constexpr float kMusicVolume = 0.5f;

    static void Fields(platform::FieldSet<JobFunctions>& f);
    void Update() override;
    void OnDisable() override;

    void AutoPark(bool isAutoPark);
    void ShowParkUi(const std::string& item);
    void Continue();
    void Double();
    void DoubleReward();
    platform::Routine TimeStop();
    void SocialTs();

    // The scene's payout panel ("UI/JobDone", shown or hidden), or null.
    static JobFunctions* Find();
    // An object below "UI" by path, inactive ones included, or null.
    static platform::SceneObject* Ui(const std::string& path);

    // The world is in the payout's slow motion (sounds muted, time slowed).
    bool slowed() const { return slowed_; }

private:
    platform::SceneObject* Child(const std::string& path) const;
    void SetText(const std::string& path, const std::string& text) const;
    void RestoreWorld(bool ease);
    std::vector<platform::Ref<platform::AudioSource>> muted_;
    bool slowed_ = false;
    bool doubled_ = false;
};

} // namespace game
