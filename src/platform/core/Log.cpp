/*
 * Hands log lines to an installed sink, or to stderr when there is none. The sink and the minimum
 * level are process-wide statics built on first use. A capture swaps itself in as the sink and
 * puts the previous one back when destroyed.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {
const char* LevelName(LogLevel l) {
    switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
LogLevel& MinLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    // A sink receives lines of every level, so the minimum level filters only the stderr output.
    if (auto& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    if (level < MinLevel()) return;
    std::fprintf(stderr, "longhaul %s: %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Log::SetMinimumLevel(LogLevel level) { MinLevel() = level; }
LogLevel Log::MinimumLevel() { return MinLevel(); }

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        text_ += LevelName(level);
        text_ += ": ";
        text_ += line;
        text_ += '\n';
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

// Matches do not overlap: "aa" is counted twice in "aaaa".
int LogCapture::Count(std::string_view s) const {
    int n = 0;
    for (size_t p = text_.find(s); p != std::string::npos; p = text_.find(s, p + s.size())) ++n;
    return n;
}

} // namespace platform
