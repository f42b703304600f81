/*
 * Turns the log variable, then the arguments, into one CommandLine value. The variable is read
 * first, so a later -v overrides its level. The scan ends early at a request for help or the
 * version, or at an argument it does not know; printing and exiting are left to the caller.
 */
#include "CommandLine.h"

#include <cstring>

namespace {

// Matches the whole name, case included. On false, level is untouched, so the caller's default of
// Warning survives a bad value.
bool levelNamed(const char* name, kite::LogLevel& level)
{
    static const struct {
        const char* name;
        kite::LogLevel level;
    } levels[] = {{"debug", kite::LogLevel::Debug},
                  {"info", kite::LogLevel::Info},
                  {"warning", kite::LogLevel::Warning},
                  {"error", kite::LogLevel::Error}};
    for (const auto& entry : levels) {
        if (std::strcmp(name, entry.name) == 0) {
            level = entry.level;
            return true;
        }
    }
    return false;
}

}  // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv, const char* logVariable)
{
    CommandLine result;
    if (logVariable && *logVariable && !levelNamed(logVariable, result.logLevel)) {
        result.problem = std::string("ROTASELECT_LOG=") + logVariable +
                         " is not debug, info, warning or error; printing warnings and errors";
    }
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-v") == 0 || std::strcmp(arg, "--verbose") == 0) {
            // No return here, so later arguments still count: "-v --help" ends as Help with the
            // level at Debug.
            result.logLevel = kite::LogLevel::Debug;
        } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            result.action = Action::Help;
            return result;
        } else if (std::strcmp(arg, "--version") == 0) {
            result.action = Action::Version;
            return result;
        } else {
            result.action = Action::Usage;
            // Overwrites any note about the variable, since problem holds one text. A lone "-" is
            // reported as an unknown option, an empty argument as an unexpected one.
            result.problem = std::string(arg[0] == '-' ? "unknown option " : "unexpected argument ") + arg;
            return result;
        }
    }
    return result;
}

const char* CommandLine::usage()
{
    return "Usage: rotaselect [OPTION]...\n"
           "Rotaselect, a decision wheel: name your options, spin the wheel, let it choose.\n"
           "\n"
           "  -v, --verbose   print every log line (the same as ROTASELECT_LOG=debug)\n"
           "  -h, --help      show this help and exit\n"
           "      --version   show the version and exit\n"
           "\n"
           "In the window: Escape goes back, F11 toggles full screen.\n"
           "ROTASELECT_LOG=debug|info|warning|error chooses which log lines print on\n"
           "standard error (default: warning). Settings and saved lists are kept in\n"
           "$XDG_DATA_HOME/rotaselect (~/.local/share/rotaselect).\n";
}
