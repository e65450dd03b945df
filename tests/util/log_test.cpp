/*
 * Logs one message before, one inside and one after the life of a ScopedLogSink, and expects the
 * sink to collect the middle one alone.
 */
#include "engine/util/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Log, OffByDefaultAndScopedSinkCaptures) {
    eng::logError("nobody hears this");
    std::vector<std::string> lines;
    {
        eng::ScopedLogSink sink([&](eng::LogLevel, std::string_view m) { lines.emplace_back(m); });
        eng::logWarning("captured");
    }
    eng::logWarning("after the scope");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "captured");
}
