#pragma once
// What the payout panel needs of the in-game menu on "UI/Pause": its music, to play over the
// slowed world, and its resume, which brings time back to full speed the way closing the
// pause panel does. The menu belongs to the front end, above the jobs; it implements this.
#include "platform/audio/AudioClip.h"

namespace game {

class InGameMenu {
public:
    virtual ~InGameMenu() = default;
    // The menu's music clip (may be empty).
    virtual platform::AudioClipRef MenuSong() const = 0;
    // Eases the time scale and physics step from the slow motion back to normal. Returns
    // false when the menu cannot (it is switched off); the caller then restores at once.
    virtual bool EaseTimeBack() = 0;

    // The menu of the active scene ("UI/Pause", shown or hidden), or null.
    static InGameMenu* Find();
};

} // namespace game
