#pragma once
// What the cockpit needs of the world scene's pause panel: the keys open and close it, and
// nothing but the pause key works while it is open. The panel itself belongs to the front
// end, which sits above the cockpit; it implements this.
#include "platform/core/Component.h"

namespace game {

class PausePanel {
public:
    virtual ~PausePanel() = default;
    virtual bool isOpen() const = 0;
    virtual void Toggle() = 0;

    // The panel of the active scene ("UI/Paused", shown or hidden), or null.
    static PausePanel* Find();
};

} // namespace game
