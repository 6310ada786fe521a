#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

/// The developer log. Messages go to standard error (never to the player) tagged by component;
/// tests install a sink to read them.
class Log {
public:
    enum class Level { Info = 0, Warning = 1, Error = 2 };
    using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;

    static void Info(std::string_view tag, std::string_view message) { Write(Level::Info, tag, message); }
    static void Warn(std::string_view tag, std::string_view message) { Write(Level::Warning, tag, message); }
    static void Error(std::string_view tag, std::string_view message) { Write(Level::Error, tag, message); }
    static void Write(Level level, std::string_view tag, std::string_view message);
    /// A warning the first time this tag and message come together, silence after: for faults a
    /// frame would otherwise report sixty times a second. A new `LogCapture` starts afresh.
    static void WarnOnce(std::string_view tag, std::string_view message);
    /// An error with where it was caught ("message (File.cpp:12)"); what the guard macros of
    /// platform/core/Guard.h write.
    static void Failure(std::string_view tag, std::string_view file, int line, std::string_view message);

    /// Replaces the output; an empty sink restores standard error. Returns the previous sink.
    static Sink SetSink(Sink sink);
    /// Drops info messages from standard error (warnings and errors still print). Sinks see all.
    static void SetQuiet(bool quiet);
};

/// Records every message written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry {
        Log::Level level;
        std::string tag;
        std::string message;
    };
    const std::vector<Entry>& Entries() const { return _entries; }
    /// Whether some message contains `text`.
    bool Contains(std::string_view text) const;
    /// How many messages equal `message` exactly.
    int Count(std::string_view message) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
    Log::Sink _previous;
};

} // namespace pf
