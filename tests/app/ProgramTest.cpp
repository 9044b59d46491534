// The longhaul program end to end: play scripts against the test content, exit statuses
// and the lines that explain a failure.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"

namespace fs = std::filesystem;
using testsupport::TempFolder;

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

// Runs the program headless on the test content, with its saved games in `tmp`.
RunResult RunProgram(const TempFolder& tmp, const std::string& args) {
    return RunCommand(std::string(LONGHAUL_BINARY) + " --headless --data-dir " + (tmp / "data").string() +
                      " --content " + LONGHAUL_SOURCE_DIR + "/tests/content " + args);
}

std::string WriteScript(const TempFolder& tmp, const std::string& name, const std::string& text) {
    fs::path f = tmp / name;
    std::ofstream(f) << text;
    return f.string();
}
} // namespace

TEST(Program, ACleanScriptExitsZero) {
    TempFolder tmp("program");
    RunResult r = RunProgram(tmp, std::string("--run ") + LONGHAUL_SOURCE_DIR + "/tests/app/scripts/pass.txt");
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
        {"scene Lobby\nawait text UI/debug \"connected\" 0.1\n",
         ":2: await text UI/debug: expected \"connected\" within 0.1 s, found \"\""},
        {"scene Lobby\nawait seconds soon\n", ":2: usage: await seconds SECONDS"},
        {"scene Test\nexpect pref plain int NeverSet 3\n", ":2:"},
        {"scene Test\nexpect text UI/Title like \"Bye*\"\n", ":2: expect text UI/Title: expected like \"Bye*\""},
        {"scene Test\nexpect text UI/Title > 3\n", ":2: expect text UI/Title: expected a number > 3"},
        {"scene Test\nexpect field UI/Volume Slider.value > 0.5\n", "expected > 0.5, found 0.25"},
        {"scene Test\nexpect field UI/Volume Slider.value < x\n", ":2: usage: expect field PATH Type.field < NUMBER"},
        // Numbers out of range are refused, not wrapped round or cast into nonsense.
        {"scene Test\nframes 2147483648\n", ":2: frames: 2147483648 is more than a script may run at once"},
        {"scene Test\nframes 36001\n", ":2: frames: 36001 is more than a script may run at once (36000"},
        {"scene Test\nwait 1e300\n", ":2: wait: 1e300 s is more than a script may run at once (600 s)"},
        {"scene Test\nplace World/Box 1e300 0 0\n", ":2: place: '1e300' is not a number a position can hold"},
        {"scene Test\nslide UI/Volume -1e40\n", ":2: usage: slide PATH VALUE"},
        {"scene 99999999999999999999\n", ":1: scene '99999999999999999999' is not in the build list"},
    };
    TempFolder tmp("program");
    for (const auto& c : cases) {
        std::string file = WriteScript(tmp, "fail.txt", c.script);
        RunResult r = RunProgram(tmp, "--run " + file);
        EXPECT_EQ(r.status, 1) << c.script << r.output;
        std::string want = c.line[0] == ':' ? std::string("fail.txt") + c.line : std::string(c.line);
        EXPECT_NE(r.output.find(want), std::string::npos)
            << "script:\n" << c.script << "output:\n" << r.output;
    }
}

