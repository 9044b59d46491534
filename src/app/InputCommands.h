#pragma once
// Play-script commands that hold keys and touch the screen:
//   key NAME SECONDS            hold a key for that long, then let it go
//   touch X Y                   tap: down for one frame, up the next
//   drag X0 Y0 X1 Y1 SECONDS    press, move in a straight line for that long, let go
// Points are screen pixels from the bottom-left corner. They work in --headless too:
// the input is made up, not read from a device.
namespace app {
void RegisterInputCommands();
}
