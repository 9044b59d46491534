/*
 * Builds ordered lists of candidate paths from the program's folder and the XDG data folders, then
 * takes the first one that passes a check on disk. The content search and the icon search share
 * the same parsing of the variable, and both leave out the places relative to the program when its
 * folder is empty. Nothing is remembered between calls, so a later call sees the disk as it is
 * then.
 */
#include "app/ContentLocator.h"

#include <system_error>

#include "app/BuildInfo.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> XdgDataDirs(const char* value) {
    std::string dirs = value && *value ? value : "/usr/local/share:/usr/share";
    std::vector<fs::path> out;
    size_t start = 0;
    // With "/a:/b" (size 5) the pieces start at 0 and 3, then start becomes 6 and the loop ends.
    // The <= also admits a start equal to the size, as after a trailing colon; that piece is empty
    // and is dropped below.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        // A relative entry does not name a data folder (only absolute paths count), so it is skipped.
        fs::path dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir.is_absolute()) out.push_back(dir);
        start = end + 1;
    }
    return out;
}

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

} // namespace

std::vector<ContentCandidate> ContentCandidates(const fs::path& programDir, const char* xdgDataDirs) {
    std::vector<ContentCandidate> out;
    if (!programDir.empty()) {
        out.push_back({programDir / "content", "next to the program"});
        // The path is normalised as text, without asking the disk, so that messages show it
        // without any ".." steps.
        out.push_back({(programDir / kDataFromProgram / "content").lexically_normal(), "the install prefix"});
    }
    for (const fs::path& dir : XdgDataDirs(xdgDataDirs))
        out.push_back({dir / "longhaul" / "content", "$XDG_DATA_DIRS"});
    return out;
}

bool LocateContent(const std::string& explicitDir, const fs::path& programDir, const char* xdgDataDirs, fs::path& found,
                   std::string& error) {
    std::error_code ec;
    // A folder named explicitly is final: when it fails there is no fallback to the search, and
    // project.json is not looked for here.
    if (!explicitDir.empty()) {
        const fs::path dir(explicitDir);
        const fs::file_status st = fs::status(dir, ec);
        if (!fs::exists(st)) {
            error = "content folder '" + explicitDir + "' does not exist";
            return false;
        }
        if (!fs::is_directory(st)) {
            error = "content folder '" + explicitDir + "' is not a folder";
            return false;
        }
        found = dir;
        return true;
    }
    const std::vector<ContentCandidate> candidates = ContentCandidates(programDir, xdgDataDirs);
    for (const ContentCandidate& c : candidates) {
        // The error_code overloads keep a place that cannot be examined from throwing; it counts
        // as no match and the search goes on.
        if (IsDirectory(c.path) && fs::is_regular_file(c.path / "project.json", ec)) {
            found = c.path;
            return true;
        }
    }
    error = "no content folder was found; looked in:";
    for (const ContentCandidate& c : candidates) {
        error += "\n  " + c.path.string() + " (" + c.why;
        // Tells a folder that exists but lacks the project file from one that is absent.
        if (IsDirectory(c.path)) error += ", a folder without project.json";
        error += ")";
    }
    error += "\nInstall the game (cmake --install) or name the content folder with --content DIR.";
    return false;
}

fs::path LocateIcon(const fs::path& programDir, const char* xdgDataDirs, int size) {
    const std::string sized = std::to_string(size) + "x" + std::to_string(size);
    const fs::path inTheme = fs::path("icons") / "hicolor" / sized / "apps" / "longhaul.png";
    std::vector<fs::path> places;
    if (!programDir.empty()) {
        places.push_back(programDir / inTheme);
        // The icon theme lies beside the game's own data folder, not inside it, hence the other
        // relative path.
        places.push_back((programDir / kDataRootFromProgram / inTheme).lexically_normal());
    }
    for (const fs::path& dir : XdgDataDirs(xdgDataDirs)) places.push_back(dir / inTheme);
    std::error_code ec;
    for (const fs::path& p : places)
        if (fs::exists(p, ec)) return p;
    return {};
}

fs::path ProgramDirectory() {
    std::error_code ec;
    // On Linux this link names the running executable, so the result does not depend on the
    // working directory or on how the program was started.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

} // namespace app
