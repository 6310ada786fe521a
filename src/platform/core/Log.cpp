/*
 * Routes every message through Write, which hands it to the installed sink or, when there is none,
 * prints it to standard error. The sink, the quiet flag and the set of warnings already given are
 * process-wide statics used without a lock. LogCapture installs itself as the sink and puts the
 * previous one back when destroyed, so nested captures must end in reverse order.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <string>
#include <unordered_set>

namespace pf {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
std::unordered_set<std::string>& Warned() {
    static std::unordered_set<std::string> warned;
    return warned;
}
const char* LevelName(Log::Level l) {
    switch (l) {
    case Log::Level::Info:
        return "info";
    case Log::Level::Warning:
        return "warning";
    case Log::Level::Error:
        return "error";
    }
    return "?";
}
} // namespace

void Log::Write(Level level, std::string_view tag, std::string_view message) {
    if (auto& sink = CurrentSink()) {
        sink(level, tag, message);
        return;
    }
    if (level == Level::Info && Quiet()) return;
    // The views need not end in a zero byte, so each is printed with an explicit length.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), int(tag.size()), tag.data(),
                 int(message.size()), message.data());
}

void Log::WarnOnce(std::string_view tag, std::string_view message) {
    std::string key;
    key.reserve(tag.size() + 1 + message.size());
    // Without the newline, "ab" with "c" and "a" with "bc" would share a key and the second
    // warning would be lost.
    key.append(tag).push_back('\n');
    key.append(message);
    if (Warned().insert(std::move(key)).second) Write(Level::Warning, tag, message);
}

void Log::Failure(std::string_view tag, std::string_view file, int line, std::string_view message) {
    // The file name alone: the build's own path says nothing to whoever reads the log.
    const size_t slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::string text;
    // 16 covers the four added characters and a line number of up to 11.
    text.reserve(message.size() + file.size() + 16);
    text.append(message).append(" (").append(file).push_back(':');
    text.append(std::to_string(line)).push_back(')');
    Write(Level::Error, tag, text);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetQuiet(bool quiet) {
    Quiet() = quiet;
}

LogCapture::LogCapture() {
    Warned().clear();
    _previous = Log::SetSink([this](Log::Level l, std::string_view tag, std::string_view msg) {
        // The views may not outlive this call (Failure passes a local string), so entries keep
        // copies.
        _entries.push_back({l, std::string(tag), std::string(msg)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(_previous));
}

bool LogCapture::Contains(std::string_view text) const {
    // An empty text matches any entry, yet gives false when nothing was recorded.
    for (auto& e : _entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view message) const {
    int n = 0;
    for (auto& e : _entries)
        if (e.message == message) ++n;
    return n;
}

} // namespace pf
