#pragma once
// A three-dimensional button of a scene (ClickBehaviour presses it): it toggles full
// screen, or opens its page in the player's browser. Only an https address is opened; the
// address is the scene's, never one made from saved or outside data.
#include <functional>
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class OtherButton : public platform::Component {
public:
    bool FSButton = false;
    bool LinkButton = false;
    bool clicked = false;
    std::string URL;

    static void Fields(platform::FieldSet<OtherButton>& f);
    void SetClicked() { clicked = true; }
    void Execute();

    // How full screen is switched; set by the program (the window's), left empty headless,
    // where Execute only logs it. Pages go through the platform's URL opener.
    static inline std::function<void()> toggleFullScreen;
};

} // namespace game
