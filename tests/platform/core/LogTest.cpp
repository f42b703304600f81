/*
 * Runs a body that logs one line of each kind and compares what was printed with what the sink
 * received. The level, echo and output settings decide only what is printed, while the sink gets
 * each line regardless. These settings are global, so a test that changes one puts it back before
 * it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"

using namespace kite;

namespace {

// Captures what the log prints (standard error) and what reaches its sink.
struct LogCapture {
    std::vector<std::string> sunk;
    std::string printed, onStdout;
    // The body runs inside the constructor, so a finished LogCapture already holds its results and
    // the settings in force at that moment are the ones tested.
    explicit LogCapture(void (*body)())
    {
        setLogSink([this](const std::string& line) { sunk.push_back(line); });
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        body();
        onStdout = testing::internal::GetCapturedStdout();
        printed = testing::internal::GetCapturedStderr();
        // The sink's lambda holds this object's address, so it must be gone before the capture is
        // destroyed.
        setLogSink(nullptr);
    }
};

void oneOfEach()
{
    log("Title OK:%s", "Pizza");
    logAt(LogLevel::Info, "Info line");
    KITE_LOG_WARNING("Store: a warning %d", 1);
    // The newline at the end is dropped: the sink gets the bare text, and the printed line ends in
    // one newline, not two.
    KITE_LOG_ERROR("Store: an error\n");
}

const std::vector<std::string> everyLine = {"Title OK:Pizza", "Info line", "Store: a warning 1",
                                            "Store: an error"};

}  // namespace

// Each case runs in a process of its own, so the first one sees the default.
TEST(Log, ByDefaultOnlyWarningsAndErrorsPrintOnStandardErrorAndTheSinkGetsEveryLine)
{
    EXPECT_EQ(getLogLevel(), LogLevel::Warning);
    LogCapture capture(oneOfEach);
    EXPECT_EQ(capture.printed, "Store: a warning 1\nStore: an error\n");
    EXPECT_EQ(capture.onStdout, "");
    EXPECT_EQ(capture.sunk, everyLine);
}

TEST(Log, AtDebugEveryLinePrintsUnchanged)
{
    setLogLevel(LogLevel::Debug);
    LogCapture capture(oneOfEach);
    setLogLevel(LogLevel::Warning);
    EXPECT_EQ(capture.printed, "Title OK:Pizza\nInfo line\nStore: a warning 1\nStore: an error\n");
    EXPECT_EQ(capture.sunk, everyLine);
}

TEST(Log, AtErrorOnlyErrorsPrintAndWithEchoOffNothingPrintsButTheSinkStillGetsAll)
{
    setLogLevel(LogLevel::Error);
    LogCapture errorsOnly(oneOfEach);
    setLogLevel(LogLevel::Debug);
    setLogEcho(false);
    LogCapture silent(oneOfEach);
    setLogEcho(true);
    setLogLevel(LogLevel::Warning);
    EXPECT_EQ(errorsOnly.printed, "Store: an error\n");
    EXPECT_EQ(silent.printed, "");
    EXPECT_EQ(silent.sunk, everyLine);
}

TEST(Log, AFailedCheckIsAWarning)
{
    // The condition is false, so its source text and the advice are logged. At the default level
    // that line is also printed, which makes it at least a warning.
    LogCapture capture([] { KITE_CHECK(1 + 1 == 3, "use a better adder"); });
    ASSERT_EQ(capture.sunk.size(), 1u);
    EXPECT_NE(capture.sunk[0].find("check failed: 1 + 1 == 3 (use a better adder)"), std::string::npos);
    EXPECT_EQ(capture.printed, capture.sunk[0] + "\n");
}

TEST(Log, AReplacedOutputGetsEachPrintedLineWithItsLevel)
{
    std::vector<std::pair<LogLevel, std::string>> got;
    setLogOutput([&got](LogLevel level, const std::string& line) { got.emplace_back(level, line); });
    LogCapture capture(oneOfEach);
    setLogOutput(nullptr);
    EXPECT_EQ(capture.printed, "");
    // The level still filters ahead of a replaced output: of the four lines only the warning and
    // the error arrive, without a newline.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(LogLevel::Warning, std::string("Store: a warning 1")));
    EXPECT_EQ(got[1], std::make_pair(LogLevel::Error, std::string("Store: an error")));
}
