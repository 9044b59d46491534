/*
 * Spawns the longhaul binary as a child process and turns its output into a ProgramRun. Stdout is
 * read through a pipe as it is printed, while stderr goes to a scratch file that is read once the
 * child has ended. The clock starts just before the spawn; the first report line stops it and has
 * the living child's memory read from /proc. Exit status and peak memory come from reaping the
 * child.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's in place, hence the mutable string. On failure
    // path_ stays empty, and the destructor then removes nothing.
    std::string pattern = fs::temp_directory_path() / "longhaul-bench-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

fs::path ContentDir() {
    const char* src = std::getenv("LONGHAUL_SOURCE_DIR");
    return fs::path(src ? src : ".") / "content";
}

bool WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out);
}

namespace {

fs::path ProgramPath() {
    // The program is looked for beside the running benchmark binary; if the link cannot be read,
    // the bare name means the current directory.
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("longhaul") : self.parent_path() / "longhaul";
}

double ResidentMiB(pid_t pid) {
    // statm counts in pages, the second field being the resident ones: 25,600 pages of 4,096 bytes
    // give 100 MiB. An unreadable file gives 0.
    long pages = 0, resident = 0;
    const std::string statm = "/proc/" + std::to_string(pid) + "/statm";
    if (FILE* f = std::fopen(statm.c_str(), "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

ProgramRun RunProgram(const std::vector<std::string>& args) {
    ProgramRun run;
    const fs::path program = ProgramPath();
    if (!fs::exists(program)) {
        run.errors = program.string() + " is not there (build the longhaul target)";
        return run;
    }
    TempDir scratch;
    const fs::path errFile = scratch.path() / "stderr.txt";
    int out[2];
    if (::pipe(out) != 0) {
        run.errors = "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // A file rather than a second pipe: the loop below drains only stdout, and a child blocked on
    // a full stderr pipe would never finish.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers reach into argv's strings, so argv must stay unchanged until the spawn.
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, cargv.data(), environ);
    // The parent's own write end has to go before reading starts, or read would never report end
    // of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        run.errors = "cannot start " + program.string();
        return run;
    }
    run.ran = true;

    // A read can end in the middle of a line; the rest waits here for the next one.
    std::string pending;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (run.reportSeconds < 0 && line.rfind("frametimes:", 0) == 0) {
                run.reportSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
                run.residentMiB = ResidentMiB(pid);
                run.report = line;
            }
            run.lines.push_back(std::move(line));
        }
    }
    ::close(out[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    // A child killed by signal 9 is reported as 137.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    run.errors = text.str();
    return run;
}

} // namespace bench
