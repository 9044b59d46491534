#pragma once
// Play-script commands that look at what is drawn:
//   screenshot FILE     writes the frame as the window shows it to a PNG file
//                       (relative names are relative to the script)
// They need a window: in --headless they fail with a message that says so.
namespace platform {
class Desktop;
}

namespace app {
// `desktop` is the program's window, or null when it runs headless.
void RegisterRenderCommands(platform::Desktop* desktop);
} // namespace app
