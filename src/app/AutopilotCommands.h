#pragma once
// Play-script commands of the game's own driver: `autopilot on|off`.
namespace app {

void RegisterAutopilotCommands();

} // namespace app
