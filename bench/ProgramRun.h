#pragma once
// Runs the real program (build/.../longhaul, next to this benchmark binary) as its own
// process with a play script, as a player's start would run it: its own memory, its own
// window, its own file store. The script's printed lines arrive on a pipe; the moment
// the first "frametimes:" line arrives is taken as the end of the frame it reports.
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A fresh folder under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct ProgramRun {
    bool ran = false;        // false: the program could not be started (see `errors`)
    int exitStatus = -1;     // the program's exit status (128 + signal when killed)
    double reportSeconds = -1; // from the start of the process to its first "frametimes:" line
    std::string report;       // that line
    double residentMiB = 0;   // resident memory when that line arrived
    double peakMiB = 0;       // the most resident memory over the whole run
    std::vector<std::string> lines; // everything printed on stdout
    std::string errors;       // everything printed on stderr
};

// The content folder of the source tree ($LONGHAUL_SOURCE_DIR, else ./content).
std::filesystem::path ContentDir();

// Runs `longhaul` with these arguments until it exits.
ProgramRun RunProgram(const std::vector<std::string>& args);

// Writes `text` to `file`; false when it cannot.
bool WriteFile(const std::filesystem::path& file, const std::string& text);

} // namespace bench
