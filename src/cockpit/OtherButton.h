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

    // How a page is opened and full screen switched; set by the program (the window's),
    // left empty headless, where Execute only logs what it would do.
    static inline std::function<bool(const std::string&)> openPage;
    static inline std::function<void()> toggleFullScreen;
};

} // namespace game
