#pragma once
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace zxfuzz {

/// The log says a lot about bad input; a fuzzer only cares that nothing breaks.
inline void QuietLog() {
    static const bool once = [] {
        pf::Log::SetSink([](pf::Log::Level, std::string_view, std::string_view) {});
        return true;
    }();
    (void)once;
}

/// A broken promise of the code under test: reported and stopped like a crash.
inline void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: broken: %s\n", what);
    std::abort();
}

} // namespace zxfuzz
