#pragma once
// Play-script commands of the game's own driver: `autopilot on|off`, and `traffic slow KMH`
// for traffic to overtake.
namespace app {

void RegisterAutopilotCommands();

} // namespace app
