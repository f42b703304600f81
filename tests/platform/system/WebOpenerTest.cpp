/*
 * Checks which addresses the opener accepts and how an accepted one reaches the system. The first
 * test sets a recording handler, so nothing is launched; the second sets none and puts a fake
 * xdg-open first in PATH, which writes its arguments to a file. TempDataHome serves the first for
 * its captured log lines and the second for its scratch directory. The second test works only
 * while the handler is null, the state HandlerGuard restores when the first one ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/TempDataHome.h"
#include "system/WebOpener.h"

using kite::WebOpener;
using kite::testsupport::TempDataHome;

namespace {

// Clears the handler on every way out of the test: it is static state, and the lambda set there
// refers to the test's local vector.
struct HandlerGuard {
    ~HandlerGuard() { WebOpener::setHandler(nullptr); }
};

}  // namespace

TEST(WebOpener, OnlyPlainWebAndFileAddressesAreHandedOn)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/privacy.html", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/Policy", true},
        {"file:///usr/share/rotaselect/web/privacy.html", true},
        {"https://example.com/?q=a&b=%20c#top", true},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"mailto:someone@example.com", false},
        {"-x", false},
        {"--help", false},
        {"-https://example.com", false},
        {"http://a b", false},
        {"https://example.com/\nsecond line", false},
        {"https://example.com/\x1b[31m", false},
        {"https://example.com/\x7f", false},
        {"https://", false},
        {"http:///path-without-host", false},
        {"file://", false},
        {"example.com", false},
        {"", false},
    };
    TempDataHome home;
    HandlerGuard guard;
    std::vector<std::string> opened;
    WebOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Filled from the allowed rows in table order, so the comparison also catches an address
    // handed on twice, altered or out of turn.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WebOpener::isAllowed(c.url), c.allowed);
        EXPECT_EQ(WebOpener::open(c.url), c.allowed);
        if (c.allowed) expected.push_back(c.url);
    }
    EXPECT_EQ(opened, expected);
    // Each refusal is one log line, with control bytes shown escaped.
    EXPECT_EQ(home.logCount("WebOpener: refused"), static_cast<int>(std::size(cases) - expected.size()));
    for (const auto& line : home.lines) EXPECT_EQ(line.find('\n'), std::string::npos);
}

// With no test handler, xdg-open is started with the address as one argument
// and no shell: shell syntax in the address stays text.
TEST(WebOpener, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell)
{
    TempDataHome home;
    const std::string bin = home.root + "/bin";
    const std::string record = home.root + "/argv.txt";
    // The script writes to a .part file and renames it, so the record exists only once it is
    // complete and the wait below cannot read half of it.
    TempDataHome::writeAll(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " + record +
                                                  ".part\nmv " + record + ".part " + record + "\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    const std::string url = "https://example.com/?q=$(touch${IFS}" + home.root + "/pwned)&x=`id`;echo'\"";
    EXPECT_TRUE(WebOpener::open(url));
    // Wait for the opener to finish (it runs on its own).
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::setenv("PATH", savedPath.c_str(), 1);
    // The leading 1 is the argument count: the quotes, backticks and ${IFS} have not split the
    // address.
    EXPECT_EQ(TempDataHome::readAll(record), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(home.root + "/pwned"));
}
