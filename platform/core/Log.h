#pragma once
#include <cstdarg>
#include <functional>
#include <string>

namespace kite {

// printf-style log: one line per call on standard output (a trailing newline
// in the format is not doubled).
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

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
// Whether lines also go to standard output (on by default).
void setLogEcho(bool echo);

// Misuse of an engine call: logs where and how to fix it, then the caller returns.
#define KITE_CHECK(cond, fix)                                                                   \
    ((cond) ? true                                                                              \
            : (::kite::log("%s:%d: check failed: %s (%s)", __FILE__, __LINE__, #cond, fix), false))

}  // namespace kite
