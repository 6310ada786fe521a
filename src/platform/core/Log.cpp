/*
 * Sends each message to the installed sink or, when there is none, to standard error. A capture
 * swaps its own sink in and puts the earlier one back when it is destroyed.
 */
#include "platform/core/Log.h"

#include <cstdio>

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
const char* LevelName(Log::Level l) {
    switch (l) {
    case Log::Level::Info: return "info";
    case Log::Level::Warning: return "warning";
    case Log::Level::Error: return "error";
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
    // A string view need not end in a null character, so the lengths are passed as precisions.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetQuiet(bool quiet) { Quiet() = quiet; }

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](Log::Level l, std::string_view tag, std::string_view msg) {
        entries_.push_back({l, std::string(tag), std::string(msg)});
    });
}

// Nested captures must end in reverse order: if the outer one ended first, the inner one would
// later put back a sink that points at the dead outer object.
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view message) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.message == message) ++n;
    return n;
}

} // namespace pf
