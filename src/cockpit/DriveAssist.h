#pragma once
// A driver that works the truck's pedals and wheel in the player's stead (the game's own
// driver, in src/autopilot). The touch controls ask it each frame, after reading what the
// player pressed: the moment the player presses a pedal or steers, it is told so and gives
// the truck back; otherwise it fills in the presses, and every rule of the controls (pedal
// ramps, brake lamps, cruise control) applies to them as to the player's.
#include "cockpit/Drv_MobileButtons.h"

namespace game {

class DriveAssist {
public:
    virtual ~DriveAssist() = default;
    // The presses for this frame (what the player pressed is all zero).
    virtual void Drive(Drv_MobileButtons::Presses& presses) = 0;
    // The player pressed a driving control: the assist stops driving.
    virtual void PlayerTookOver() = 0;

    // The one assist driving now, or null. An assist registers itself while it drives.
    static DriveAssist* Current() { return current_; }
    static void SetCurrent(DriveAssist* a) { current_ = a; }

    // Whether any driving control of the player's is pressed in these presses.
    static bool AnyDriving(const Drv_MobileButtons::Presses& p) {
        return p.gas > 0 || p.brake > 0 || p.retarder || p.left || p.right || p.handbrake || p.keyLeft ||
               p.keyRight || p.stickSteer != 0;
    }

private:
    static inline DriveAssist* current_ = nullptr;
};

} // namespace game
