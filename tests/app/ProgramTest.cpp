// The longhaul program end to end: play scripts against the test content, exit statuses
// and the lines that explain a failure.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
struct RunResult {
    int status = -1;
    std::string output; // stdout and stderr
};

// Runs a shell command and collects its output (stdout and stderr) and exit status.
RunResult RunCommand(const std::string& cmd) {
    RunResult r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

RunResult RunProgram(const std::string& args) {
    static const fs::path dataDir = [] {
        char tmpl[] = "/tmp/lh-program-XXXXXX";
        return fs::path(mkdtemp(tmpl));
    }();
    return RunCommand(std::string(LONGHAUL_BINARY) + " --headless --data-dir " + dataDir.string() + " --content " +
                      LONGHAUL_SOURCE_DIR + "/tests/content " + args);
}

std::string WriteScript(const std::string& name, const std::string& text) {
    fs::path dir = fs::temp_directory_path() / ("lh-scripts-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path f = dir / name;
    std::ofstream(f) << text;
    return f.string();
}
} // namespace

TEST(Program, ACleanScriptExitsZero) {
    RunResult r = RunProgram(std::string("--run ") + LONGHAUL_SOURCE_DIR + "/tests/app/scripts/pass.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("World/Box: active yes, position (10.0000, 2.0000, -5.0000), rotation (0.0000, 90.0000, 0.0000)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("plain int TestCounter = 7"), std::string::npos) << r.output;
}

TEST(Program, FailuresExitOneWithTheLineAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* line;
    } cases[] = {
        {"scene Test\nexpect text UI/Title \"Bye\"\n", ":2: expect text UI/Title: expected \"Bye\", found \"Welcome to"},
        {"scene Test\n\n# comment\njump UI/Play\n", ":4: unknown command 'jump'"},
        {"scene Test\nclick UI/Nowhere\n", ":2: no object at path 'UI/Nowhere'"},
        {"scene Test\nclick UI/Locked\n", ":2: button 'UI/Locked' is not interactable"},
        {"scene Malformed\n", ":1: content error: scenes/Malformed.json: at line 1, column 32: malformed JSON"},
        {"scene UnknownType\n", "unknown component type 'Wobbler'"},
        {"scene Test\nexpect field UI/Volume Slider.value 0.9\n", "expected 0.9, found 0.25"},
        {"scene Test\nexpect active UI/Hidden yes\n", "expected yes, found no (switched off itself)"},
        {"scene Nope\n", ":1: scene 'Nope' is not in the build list"},
        {"scene Test\nexpect text UI/Title \"open\n", ":2: unterminated quote"},
        {"scene Test\nframes many\n", ":2: usage: frames N"},
        {"scene Test\nhold UI/Title 1\n", ":2: 'UI/Title' cannot be held"},
        {"scene Test\nhold UI/Gas forever\n", ":2: usage: hold PATH SECONDS"},
        {"scene Test\nexpect pref plain int NeverSet 3\n", ":2:"},
        {"scene Test\nexpect text UI/Title like \"Bye*\"\n", ":2: expect text UI/Title: expected like \"Bye*\""},
        {"scene Test\nexpect text UI/Title > 3\n", ":2: expect text UI/Title: expected a number > 3"},
        {"scene Test\nexpect field UI/Volume Slider.value > 0.5\n", "expected > 0.5, found 0.25"},
        {"scene Test\nexpect field UI/Volume Slider.value < x\n", ":2: usage: expect field PATH Type.field < NUMBER"},
    };
    for (const auto& c : cases) {
        std::string file = WriteScript("fail.txt", c.script);
        RunResult r = RunProgram("--run " + file);
        EXPECT_EQ(r.status, 1) << c.script << r.output;
        std::string want = c.line[0] == ':' ? std::string("fail.txt") + c.line : std::string(c.line);
        EXPECT_NE(r.output.find(want), std::string::npos)
            << "script:\n" << c.script << "output:\n" << r.output;
    }
}

