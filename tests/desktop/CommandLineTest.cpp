/*
 * Runs CommandLine::parse over a table of command lines and compares the action, log level and
 * problem text with the row. Each row becomes a separately named test: the fixture hands the row
 * over as its parameter, and the test body puts a program name in front of the arguments and
 * passes the log variable beside them. One more test searches the usage text for the options.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

struct Case {
    // Becomes part of the gtest name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::vector<const char*> args;
    // Null in the rows that set no log variable.
    const char* logVariable;
    CommandLine::Action action;
    kite::LogLevel level;
    const char* problem;
};

// gtest finds this by argument-dependent lookup and prints the row's name in its messages instead
// of raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

using Action = CommandLine::Action;
using kite::LogLevel;

// The rows also fix precedence: --verbose beats the variable, and -x ahead of --help still ends in
// Usage.
const Case cases[] = {
    {"NoArguments", {}, nullptr, Action::Run, LogLevel::Warning, ""},
    {"Verbose", {"--verbose"}, nullptr, Action::Run, LogLevel::Debug, ""},
    {"ShortVerbose", {"-v"}, nullptr, Action::Run, LogLevel::Debug, ""},
    {"LogVariableDebug", {}, "debug", Action::Run, LogLevel::Debug, ""},
    {"LogVariableError", {}, "error", Action::Run, LogLevel::Error, ""},
    {"VerboseOverTheVariable", {"--verbose"}, "error", Action::Run, LogLevel::Debug, ""},
    {"UnknownLogVariable",
     {},
     "loud",
     Action::Run,
     LogLevel::Warning,
     "ROTASELECT_LOG=loud is not debug, info, warning or error; printing warnings and errors"},
    {"Help", {"--help"}, nullptr, Action::Help, LogLevel::Warning, ""},
    {"ShortHelpAfterVerbose", {"-v", "-h"}, nullptr, Action::Help, LogLevel::Debug, ""},
    {"Version", {"--version"}, nullptr, Action::Version, LogLevel::Warning, ""},
    {"UnknownOption",
     {"--fullscreen"},
     nullptr,
     Action::Usage,
     LogLevel::Warning,
     "unknown option --fullscreen"},
    {"UnknownOptionBeforeHelp",
     {"-x", "--help"},
     nullptr,
     Action::Usage,
     LogLevel::Warning,
     "unknown option -x"},
    {"StrayArgument",
     {"titles.txt"},
     nullptr,
     Action::Usage,
     LogLevel::Warning,
     "unexpected argument titles.txt"},
};

class Arguments : public testing::TestWithParam<Case> {};

TEST_P(Arguments, GiveTheActionTheLogLevelAndTheProblem)
{
    const Case& c = GetParam();
    // parse gets the program name counted in, as main does: {"-v", "-h"} arrives with a count of
    // 3.
    std::vector<const char*> argv{"rotaselect"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine got = CommandLine::parse(static_cast<int>(argv.size()), argv.data(), c.logVariable);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.logLevel, c.level);
    EXPECT_EQ(got.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, Arguments, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(CommandLine, UsageNamesEveryOption)
{
    const std::string usage = CommandLine::usage();
    for (const char* option : {"--verbose", "--help", "--version", "ROTASELECT_LOG"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
