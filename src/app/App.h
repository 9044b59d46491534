#pragma once
// The longhaul program: flags, start-up, the main loop and shut-down.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;     // empty: the player's data directory
    std::string contentDir;  // empty: found next to the program, in its prefix or $XDG_DATA_DIRS
    std::string scene;       // name or build index; empty: build index 0
    long long frames = -1;   // stop after N frames; -1 runs until quit
    std::string runFile;     // play script
    std::optional<unsigned long long> seed;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool editorInput = false;
    bool benchmark = false; // fly the benchmark path and print the frame times
    std::string quality;    // Low, Medium or High for --benchmark; empty: the stored choice
    std::string renderIcon; // folder to render the game's icons into (then exit)
    bool autopilot = false;  // the game's own driver plays the career
    int soak = 0;            // the career soak: this many deliveries (0: no soak)
};

// Parses the command line. Returns an exit status to stop with (0 after --help or
// --version, 2 after a bad flag, with the usage printed), or nullopt to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// Runs the whole program; returns the process exit status.
int Run(const Options& options);

} // namespace app
