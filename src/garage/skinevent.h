#pragma once
// The skins panel: the rate button unlocks the first skin, the subscribe button (which opens
// the maker's video channel) the second; once unlocked each has an apply button in its
// place. Applying raises one of two process-wide notifications that every skinned part
// (`texture`, `skindaf`) listens to while active, and stores the choice ("renault").
//
//   {"type": "skinevent", "ratebutton": ".../Rate", "subbutton": ".../Subscribe",
//    "renaulthulkapplybtn": ".../ApplyFirst", "renaultspiderapplybtn": ".../ApplySecond",
//    "channelUrl": "https://..."}
#include <functional>
#include <string>

#include "garage/SkinNotice.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class skinevent : public platform::Component {
public:
    // Apply the first skin / the second skin.
    static inline SkinNotice batmanskin;
    static inline SkinNotice spidermanskin;

    platform::Ref<platform::SceneObject> ratebutton;
    platform::Ref<platform::SceneObject> subbutton;
    platform::Ref<platform::SceneObject> renaulthulkapplybtn;
    platform::Ref<platform::SceneObject> renaultspiderapplybtn;
    // The maker's video channel (a setting).
    std::string channelUrl;

    // Plain-store integers.
    static constexpr const char* kSkinKey = "renault";
    static constexpr const char* kFirstUnlockedKey = "activeapplybutton";
    static constexpr const char* kSecondUnlockedKey = "activeapplybutton2";
    static constexpr const char* kVotedKey = "Voted";


    static void Fields(platform::FieldSet<skinevent>& f);
    void Start() override;

    void Rateus();
    void hulkapply();
    void subscribe();
    void spiderapply();
    void checkstatus();

private:
    void Refresh(bool starting);
};

} // namespace game
