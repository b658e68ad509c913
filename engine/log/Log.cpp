/*
 * Hands each log line to the console and to the registered sinks, one line at a time under a
 * single mutex in LogState. The level functions all go through Log::write. LogCapture is a sink
 * that copies entries into its own list under its own mutex, so that its queries can run while
 * other threads log. outsideText is separate: callers apply it to text before logging it.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel consoleMinimum = LogLevel::Info;
};

// Built on first use, so logging already works while other static objects are being set up.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

// Sinks run with the mutex held. A sink must therefore not log or add or remove sinks, because the
// mutex is not recursive and the thread would block on itself. The console switch and minimum
// level do not apply to sinks: by default a debug line reaches them but not stderr.
void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    LogEntry entry{level, std::string(text)};
    std::lock_guard lock(s.mutex);
    if (s.console && level >= s.consoleMinimum) {
        std::fprintf(stderr, "%s %s\n", levelName(level), entry.text.c_str());
    }
    for (auto& [id, sink] : s.sinks) sink(entry);
}

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

// Waits for a write in progress, so once this returns the sink is not called again and what it
// refers to may be destroyed. An unknown id does nothing.
void Log::removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::setConsoleEnabled(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::setConsoleMinimumLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleMinimum = level;
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "[debug]";
        case LogLevel::Info: return "[info]";
        case LogLevel::Warning: return "[warning]";
        case LogLevel::Error: return "[error]";
    }
    return "[?]";
}

// Makes text fit on one log line: control bytes become visible escapes, 0x1b for instance "\x1b".
// Backslashes are doubled so that a typed "\n" differs from a real line break. maxLength counts
// bytes after escaping and leaves out the closing "...", so the result can be three bytes longer.
std::string Log::outsideText(std::string_view text, size_t maxLength) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        std::string piece;
        if (c == '\\') piece = "\\\\";
        else if (c == '\n') piece = "\\n";
        else if (c == '\r') piece = "\\r";
        else if (c == '\t') piece = "\\t";
        else if (u < 0x20 || u == 0x7f) {
            static const char* hex = "0123456789abcdef";
            piece = std::string("\\x") + hex[u >> 4] + hex[u & 0xf];
        } else piece = std::string(1, c);
        // Pieces go in whole or not at all, so an escape is never split. With maxLength 5, "abcdé"
        // stops at the second byte of "é"; its first byte is then taken back, giving "abcd...". A
        // complete multi-byte character just before the cut is dropped as well.
        if (out.size() + piece.size() > maxLength) {
            // Not in the middle of a UTF-8 sequence.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            return out + "...";
        }
        out += piece;
    }
    return out;
}

// The sink keeps a pointer to this object, which must stay at its address until the destructor
// removes the sink. Locks are taken in the order Log's mutex, then _mutex, so nothing may log
// while holding _mutex.
LogCapture::LogCapture() {
    _sinkId = Log::addSink([this](const LogEntry& e) {
        std::lock_guard lock(_mutex);
        _entries.push_back(e);
    });
}

// Runs before the members are destroyed, so no write can reach a dead list or mutex.
LogCapture::~LogCapture() { Log::removeSink(_sinkId); }

// Gives a copy, because another thread may add entries as soon as the lock is released.
std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

std::vector<std::string> LogCapture::lines(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& e : _entries)
        if (e.level == level) out.push_back(e.text);
    return out;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (auto& e : _entries)
        if (e.level == level) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace engine
