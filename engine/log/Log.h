#pragma once
// The engine's log: four levels, one process-wide list of sinks. Debug lines reach the sinks
// but not the console unless its minimum level is lowered to Debug.
// Lines carry the speaker's "[ClassName] " prefix themselves; the log adds nothing.
// Never pass a secret (token, key, session blob) to it, at any level.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void debug(std::string_view text);
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Sinks are called under the log's lock, from whatever thread wrote the line.
    static int addSink(Sink sink);
    static void removeSink(int id);

    // The console sink (stderr) is on by default; tests and headless runs may quiet it.
    static void setConsoleEnabled(bool enabled);
    static void setConsoleMinimumLevel(LogLevel level);

    static const char* levelName(LogLevel level);

    // Text from outside (a link, a reply) made fit for one log line: backslashes and control
    // characters escaped (a line feed becomes a backslash and "n", ESC becomes \x1b), cut to
    // maxLength bytes with "..." after a cut.
    static std::string outsideText(std::string_view text, size_t maxLength = 200);
};

// Collects every line written while it lives; tests read what a call logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> lines(LogLevel level) const;
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    size_t count(LogLevel level) const;
    void clear();

private:
    int _sinkId = 0;
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

}  // namespace engine
