/*
 * Adds two commands to the play-script table, each as a lambda that checks its words and either
 * acts or returns the script's failure. One switches the game's driver on or off; the other
 * reaches the active scene's traffic simulation through its spawner and changes the cars in place.
 * Cars that enter a slow lane later keep their own speed.
 */
#include "app/AutopilotCommands.h"

#include <string>

#include "app/PlayScript.h"
#include "autopilot/Autopilot.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/traffic/TrafficSim.h"
#include "platform/traffic/TrafficSpawner.h"

namespace app {

void RegisterAutopilotCommands() {
    AddPlayCommand("autopilot", "autopilot on|off", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return ctx.Fail("usage: autopilot on|off");
        if (a[0] == "on") game::Autopilot::Engage();
        else game::Autopilot::Disengage();
        return true;
    });
    // Every car now in a highway's slow lane drives at most KMH from here on, for a script
    // that wants slower traffic to overtake (the traffic's own speeds are near the truck's).
    AddPlayCommand("traffic slow", "traffic slow KMH", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        double kmh = 0;
        // Written as a negated range so that a NaN is refused too.
        if (a.size() != 3 || !ParseNumber(a[2], kmh) || !(kmh >= 10 && kmh <= 200))
            return ctx.Fail("usage: traffic slow KMH (10 to 200)");
        auto* spawner = ctx.runtime.activeScene().FindObjectOfType<platform::TrafficSpawner>();
        platform::TrafficSim* sim = spawner ? spawner->sim() : nullptr;
        if (!sim) return ctx.Fail("traffic slow: this scene has no traffic");
        int slowed = 0;
        for (int i = 0; i < sim->capacity(); ++i) {
            platform::TrafficCarState& c = sim->car(i);
            if (!c.active || c.stopped || c.lane < 0) continue;
            const platform::TrafficLaneData& lane = sim->graph().lane(c.lane);
            // Passes over lanes with no lane to their left and lanes inside a junction; the limit
            // must be above zero because it divides below.
            if (lane.left < 0 || lane.junction >= 0 || lane.speedLimit <= 0) continue;
            // KMH becomes m/s, then a share of the lane's limit: 72 is 20 m/s, and over a limit of
            // 25 that gives 0.8.
            c.speedFactor = static_cast<float>(kmh) / 3.6f / lane.speedLimit;
            ++slowed;
        }
        if (slowed == 0) return ctx.Fail("traffic slow: no car in a highway's slow lane");
        return true;
    });
}

} // namespace app
