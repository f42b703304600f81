/*
 * Formats printf-style messages and routes each finished line to two independent places. The
 * logging calls build the text with vformat and pass it to emit, which prints it if echo and the
 * threshold allow, then hands it to the sink regardless of both. The settings are shared by the
 * whole process.
 */
#include "core/Log.h"

#include <cstdio>
#include <vector>

namespace kite {

namespace {
std::function<void(const std::string&)>& sink()
{
    // Built on first use, so code that logs during static initialisation of another source file
    // finds a constructed function.
    static std::function<void(const std::string&)> s;
    return s;
}
bool echoLines = true;
// Quiet by default: a user sees what went wrong, not the trace; the sink
// (a test's captured log) still gets every line.
LogLevel threshold = LogLevel::Warning;
std::function<void(LogLevel, const std::string&)>& output()
{
    static std::function<void(LogLevel, const std::string&)> o;
    return o;
}

void emit(LogLevel level, std::string line)
{
    // Only one newline is dropped; "a\n\n" keeps its first.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (echoLines && level >= threshold) {
        if (output()) {
            output()(level, line);
        } else {
            // Standard error keeps the log apart from anything the program
            // prints as its answer (--help, --version).
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    }
    if (sink()) sink()(line);
}
}  // namespace

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    // Formatting consumes an argument list, so the first attempt uses a copy and leaves args for
    // the second.
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n excludes the terminator: 511 characters fit in the buffer, while 512 take the second pass
    // with 513 bytes.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

void log(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    emit(LogLevel::Debug, std::move(line));
}

void logAt(LogLevel level, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    emit(level, std::move(line));
}

void setLogLevel(LogLevel minimumPrinted) { threshold = minimumPrinted; }
LogLevel getLogLevel() { return threshold; }
// An empty function restores printing to standard error.
void setLogOutput(std::function<void(LogLevel, const std::string&)> o) { output() = std::move(o); }

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }
void setLogEcho(bool echo) { echoLines = echo; }

}  // namespace kite
