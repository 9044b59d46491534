#pragma once
// Where the game's content (and its icon) are found when no --content is given: next to the
// program (the build tree, or a folder the game was unpacked into), then in the install
// prefix's data folder found relative to the program (so a prefix moved elsewhere still
// works), then in every folder of $XDG_DATA_DIRS. A folder counts when it holds project.json.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct ContentCandidate {
    std::filesystem::path path;
    std::string why; // "next to the program", "the install prefix", "$XDG_DATA_DIRS"
};

// The places looked at, in order, for a program in `programDir`; `xdgDataDirs` is the
// variable's value (null or empty: the default /usr/local/share:/usr/share).
std::vector<ContentCandidate> ContentCandidates(const std::filesystem::path& programDir, const char* xdgDataDirs);

// The content folder: `explicitDir` when given (it must be a folder), else the first
// candidate holding project.json. False with `error` naming the path, or every place
// looked at.
bool LocateContent(const std::string& explicitDir, const std::filesystem::path& programDir, const char* xdgDataDirs,
                   std::filesystem::path& found, std::string& error);

// The window icon of `size` pixels: in the build tree's icons folder, else the install
// prefix's icon theme, else $XDG_DATA_DIRS's. Empty when none exists.
std::filesystem::path LocateIcon(const std::filesystem::path& programDir, const char* xdgDataDirs, int size);

// The folder the running program is in (empty when the system does not say).
std::filesystem::path ProgramDirectory();

} // namespace app
