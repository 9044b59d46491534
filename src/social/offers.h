#pragma once
// The offer panel: offers sharing the game's link first, then rating it. The plain store
// remembers "urlshared" and "truckrated" (1 once done; nothing in the game sets them yet);
// with both done the panel hides itself.
//
//   {"type": "offers", "shareoffer": "<share offer object>", "rateoffer": "<rate offer object>"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class offers : public platform::Component {
public:
    platform::Ref<platform::SceneObject> shareoffer;
    platform::Ref<platform::SceneObject> rateoffer;

    static void Fields(platform::FieldSet<offers>& f);
    void Start() override;
    void showoffer();
};

} // namespace game
