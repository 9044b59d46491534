#pragma once
// Collisions wear down the truck and the job's cargo. The truck's template carries one of
// these for the truck; the job's trailer gets one marked isTrailer when it is put in the
// world, for the cargo.
//
// The truck's condition (1 intact .. 0 wrecked) is the fill of the dashboard's damage
// gauge "UI/DashBoard/TruckDamage/Radial", copied to Prefs.TruckDamage after every change:
// a hit takes |relative velocity| / 800 off, and what is left at or below 0.05 is a wreck
// (engine off, the service button shown, the engine kept from starting). Below 0.3 the
// dashboard asks for a repair once. The cargo's condition Prefs.TrailerDamage loses
// |v| / 1000 for every trailer hit faster than 3 m/s, and the job line makes way for a
// notice for 3 s. Each component handles at most one collision every 3 s; touching the
// road only starts that pause. Damaging truck hits count towards three achievements.
//
//   {"type": "TruckDamage"}                   on the truck's root
//   added by the game, isTrailer = true       on the job's trailer
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
}

namespace game {

class TruckDamage : public platform::Component {
public:
    platform::Ref<platform::Image> damage;
    bool isTrailer = false;
    bool isRescueShowing = false;
    int layer = 0;
    bool getDamage = true;
    bool messageShown = false;
    int accTimes = 0;
    bool checkAcc = true;
    bool auth = false;
    bool isAndroid = false;

    // The plain-store keys of the accident counter and of the three achievements' done flags.
    static constexpr const char* kAccidentCounter = "asdasakazaasdasdk3tim";
    static constexpr const char* kCarelessFlag = "ahgjh33d4xgjgr4f";
    static constexpr const char* kRecklessFlag = "ahgjh33d4xgjgr4f211";
    static constexpr const char* kClumsyFlag = "ahgjh33d4xgjgr4f21134xs";
    static constexpr float kCoolDownSeconds = 3.0f;
    static constexpr float kCargoNoticeSeconds = 3.0f;
    static constexpr float kMessageSeconds = 10.0f;

    static void Fields(platform::FieldSet<TruckDamage>& f);
    void Start() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // What one hit at relative speed v (m/s) does, without the cool-down: the truck's or
    // the cargo's condition falls, and the wreck, the message and the achievements follow.
    void Hit(float v);
    void Wreck();
    void ShowEngineMessage();

    // The condition a stored value stands for: the truck's must be a number in 0..1; the
    // cargo's may have gone below 0 (it counts as 0) but not above 1. Anything else is intact.
    static float SaneTruckCondition(float stored);
    static float SaneCargoCondition(float stored);

private:
    platform::Routine CoolDown();
    platform::Routine CargoNotice();
    platform::Routine HideMessage();
    void SaveCounter() const;
    void CountAccident();
};

} // namespace game
