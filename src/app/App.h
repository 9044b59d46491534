#pragma once
// The longhaul program: flags, start-up, the main loop and shut-down.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;     // empty: the player's data directory
    std::string contentDir = "content";
    std::string scene;       // name or build index; empty: build index 0
    long long frames = -1;   // stop after N frames; -1 runs until quit
    std::string runFile;     // play script
    std::optional<unsigned long long> seed;
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool editorInput = false;
    bool autopilot = false;  // the game's own driver plays the career
    int soak = 0;            // the career soak: this many deliveries (0: no soak)
};

// Parses the command line. Returns an exit status to stop with (0 after --help,
// 2 after a bad flag, with the usage printed), or nullopt to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// Runs the whole program; returns the process exit status.
int Run(const Options& options);

} // namespace app
