/*
 * Ties the app's writable directory to the page's storage through functions the page provides.
 * start() reads the storage state and decides whether the app may run, while later failures arrive
 * through kite_web_storage_failed. Both routes end in reportFailure, which speaks only once per
 * page.
 */
#include "backend/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "store/FileUtils.h"

extern "C" {
int kite_web_storage_state();
char* kite_web_storage_reason();
void kite_web_storage_store();
void kite_web_show_notice(const char* text);
void kite_web_show_page(const char* what);
}

namespace kite {

namespace {

// The values must match what kite_web_storage_state returns. Stored is not tested for: whatever is
// neither InMemory nor Missing starts without a notice.
enum StorageState { Stored = 0, InMemory = 1, Missing = 2 };

bool reported = false;

// The page hands over a malloc'd string, so it is copied and freed here; null becomes an empty
// reason.
std::string reason()
{
    char* text = kite_web_storage_reason();
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

}  // namespace

bool WebStorage::start()
{
    FileUtils::getInstance()->setFixedWritablePath(directory);
    const int state = kite_web_storage_state();
    if (state == Missing) {
        KITE_LOG_ERROR("WebStorage: %s; Rotaselect needs it to keep settings and lists", reason().c_str());
        kite_web_show_page("indexeddb");
        return false;
    }
    if (state == InMemory) reportFailure();
    return true;
}

void WebStorage::reportFailure()
{
    if (reported) return;
    reported = true;
    KITE_LOG_WARNING("WebStorage: the browser's storage is %s; Rotaselect runs in memory and keeps no changes "
                     "after this page closes",
                     reason().c_str());
    // Only the first four characters count, so a longer reason beginning with "full" picks the
    // same notice.
    const bool full = reason().compare(0, 4, "full") == 0;
    kite_web_show_notice(full ? "Storage is full: your changes are kept only until this page closes."
                              : "Storage is not available: your changes are kept only until this page closes.");
}

void WebStorage::endOfFrame()
{
    kite_web_storage_store();
}

void WebStorage::pageHidden()
{
    kite_web_storage_store();
}

}  // namespace kite

extern "C" EMSCRIPTEN_KEEPALIVE void kite_web_storage_failed()
{
    kite::WebStorage::reportFailure();
}
