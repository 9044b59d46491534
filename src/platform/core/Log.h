#pragma once
// One logger for the whole program. Lines go to stderr by default; tests install a
// sink to look at what was reported.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <typename... A> static void Debug(const A&... a) { Write(LogLevel::Debug, Concat(a...)); }
    template <typename... A> static void Info(const A&... a) { Write(LogLevel::Info, Concat(a...)); }
    template <typename... A> static void Warning(const A&... a) { Write(LogLevel::Warning, Concat(a...)); }
    template <typename... A> static void Error(const A&... a) { Write(LogLevel::Error, Concat(a...)); }

    static void Write(LogLevel level, std::string_view line);
    // Replaces the sink; returns the previous one so a test can restore it.
    static Sink SetSink(Sink sink);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();

    template <typename... A> static std::string Concat(const A&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }
};

// Collects log lines while alive (for tests); restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    int Count(std::string_view s) const;
    void Clear() { text_.clear(); }

private:
    Log::Sink previous_;
    std::string text_;
};

} // namespace platform
