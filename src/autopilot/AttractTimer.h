#pragma once
// On the welcome menu: after `idleSeconds` of real time with no key, click, touch or pointer
// movement, the game opens the world and plays itself (the autopilot's attract mode, the
// camera cycling its views). Any driving input there hands the truck back to the player.
// 0 or less (or not a number) never starts it.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class AttractTimer : public platform::Component {
public:
    float idleSeconds = 120;
    float idle = 0; // real seconds without input so far

    static void Fields(platform::FieldSet<AttractTimer>& f);
    void Update() override;
    // Counts `dt` real seconds; true once the attract mode was started.
    bool Tick(float dt, bool input);

private:
    platform::Vector3 lastPointer_{0};
    bool started_ = false;
};

} // namespace game
