/*
 * Acts on a press according to two flags tested independently, so a button with both set toggles
 * full screen and then opens its page.
 */
#include "cockpit/OtherButton.h"

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/UrlOpener.h"

namespace game {

using namespace platform;

void OtherButton::Fields(FieldSet<OtherButton>& f) {
    f("FSButton", &OtherButton::FSButton)("LinkButton", &OtherButton::LinkButton)("clicked", &OtherButton::clicked)(
        "URL", &OtherButton::URL);
    f.Method("SetClicked", &OtherButton::SetClicked);
    f.Method("Execute", &OtherButton::Execute);
}

void OtherButton::Execute() {
    // The toggle is static, one for all buttons. Calling an empty std::function throws, so it is
    // tested first and a run without a window only logs.
    if (FSButton) {
        if (toggleFullScreen) toggleFullScreen();
        else Log::Info("OtherButton on '", transform().Path(), "': full screen toggled (no window)");
    }
    if (LinkButton) {
        // The opener refuses anything but a plain https address, with its own log line.
        if (!UrlOpener::Open(URL)) Log::Warning("OtherButton on '", transform().Path(), "': the page was not opened");
    }
}

} // namespace game
