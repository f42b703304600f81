/*
 * Connects the engine's file access to assets that live on the web site, and turns asset names,
 * paths and file addresses into site addresses. After install(), a read can bring an asset in
 * through bringIn(), while fetchInBackground() starts a fetch and returns. The page reports the
 * end of such a fetch through the exported C function at the bottom, which hands the result to
 * everyone waiting under that name. The table of waiters is shared by these two ends.
 */
#include "backend/web/WebAssets.h"

#include <emscripten/emscripten.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <vector>

#include "core/Log.h"
#include "store/FileUtils.h"

extern "C" {
int kite_web_asset_known(const char* name);
int kite_web_asset_fetch(const char* name);
int kite_web_open_tab(const char* url);
void kite_web_asset_fetch_async(const char* name);
}

namespace kite {

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A file address, whatever the case of its scheme (WebOpener allows any).
bool isFileAddress(const std::string& url)
{
    if (url.size() < 7) return false;
    for (std::size_t i = 0; i < 7; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != "file://"[i]) return false;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes of a file address undone; "" when one is malformed.
std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%20" gives 2 * 16 + 0 = 32, a space, while a
        // final "%2" is malformed.
        if (i + 2 >= text.size()) return {};
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return {};
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Background fetches under way, with whoever waits for each.
std::map<std::string, std::vector<std::function<void(bool)>>>& waiting()
{
    // A name has an entry only while its fetch is under way, which is how a second request knows
    // to join the first.
    static std::map<std::string, std::vector<std::function<void(bool)>>> fetches;
    return fetches;
}

}  // namespace

WebAssets* WebAssets::install()
{
    // FileUtils is given this object's address, so it has to outlive the call.
    static WebAssets instance;
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({root});
    files->setAssetSource(&instance, root);
    return &instance;
}

bool WebAssets::has(const std::string& name) const
{
    return !name.empty() && kite_web_asset_known(name.c_str()) != 0;
}

bool WebAssets::bringIn(const std::string& name)
{
    if (kite_web_asset_fetch(name.c_str())) return true;
    KITE_LOG_WARNING("WebAssets: %s could not be fetched from the site", name.c_str());
    return false;
}

bool WebAssets::isPresent(const std::string& name)
{
    struct stat st {};
    // Only a regular file counts, so a directory's name is not taken for an asset.
    return ::stat((std::string(root) + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void WebAssets::fetchInBackground(const std::string& name, std::function<void(bool)> done)
{
    if (isPresent(name)) {
        if (done) done(true);
        return;
    }
    auto& fetches = waiting();
    auto it = fetches.find(name);
    if (it != fetches.end()) {
        it->second.push_back(std::move(done));
        return;
    }
    // The waiter is stored before the fetch starts, so the end of the fetch finds it however soon
    // it comes.
    fetches[name].push_back(std::move(done));
    kite_web_asset_fetch_async(name.c_str());
}

void WebAssets::backgroundFetchEnded(const std::string& name, bool ok)
{
    auto it = waiting().find(name);
    if (it == waiting().end()) return;
    // The list is taken out and its entry erased before any callback runs. A callback may then ask
    // for the same name again, which starts a new fetch instead of changing the list being walked.
    std::vector<std::function<void(bool)>> callbacks = std::move(it->second);
    waiting().erase(it);
    if (!ok) KITE_LOG_WARNING("WebAssets: %s could not be fetched from the site", name.c_str());
    for (auto& callback : callbacks) {
        // An empty callback is allowed, for a caller that wants the file but no answer.
        if (callback) callback(ok);
    }
}

std::string WebAssets::urlFor(const std::string& nameOrPath)
{
    std::string path = nameOrPath;
    if (isFileAddress(path)) path = percentDecoded(path.substr(7));
    if (startsWith(path, root)) {
        path = path.substr(std::strlen(root));
    } else if (!path.empty() && path[0] == '/') {
        return {};
    }
    // A malformed escape arrives here as an empty path and gets the same "" answer. Two dots in a
    // row are refused anywhere, even inside a file name.
    if (path.empty() || path.find("..") != std::string::npos) return {};
    return path;
}

bool WebAssets::openInNewTab(const std::string& url)
{
    std::string address = url;
    // Any other address goes to the page as it was given.
    if (isFileAddress(url)) {
        // A bundled page is a file of the site; any other file is not.
        address = urlFor(url);
        if (address.empty()) {
            log("WebOpener: %s is not a page of the site; nothing is opened", url.c_str());
            return false;
        }
    }
    return kite_web_open_tab(address.c_str()) != 0;
}

}  // namespace kite

// C linkage and EMSCRIPTEN_KEEPALIVE keep this name callable from the page's script, though no C++
// code here calls it. The name must be the one the fetch was started with, or no waiter is found.
extern "C" EMSCRIPTEN_KEEPALIVE void kite_web_asset_fetched(const char* name, int ok)
{
    kite::WebAssets::backgroundFetchEnded(name, ok != 0);
}
