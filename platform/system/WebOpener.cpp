#include "system/WebOpener.h"

#include <cstring>

#include "core/Log.h"

// A browser has no programs to start: its backend always installs a
// handler (a new tab), so the page never reaches the spawning below.
#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;
#define KITE_OPENER_SPAWNS 1
#endif

namespace kite {

namespace {

std::function<bool(const std::string&)>& handlerSlot()
{
    static std::function<bool(const std::string&)> handler;
    return handler;
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as a log can show it: control bytes would break the line.
std::string printable(const std::string& url)
{
    std::string out;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) {
            out += format("\\x%02x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Starts xdg-open with the address as its one argument: no shell ever sees
// it, so nothing in it can become a command.
bool spawnOpener(const std::string& url)
{
#if !defined(KITE_OPENER_SPAWNS)
    log("WebOpener: no way to open %s here", printable(url).c_str());
    return false;
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        KITE_LOG_ERROR("WebOpener: cannot start xdg-open (%s); %s not opened", std::strerror(rc),
                       printable(url).c_str());
        return false;
    }
    // Reap the opener when it ends, without making the frame loop wait.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace

bool WebOpener::isAllowed(const std::string& url)
{
    if (url.empty() || url[0] == '-') return false;
    // Spaces and control bytes have no place in an address; refusing them
    // keeps the opener from seeing something other than what was shown.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else if (startsWithNoCase(url, "file://")) {
        // file:///path: the authority is empty, a path must follow.
        return url.size() > 7 && url.find('/', 7) != std::string::npos;
    } else {
        return false;
    }
    // A web address names a host.
    return url.size() > rest && url[rest] != '/';
}

bool WebOpener::open(const std::string& url)
{
    if (!isAllowed(url)) {
        KITE_LOG_WARNING("WebOpener: refused to open \"%s\": only http, https and file addresses are opened",
                         printable(url).c_str());
        return false;
    }
    if (auto& handler = handlerSlot()) return handler(url);
    return spawnOpener(url);
}

void WebOpener::setHandler(std::function<bool(const std::string&)> handler)
{
    handlerSlot() = std::move(handler);
}

}  // namespace kite
