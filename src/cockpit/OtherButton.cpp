#include "cockpit/OtherButton.h"

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace game {

using namespace platform;

void OtherButton::Fields(FieldSet<OtherButton>& f) {
    f("FSButton", &OtherButton::FSButton)("LinkButton", &OtherButton::LinkButton)("clicked", &OtherButton::clicked)(
        "URL", &OtherButton::URL);
    f.Method("SetClicked", &OtherButton::SetClicked);
    f.Method("Execute", &OtherButton::Execute);
}

void OtherButton::Execute() {
    if (FSButton) {
        if (toggleFullScreen) toggleFullScreen();
        else Log::Info("OtherButton on '", transform().Path(), "': full screen toggled (no window)");
    }
    if (LinkButton) {
        if (URL.rfind("https://", 0) != 0 || URL.find_first_of(" \t\r\n\"'`") != std::string::npos) {
            Log::Warning("OtherButton on '", transform().Path(), "': '", URL, "' is not an https address; it is not opened");
        } else if (openPage) {
            if (!openPage(URL)) Log::Warning("OtherButton on '", transform().Path(), "': the browser did not open ", URL);
        } else {
            Log::Info("OtherButton on '", transform().Path(), "': would open ", URL, " (no window)");
        }
    }
}

} // namespace game
