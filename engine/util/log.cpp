/*
 * Passes each message to one process-wide sink; while that is empty, messages are dropped.
 */
#include "engine/util/log.hpp"

#include <cstdio>
#include <utility>

namespace eng {

namespace {
LogSink& currentSink() {
    // Built on first use, so it is ready even during static initialisation.
    static LogSink sink;
    return sink;
}
}  // namespace

LogSink setLogSink(LogSink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

LogSink stderrLogSink() {
    return [](LogLevel level, std::string_view message) {
        static constexpr const char* names[] = {"debug", "info", "warning", "error"};
        // The precision bounds the read, since a string_view need not be null-terminated.
        std::fprintf(stderr, "[%s] %.*s\n", names[static_cast<int>(level)], static_cast<int>(message.size()),
                     message.data());
    };
}

void log(LogLevel level, std::string_view message) {
    if (auto& sink = currentSink()) sink(level, message);
}

}  // namespace eng
