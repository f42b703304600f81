#pragma once
#include <string>

#include "core/Log.h"

// What the desktop program was asked to do, from its arguments and the
// ROTASELECT_LOG variable.
class CommandLine {
public:
    enum class Action { Run, Help, Version, Usage };

    // argv as main receives it; logVariable is ROTASELECT_LOG's value or null.
    static CommandLine parse(int argc, const char* const* argv, const char* logVariable);

    Action action = Action::Run;
    // The lowest level that prints.
    kite::LogLevel logLevel = kite::LogLevel::Warning;
    // Why the arguments were refused (Action::Usage), or a note about an
    // unknown ROTASELECT_LOG value (Action::Run); empty otherwise.
    std::string problem;

    static const char* usage();
};