TEST(Program, BadFlagsPrintUsageAndExitTwo) {
    for (const char* args : {"--frobnicate", "--width abc", "--width 5", "--frames -3", "--scene 42"}) {
        RunResult r = RunProgram(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    }
    RunResult r = RunProgram("--frobnicate");
    EXPECT_NE(r.output.find("--data-dir"), std::string::npos) << "the usage lists the flags";
}

TEST(Program, HeadlessFramesRunAndExit) {
    RunResult r = RunProgram("--scene Test --frames 30");
    EXPECT_EQ(r.status, 0) << r.output;
    RunResult bad = RunProgram("--scene Malformed --frames 1");
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_NE(bad.output.find("malformed JSON"), std::string::npos) << bad.output;
}

namespace {
// "PATH: active yes, position (x, y, z), rotation (...)" -> position.
bool ParsePosition(const std::string& out, const std::string& path, double p[3]) {
    size_t at = out.find(path + ": active yes, position (");
    if (at == std::string::npos) return false;
    return std::sscanf(out.c_str() + at + path.size() + 24, "%lf, %lf, %lf", &p[0], &p[1], &p[2]) == 3;
}

RunResult RunWorld(const std::string& dataDir, const std::string& script, const std::string& flags = "") {
    return RunCommand(std::string(LONGHAUL_BINARY) + " --headless --seed 7 --data-dir " + dataDir + " --content " +
                      LONGHAUL_SOURCE_DIR + "/content --run " + LONGHAUL_SOURCE_DIR + "/tests/app/scripts/" + script +
                      " " + flags);
}
} // namespace

TEST(Program, TheWorldRemembersWhereTheTruckWasLeft) {
    char tmpl[] = "/tmp/lh-world-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    RunResult drive = RunWorld(dir, "world_drive.txt");
    ASSERT_EQ(drive.status, 0) << drive.output;
    double driven[3];
    ASSERT_TRUE(ParsePosition(drive.output, "Truck/Renault", driven)) << drive.output;
    // Berlin's truck spawn is at about (2943, 5241); eight seconds of gas leave the yard.
    EXPECT_GT(std::hypot(driven[0] - 2943, driven[2] - 5241), 30) << drive.output;

    RunResult again = RunWorld(dir, "world_restore.txt");
    ASSERT_EQ(again.status, 0) << again.output;
    double restored[3];
    ASSERT_TRUE(ParsePosition(again.output, "Truck/Renault", restored)) << again.output;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(restored[i], driven[i], 0.05) << again.output;
    fs::remove_all(dir);
}

// World scripts that stand on their own, each with fresh saved games: the first drive on
// the on-screen controls (intro, START, thirty seconds on the gas pedal, the wheel, a
// signal, the three cameras), the desktop keys, the keyboard-only development mode, and
// the menu's Play button.
TEST(Program, WorldScriptsPlayThrough) {
    const struct {
        const char* script;
        const char* flags;
    } runs[] = {{"world_first_drive.txt", ""},
                {"world_keys.txt", ""},
                {"world_editor_input.txt", "--editor-input"},
                {"menu_play.txt", ""}};
    for (const auto& run : runs) {
        char tmpl[] = "/tmp/lh-world-XXXXXX";
        std::string dir = mkdtemp(tmpl);
        RunResult r = RunWorld(dir, run.script, run.flags);
        EXPECT_EQ(r.status, 0) << run.script << "\n" << r.output;
        fs::remove_all(dir);
    }
}

// The pause panel's settings: each applies at once and is stored (world_settings.txt, which
// also opens the world again), and a new run starts with all of them.
TEST(Program, SettingsApplyAtOnceAndPersistAcrossRuns) {
    char tmpl[] = "/tmp/lh-world-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    RunResult first = RunWorld(dir, "world_settings.txt");
    ASSERT_EQ(first.status, 0) << first.output;
    RunResult again = RunWorld(dir, "world_settings_again.txt");
    EXPECT_EQ(again.status, 0) << again.output;
    fs::remove_all(dir);
}

// Stored settings that are none of their values: the defaults, one log line each however
// often they are read, and the stored values left alone until the player picks others.
TEST(Program, BadStoredSettingsStartAsTheDefaultsWithOneLineEach) {
    char tmpl[] = "/tmp/lh-world-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    RunResult r = RunWorld(dir, "world_bad_settings.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"the stored quality \"Ultra\" is none of", "the stored shadows \"Maybe\" is none of",
                             "the stored bloom \"Yes\" is none of", "the stored volume 7 is none of",
                             "the stored steering sensitivity 5 is none of", "the stored gearbox \"Sometimes\" is none of"}) {
        size_t at = r.output.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.output;
        EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "reported more than once: " << line;
    }
    fs::remove_all(dir);
}
