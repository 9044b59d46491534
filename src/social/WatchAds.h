#pragma once
// A "watch a video" control: asks the advertising facade for a rewarded advertisement. The
// reward is the caller's to grant; this grants nothing.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class WatchAds : public platform::Component {
public:
    static void Fields(platform::FieldSet<WatchAds>& f);
    void watchreward();
};

} // namespace game
