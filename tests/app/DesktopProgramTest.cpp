// The program as a desktop game: its version, content found without --content from any
// folder, a content path that is no folder, the flags of the benchmark and icon modes, and
// the F3 frame overlay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "app/BuildInfo.h"

namespace fs = std::filesystem;
using testsupport::TempFolder;

namespace {
// The status stays -1 when the command could not be started or did not exit normally. No test
// expects -1, so such a run fails its status check.
struct RunResult {
    int status = -1;
    std::string output;
};

// The program started in `folder` with `args` (stdout and stderr together).
RunResult RunIn(const fs::path& folder, const std::string& args) {
    RunResult r;
    // The quotes keep a folder with spaces in one piece, while `args` is left bare so that the
    // shell splits it into words. If cd fails, `&&` keeps the program from starting and the
    // shell's own failure status comes back.
    const std::string cmd = "cd '" + folder.string() + "' && " + LONGHAUL_BINARY + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The output has been read to its end by now. Closing earlier could break the pipe under a
    // program that is still writing.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
} // namespace

TEST(DesktopProgram, VersionAndHelpShowTheVersionAndRevision) {
    const TempFolder tmp("desktop");
    const std::string line = app::VersionLine();
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(line.rfind(std::string("longhaul ") + app::kVersion + " (git ", 0), 0u) << line;
    const RunResult version = RunIn(tmp.Path(), "--version");
    EXPECT_EQ(version.status, 0) << version.output;
    // Since stderr is merged in, an exact match also proves that no warning was printed.
    EXPECT_EQ(version.output, line + "\n");
    const RunResult help = RunIn(tmp.Path(), "--help");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_EQ(help.output.rfind(line + "\n", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--benchmark"), std::string::npos);
}

TEST(DesktopProgram, StartsFromAnyFolderWithTheContentBesideIt) {
    const TempFolder tmp("desktop");
    // The working folder is an empty temporary one and no --content is passed, so content can't be
    // found through the current folder. The data folder is temporary too, which keeps saved
    // settings out of the user's own.
    const RunResult r = RunIn(tmp.Path(), "--headless --frames 5 --data-dir " + (tmp / "data").string());
    EXPECT_EQ(r.status, 0) << r.output;
    // Complaints about content name the word, so its absence shows that the search was silent.
    EXPECT_EQ(r.output.find("content"), std::string::npos) << r.output;
}

TEST(DesktopProgram, AContentPathThatIsNoFolderStopsWithThePath) {
    const TempFolder tmp("desktop");
    std::ofstream(tmp / "content.json") << "{}";
    const fs::path file = tmp / "content.json";
    const RunResult r = RunIn(tmp.Path(), "--headless --frames 1 --data-dir " + (tmp / "data").string() +
                                              " --content " + file.string());
    // A bad path exits with 1, unlike the 2 given for flags that do not fit together.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("content folder '" + file.string() + "' is not a folder"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(tmp / "data")) << "nothing is opened for a game that cannot start";
}

TEST(DesktopProgram, BenchmarkAndIconFlagsThatCannotGoTogetherExitTwo) {
    const TempFolder tmp("desktop");
    // The script really exists, so the `--run s.txt` case cannot fail merely because the file is
    // missing.
    std::ofstream(tmp / "s.txt") << "frames 1\n";
    // Besides clashing pairs, the list has --quality without --benchmark and a quality name that
    // is not accepted.
    for (const char* args :
         {"--benchmark --headless", "--quality High", "--benchmark --quality Ultra", "--benchmark --run s.txt",
          "--render-icon icons --headless", "--render-icon icons --benchmark"}) {
        const RunResult r = RunIn(tmp.Path(), args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    }
}

TEST(DesktopProgram, F3ShowsAndHidesTheFrameOverlayAndTheNextStartRemembersIt) {
    const TempFolder tmp("desktop");
    // The stars in the expected text cover figures that differ from run to run; the words around
    // them must match.
    std::ofstream(tmp / "on.txt") << "scene Test\nexpect active FrameOverlay/Panel no\nkey f3 0.05\nwait 1\n"
                                     "expect active FrameOverlay/Panel yes\n"
                                     "expect text FrameOverlay/Panel/Back/Text like \"* fps   * ms (worst *)   "
                                     "* draw calls (* UI)\"\n"
                                     "expect pref plain int FrameOverlay 1\n";
    // Expects the panel to be visible before any key is pressed, which holds only if the setting
    // saved by the first script was loaded.
    std::ofstream(tmp / "off.txt") << "scene Test\nexpect active FrameOverlay/Panel yes\nkey f3 0.05\nframes 2\n"
                                      "expect active FrameOverlay/Panel no\nexpect pref plain int FrameOverlay 0\n";
    // Both runs share one data folder, and that is how the setting passes from one process to the
    // next. The order on, then off matters: a fresh folder starts with the overlay hidden.
    const std::string args =
        "--headless --data-dir " + (tmp / "data").string() + " --content " + LONGHAUL_SOURCE_DIR + "/tests/content --run ";
    for (const char* script : {"on.txt", "off.txt"}) {
        // The script names are relative and resolve because RunIn changes to the temporary folder
        // first.
        const RunResult r = RunIn(tmp.Path(), args + script);
        EXPECT_EQ(r.status, 0) << script << "\n" << r.output;
    }
}