TEST(Program, BadFlagsPrintUsageAndExitTwo) {
    TempFolder tmp("program");
    for (const char* args : {"--frobnicate", "--width abc", "--width 5", "--frames -3", "--scene 42", "--run /tmp",
                             "--run /no/such/script.txt"}) {
        RunResult r = RunProgram(tmp, args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    }
    RunResult r = RunProgram(tmp, "--frobnicate");
    EXPECT_NE(r.output.find("--data-dir"), std::string::npos) << "the usage lists the flags";
    RunResult dir = RunProgram(tmp, "--run /tmp");
    EXPECT_NE(dir.output.find("--run: "), std::string::npos) << dir.output;
    EXPECT_NE(dir.output.find("directory"), std::string::npos) << dir.output;
}

TEST(Program, AScriptWithoutASceneLineStartsInTheFirstSceneOfTheBuildList) {
    const struct {
        const char* script;
        const char* flags;
    } cases[] = {
        {"frames 1\nexpect text UI/Title like \"Welcome to*\"\n", ""},         // build index 0
        {"frames 1\nexpect active Marker yes\n", "--scene Second"},               // the one asked for
        {"set pref plain int TestCounter 3\nscene Second\nexpect active UI/Title no\n", ""}, // none before
    };
    TempFolder tmp("program");
    for (const auto& c : cases) {
        RunResult r = RunProgram(tmp, std::string(c.flags) + " --run " + WriteScript(tmp, "noscene.txt", c.script));
        EXPECT_EQ(r.status, 0) << c.script << r.output;
    }
}

TEST(Program, HeadlessFramesRunAndExit) {
    TempFolder tmp("program");
    RunResult r = RunProgram(tmp, "--scene Test --frames 30");
    EXPECT_EQ(r.status, 0) << r.output;
    RunResult bad = RunProgram(tmp, "--scene Malformed --frames 1");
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

RunResult RunWorld(const TempFolder& dataDir, const std::string& script, const std::string& flags = "") {
    return RunCommand(std::string(LONGHAUL_BINARY) + " --headless --seed 7 --data-dir " + dataDir.String() +
                      " --content " + LONGHAUL_SOURCE_DIR + "/content --run " + LONGHAUL_SOURCE_DIR +
                      "/tests/app/scripts/" + script + " " + flags);
}
} // namespace

TEST(Program, TheWorldRemembersWhereTheTruckWasLeft) {
    TempFolder dir("world");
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
}

namespace {
// Runs a world script headless in its own process and sends it `signal` as soon as it has
// printed where the truck stands (its "Truck/Renault: active yes" line). Returns what it
// printed (stdout and stderr) and its wait status in `status`.
std::string RunWorldUntilTheTruckIsPrinted(const TempFolder& dir, const char* script, int signal, int& status) {
    status = -1;
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string content = std::string(LONGHAUL_SOURCE_DIR) + "/content";
        const std::string path = std::string(LONGHAUL_SOURCE_DIR) + "/tests/app/scripts/" + script;
        execl(LONGHAUL_BINARY, LONGHAUL_BINARY, "--headless", "--seed", "7", "--data-dir", dir.String().c_str(),
              "--content", content.c_str(), "--run", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buf[4096];
    ssize_t n;
    bool signalled = false;
    while ((n = read(out[0], buf, sizeof buf)) > 0) {
        output.append(buf, static_cast<size_t>(n));
        const size_t at = output.find("Truck/Renault: active yes");
        if (!signalled && at != std::string::npos && output.find('\n', at) != std::string::npos) {
            kill(child, signal);
            signalled = true;
        }
    }
    waitpid(child, &status, 0);
    close(out[0]);
    if (!signalled) output += "\n(the truck's line never came; no signal was sent)";
    return output;
}
} // namespace

TEST(Program, AKilledDriveLosesAtMostTheLastThirtySeconds) {
    TempFolder dir("world");
    // Killed as soon as it has printed where the truck stopped: no quit, no pause.
    int status = 0;
    const std::string output = RunWorldUntilTheTruckIsPrinted(dir, "world_drive_then_idle.txt", SIGKILL, status);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before it was killed:\n" << output;
    double stopped[3];
    ASSERT_TRUE(ParsePosition(output, "Truck/Renault", stopped)) << output;

    RunResult again = RunWorld(dir, "world_restore.txt");
    ASSERT_EQ(again.status, 0) << again.output;
    double restored[3];
    ASSERT_TRUE(ParsePosition(again.output, "Truck/Renault", restored)) << again.output;
    EXPECT_LT(std::hypot(restored[0] - stopped[0], restored[2] - stopped[2]), 1.0) << again.output;
}

TEST(Program, ASignalStopsAScriptCleanlyRunsTheQuitHooksAndExitsNonZero) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempFolder dir("world");
        int status = 0;
        const std::string output = RunWorldUntilTheTruckIsPrinted(dir, "world_pause_then_idle.txt", signal, status);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without its quit hooks\n" << output;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << output;
        EXPECT_NE(output.find(signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"), std::string::npos)
            << output;

        // The pause panel held time still, so only the quit hooks can have saved the truck there.
        RunResult again = RunWorld(dir, "world_restore.txt");
        ASSERT_EQ(again.status, 0) << again.output;
        double restored[3];
        ASSERT_TRUE(ParsePosition(again.output, "Truck/Renault", restored)) << again.output;
        EXPECT_LT(std::hypot(restored[0] - 2890, restored[2] - 5190), 0.5) << again.output;
    }
}

// World scripts that stand on their own, each with fresh saved games: the first drive on
// the on-screen controls (intro, START, thirty seconds on the gas pedal, the wheel, a
// signal, the three cameras), the desktop keys, a minute on cruise control with a held
// steer key at speed, the keyboard-only development mode, the menu's Play button (the
// world loaded behind the moving bar), the menu's first start, a jump
// from one city to another, an empty tank, and a shower with the wipers.
struct ScriptRun {
    const char* script;
    const char* flags;
};

// One test each, so that each script has the whole time-out to itself (under the sanitizers a
// long script takes a minute).
class WorldScript : public ::testing::TestWithParam<ScriptRun> {};

// Whether this is the sanitizers' build, where the game runs many times slower.
constexpr bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

TEST_P(WorldScript, PlaysThrough) {
    // Minutes of driving on the autopilot: the release build plays it in seconds, the
    // sanitizers' build would run past the time-out.
    const std::string script = GetParam().script;
    if (Sanitized() && script.rfind("world_autopilot", 0) == 0)
        GTEST_SKIP() << "minutes of driving take too long under AddressSanitizer";
    TempFolder dir("world");
    RunResult r = RunWorld(dir, GetParam().script, GetParam().flags);
    EXPECT_EQ(r.status, 0) << GetParam().script << "\n" << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Program, WorldScript,
    ::testing::Values(ScriptRun{"world_first_drive.txt", ""}, ScriptRun{"world_keys.txt", ""},
                      ScriptRun{"world_cruise.txt", ""}, ScriptRun{"world_editor_input.txt", "--editor-input"},
                      ScriptRun{"menu_play.txt", ""}, ScriptRun{"world_zones.txt", ""},
                      ScriptRun{"world_empty_tank.txt", ""}, ScriptRun{"world_jobs_board.txt", ""},
                      ScriptRun{"world_jobs_cancel.txt", ""}, ScriptRun{"world_jobs_refusals.txt", ""},
                      ScriptRun{"world_services.txt", ""}, ScriptRun{"world_deliver.txt", ""},
                      ScriptRun{"world_route.txt", ""}, ScriptRun{"world_crash.txt", ""},
                      ScriptRun{"world_rescue.txt", ""}, ScriptRun{"world_delivery_loop.txt", ""},
                      ScriptRun{"world_night_lights.txt", ""}, ScriptRun{"world_weather.txt", ""},
                      ScriptRun{"welcome_first_start.txt", ""}, ScriptRun{"world_social.txt", ""}, ScriptRun{"world_effects_show.txt", ""},
                      ScriptRun{"parking_bus.txt", ""}, ScriptRun{"parking_car.txt", ""},
                      ScriptRun{"parking_monster.txt", ""}, ScriptRun{"parking_crash.txt", ""},
                      ScriptRun{"parking_timeout.txt", ""}, ScriptRun{"parking_bad_input.txt", ""},
                      ScriptRun{"world_autopilot.txt", ""}, ScriptRun{"menu_attract.txt", ""},
                      ScriptRun{"world_autopilot_refuel.txt", ""}, ScriptRun{"world_autopilot_overtake.txt", ""},
                      ScriptRun{"world_autopilot_munich.txt", ""}),
    [](const ::testing::TestParamInfo<ScriptRun>& run) {
        std::string name = run.param.script;
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// The career soak in its short form: the game's own driver takes a job in Berlin, couples,
// drives the highways and parks in the destination's bay; the money, experience, level and
// jobs done are those the payout logged, nothing leaked, no store write failed. (About a
// minute of the release build; the sanitizers' build would take many, so it skips there.)
TEST(Program, TheAutopilotDeliversAJobAndTheBooksAddUp) {
    if (Sanitized()) GTEST_SKIP() << "a whole delivery takes too long under AddressSanitizer; scripts/soak runs the long form";
    TempFolder dir("soak");
    RunResult r = RunCommand(std::string(LONGHAUL_BINARY) + " --headless --seed 7 --data-dir " + dir.String() +
                             " --content " + LONGHAUL_SOURCE_DIR + "/content --soak 1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("soak: 1 deliveries in"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("every check held"), std::string::npos) << r.output;
}

// A job cut short on the highway: the next start finds the trailer coupled behind the truck
// and the route's progress kept, and the job can be delivered.
TEST(Program, AJobInterruptedMidRouteGoesOnWhereItStopped) {
    TempFolder dir("world");
    RunResult trip = RunWorld(dir, "world_delivery_trip.txt");
    ASSERT_EQ(trip.status, 0) << trip.output;
    RunResult resume = RunWorld(dir, "world_delivery_resume.txt");
    EXPECT_EQ(resume.status, 0) << resume.output;
    EXPECT_NE(resume.output.find("BerlinExit(Clone):True:"), std::string::npos) << resume.output;
}

// A job taken is saved at once: the next start finds it current, with its trailer.
TEST(Program, AJobTakenIsStillCurrentAfterARestart) {
    TempFolder dir("world");
    RunResult take = RunWorld(dir, "world_jobs_take.txt");
    ASSERT_EQ(take.status, 0) << take.output;
    RunResult again = RunWorld(dir, "world_jobs_resume.txt");
    EXPECT_EQ(again.status, 0) << again.output;
}

// Backing under the job's trailer and coupling it in Berlin, driving off, and the next start
// finding the trailer on the fifth wheel (it used to come back loose at the world's origin).
TEST(Program, ACoupledTrailerComesBackBehindTheTruck) {
    TempFolder dir("world");
    RunResult couple = RunWorld(dir, "world_couple.txt");
    ASSERT_EQ(couple.status, 0) << couple.output;
    RunResult again = RunWorld(dir, "world_couple_resume.txt");
    ASSERT_EQ(again.status, 0) << again.output;
    double truck[3], trailer[3];
    ASSERT_TRUE(ParsePosition(again.output, "Truck/Renault", truck)) << again.output;
    ASSERT_TRUE(ParsePosition(again.output, "Truck/CurtainSide", trailer)) << again.output;
    // The king-pin (the trailer's origin) sits on the fifth wheel, 1.5 m behind the
    // tractor's origin and 1.2 m above it.
    EXPECT_NEAR(std::hypot(trailer[0] - truck[0], trailer[2] - truck[2]), 1.5, 0.4) << again.output;
    EXPECT_NEAR(trailer[1] - truck[1], 1.2, 0.3) << again.output;
}

// Saved jobs that cannot be played are no job, one line each, and stay in the save until
// the player takes another.
TEST(Program, SavedJobsThatCannotBePlayedAreNoJobWithOneLineEach) {
    TempFolder dir("world");
    RunResult r = RunWorld(dir, "world_jobs_bad_saved.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* why : {"no trailer template \"Trailer/Spaceship\"", "its destination \"Atlantis\" is not a city",
                            "its distance -3 km is not positive", "its reward 0 is not a positive number"}) {
        const std::string line = std::string("the saved job cannot be played (") + why + ")";
        const size_t at = r.output.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.output;
        EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "reported more than once: " << line;
    }
}

TEST(Program, StoredChoicesThatDoNotExistFallBackWithOneLineEach) {
    TempFolder dir("world");
    RunResult r = RunWorld(dir, "world_bad_stored_values.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    auto count = [&](const std::string& s) {
        int n = 0;
        for (size_t at = r.output.find(s); at != std::string::npos; at = r.output.find(s, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("stored camera mode 9"), 1) << r.output;
    EXPECT_EQ(count("stored control layout 7"), 1) << r.output;
}

// The pause panel's settings: each applies at once and is stored (world_settings.txt, which
// also opens the world again), and a new run starts with all of them.
TEST(Program, SettingsApplyAtOnceAndPersistAcrossRuns) {
    TempFolder dir("world");
    RunResult first = RunWorld(dir, "world_settings.txt");
    ASSERT_EQ(first.status, 0) << first.output;
    RunResult again = RunWorld(dir, "world_settings_again.txt");
    EXPECT_EQ(again.status, 0) << again.output;
}

// Stored settings that are none of their values: the defaults, one log line each however
// often they are read, and the stored values left alone until the player picks others.
TEST(Program, BadStoredSettingsStartAsTheDefaultsWithOneLineEach) {
    TempFolder dir("world");
    RunResult r = RunWorld(dir, "world_bad_settings.txt");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"the stored quality \"Ultra\" is none of", "the stored shadows \"Maybe\" is none of",
                             "the stored bloom \"Yes\" is none of", "the stored volume 7 is none of",
                             "the stored steering sensitivity 5 is none of", "the stored gearbox \"Sometimes\" is none of"}) {
        size_t at = r.output.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.output;
        EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "reported more than once: " << line;
    }
}

// The dealership end to end: a truck too dear is refused, the Daf is bought after the
// confirmation and a trailer from its row, and driving the Daf puts it where the Renault
// stood with its own fuel and condition; the next start drives the Daf.
TEST(Program, ABoughtTruckIsDrivenAndStaysTheTruckAfterARestart) {
    TempFolder dir("world");
    RunResult buy = RunWorld(dir, "world_garage_buy.txt");
    ASSERT_EQ(buy.status, 0) << buy.output;
    RunResult again = RunWorld(dir, "world_garage_again.txt");
    EXPECT_EQ(again.status, 0) << again.output;
}

// The customisation editor: a roof item and a body colour tried, paid for and stored, and
// the Daf wearing them after a restart, with the editor opening on that saved state.
TEST(Program, TheEditorsChangesArePaidStoredAndWornAfterARestart) {
    TempFolder dir("world");
    RunResult edit = RunWorld(dir, "world_garage_editor.txt");
    ASSERT_EQ(edit.status, 0) << edit.output;
    RunResult again = RunWorld(dir, "world_garage_editor_again.txt");
    EXPECT_EQ(again.status, 0) << again.output;
}

// An achievement unlocked once survives a kill -9 straight after it, and the next start
// neither loses it nor unlocks it again (opening the dealership and the page report nothing
// twice).
TEST(Program, AnAchievementIsUnlockedOnceAcrossAKillAndARestart) {
    TempFolder dir("world");
    int status = 0;
    const std::string first = RunWorldUntilTheTruckIsPrinted(dir, "world_award_unlock.txt", SIGKILL, status);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before it was killed:\n" << first;
    RunResult again = RunWorld(dir, "world_award_again.txt");
    ASSERT_EQ(again.status, 0) << again.output;
    const std::string both = first + again.output;
    const std::string line = "achievement unlocked: truckstacker";
    const size_t at = both.find(line);
    ASSERT_NE(at, std::string::npos) << both;
    EXPECT_EQ(both.find(line, at + 1), std::string::npos) << "unlocked twice:\n" << both;
}
