#pragma once
#include <cstdarg>
#include <functional>
#include <string>

namespace kite {

// How much a line matters. The app's trace lines (every spin step, every
// view shown) are Debug; a missing file or a refused call is a Warning; a
// failure that loses a feature is an Error.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// printf-style log at Debug level: one line per call (a trailing newline in
// the format is not doubled).
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The same at a level of the caller's choice.
void logAt(LogLevel level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
#define KITE_LOG_WARNING(...) ::kite::logAt(::kite::LogLevel::Warning, __VA_ARGS__)
#define KITE_LOG_ERROR(...) ::kite::logAt(::kite::LogLevel::Error, __VA_ARGS__)

// Lines below this level are not printed (they still reach the sink). The
// default is Warning.
void setLogLevel(LogLevel minimumPrinted);
LogLevel getLogLevel();
// Where printed lines go; by default standard error. The browser backend
// sends them to the console instead.
void setLogOutput(std::function<void(LogLevel, const std::string&)> output);

// printf-style formatting into a std::string.
std::string format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string vformat(const char* format, va_list args);

// Every logged line (without its newline) also goes to this sink when set;
// the test harness captures the log with it.
void setLogSink(std::function<void(const std::string&)> sink);
// Whether lines are printed at all (on by default).
void setLogEcho(bool echo);

// Misuse of an engine call: logs a warning saying where and how to fix it,
// then the caller returns.
#define KITE_CHECK(cond, fix)                                                                               \
    ((cond) ? true                                                                                          \
            : (::kite::logAt(::kite::LogLevel::Warning, "%s:%d: check failed: %s (%s)", __FILE__, __LINE__, \
                             #cond, fix),                                                                   \
               false))

}  // namespace kite
