#include "app/AutopilotCommands.h"

#include "app/PlayScript.h"
#include "autopilot/Autopilot.h"

namespace app {

void RegisterAutopilotCommands() {
    AddPlayCommand("autopilot", "autopilot on|off", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return ctx.Fail("usage: autopilot on|off");
        if (a[0] == "on") game::Autopilot::Engage();
        else game::Autopilot::Disengage();
        return true;
    });
}

} // namespace app
