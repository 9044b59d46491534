#pragma once
// Play-script commands that wait for something outside the game (another copy of it on the
// network): their frames are paced by the real clock, unlike `wait`, which runs game time as
// fast as the machine allows.
//
//   await text PATH "TEXT" SECONDS   frames of 1/60 s, each at least 1/60 s of real time,
//                                    until the text reads TEXT; fails after SECONDS of real
//                                    time with what it read last
//   await seconds SECONDS            frames as above for SECONDS of real time (the others
//                                    on the network go on meanwhile)
namespace app {

void RegisterAwaitCommands();

} // namespace app
