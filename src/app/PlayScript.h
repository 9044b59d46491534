#pragma once
// The play-script runner: one command a line, '#' starts a comment. Commands are kept
// in a table so each subsystem can add its own (input, screenshots, placement...).
//
// A command returns true on success; on failure it sets `error` to a line that says
// what was expected and what was found. The first failure ends the run (exit status 1).
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Runtime;
}

namespace app {

struct ScriptContext {
    platform::Runtime& runtime;
    // Runs `n` frames of `seconds` each through the whole program loop (input,
    // logic, physics, rendering, presenting when there is a window).
    std::function<void(int n, double seconds)> step;
    bool headless = true;
    std::string scriptDir; // relative file names in commands are relative to the script
    std::string error;
    std::vector<std::string> printed; // what print commands wrote (also on stdout)
    void Print(const std::string& line);
    // Sets `error` and returns false, for `return ctx.Fail("...")`.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
};

// A whole word as a finite number; false for anything else ("3x", "nan", "").
bool ParseNumber(const std::string& word, double& out);

using CommandFn = std::function<bool(ScriptContext& ctx, const std::vector<std::string>& args)>;

// `usage` is shown when the arguments do not fit ("click PATH").
void AddPlayCommand(const std::string& name, const std::string& usage, CommandFn fn);

// Splits a script line into words; "double quoted" words may hold blanks and \" escapes.
// Returns false (with `error`) for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// Runs a script; returns 0 on success, 1 on the first failure (the failure line is
// written to stderr as "FILE:LINE: ..."), 128 + the signal when a stop was asked for.
int RunPlayScript(const std::string& file, ScriptContext& ctx);

// Whether the script has a `scene` line; one that has none starts in the program's first
// scene, one that has one starts with none until that line (so `set pref` lines before it
// prepare the saved game the scene opens with).
bool ScriptLoadsAScene(const std::string& file);

// Asks the running script to stop (Ctrl+C, SIGTERM): no further line runs and
// RunPlayScript returns 128 + signal, so the program can quit as it always does, quit
// hooks and all. Only sets a flag, so it may be called from a signal handler; the step
// function is expected to end its frames early too.
void RequestScriptStop(int signal) noexcept;
// The signal a stop was asked for with, or 0.
int ScriptStopSignal() noexcept;

// Most game time one command may run (frames, wait, hold, key): a typo such as
// "wait 6000" would otherwise run the game for hours before anything is checked.
constexpr double kMaxScriptSeconds = 600;
constexpr long long kMaxScriptFrames = 36000; // kMaxScriptSeconds at 60 frames a second

} // namespace app
