#pragma once
// The engine's log. Its sink is off by default for the whole run; tests install a capturing sink.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink; an empty function turns the log off. Returns the sink that was installed before.
LogSink setLogSink(LogSink sink);

// A sink that writes to standard error (for debugging by hand).
LogSink stderrLogSink();

void log(LogLevel level, std::string_view message);
inline void logInfo(std::string_view m) {
    log(LogLevel::Info, m);
}
inline void logWarning(std::string_view m) {
    log(LogLevel::Warning, m);
}
inline void logError(std::string_view m) {
    log(LogLevel::Error, m);
}

// Installs a sink for the lifetime of the object and restores the previous one afterwards.
class ScopedLogSink {
  public:
    explicit ScopedLogSink(LogSink sink) : previous_(setLogSink(std::move(sink))) {}
    ~ScopedLogSink() { setLogSink(std::move(previous_)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

  private:
    LogSink previous_;
};

}  // namespace eng
