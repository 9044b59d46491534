#pragma once
// Play-script commands that look at what is drawn:
//   screenshot FILE     writes the frame as the window shows it to a PNG file
//                       (relative names are relative to the script)
//   frametimes start    from here on, times each frame's work: input, logic, physics,
//                       drawing and presenting (what a player waits for; the game's
//                       frame-rate target is lifted meanwhile, so no frame waits for it)
//   frametimes stop [FILE]
//                       stops and prints the frame count, the median, 90th and 99th
//                       percentile, the share over 16.7 ms and the quality level; FILE
//                       gets one frame's milliseconds a line
// The screenshot needs a window: in --headless it fails with a message that says so.
namespace platform {
class Desktop;
}

namespace app {
// `desktop` is the program's window, or null when it runs headless.
void RegisterRenderCommands(platform::Desktop* desktop);
} // namespace app
