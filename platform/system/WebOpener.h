#pragma once
#include <functional>
#include <string>

namespace kite {

// Opens a web address in the user's browser. Only http, https and file
// addresses are opened, never one starting with '-'; the opener is started
// with an argument vector, never through a shell.
class WebOpener {
public:
    // Whether the address may be opened.
    static bool isAllowed(const std::string& url);
    // Returns whether the address was handed on.
    static bool open(const std::string& url);
    // Tests replace the real opener; null restores it.
    static void setHandler(std::function<bool(const std::string&)> handler);
};

}  // namespace kite
