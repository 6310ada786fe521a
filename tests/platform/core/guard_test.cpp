/*
 * Checks that a failed guard logs once and returns early, and that WarnOnce drops repeats.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"

using namespace pf;

namespace {
// The guards below pass no tag, yet their log entries must carry this one.
constexpr std::string_view kTag = "Guarded";

int Halve(int n) {
    // The condition describes the failure, not the requirement: a true condition returns the
    // second argument.
    ZX_FAIL_COND_V(n < 0, -1, "cannot halve " + std::to_string(n));
    return n / 2;
}

void Count(int n, int& calls) {
    ZX_FAIL_COND(n == 0, "nothing to count");
    ++calls;
}
} // namespace

TEST(Guard, ReturnsTheSafeValueAndLogsTagFileAndLineOnce) {
    LogCapture log;
    EXPECT_EQ(Halve(8), 4);
    EXPECT_TRUE(log.Entries().empty()) << "a guard that holds says nothing";

    EXPECT_EQ(Halve(-3), -1);
    ASSERT_EQ(log.Entries().size(), 1u);
    const LogCapture::Entry& e = log.Entries()[0];
    EXPECT_EQ(e.level, Log::Level::Error);
    EXPECT_EQ(e.tag, "Guarded");
    // Searching only at position 0 makes this a prefix test. The line number after the colon is
    // left open so that edits above do not break it.
    EXPECT_EQ(e.message.rfind("cannot halve -3 (guard_test.cpp:", 0), 0u) << e.message;
    EXPECT_EQ(e.message.back(), ')');

    int calls = 0;
    Count(0, calls);
    Count(2, calls);
    EXPECT_EQ(calls, 1) << "the void guard returns before the work";
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST(Log, WarnOnceWarnsOncePerTagAndMessage) {
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        Log::WarnOnce("Physics", "no world");
    Log::WarnOnce("Physics", "no body");
    Log::WarnOnce("Audio", "no world");
    // Three identical warnings count once, and the other text and the other tag add one each.
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].level, Log::Level::Warning);
    EXPECT_EQ(log.Count("no world"), 2) << "the same text under another tag is another fault";

    LogCapture fresh;
    Log::WarnOnce("Physics", "no world");
    EXPECT_EQ(fresh.Count("no world"), 1) << "a new capture sees the warning again";
}
