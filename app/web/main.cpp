// The browser entry point: the web platform on the page's canvas, driven
// by the browser's frame loop. main returns at once; the page keeps the
// app running.
#include <memory>

#include "AppDelegate.h"
#include "backend/web/WebPlatform.h"
#include "system/Platform.h"

int main()
{
    // Both live as long as the page.
    static auto platform = std::make_unique<kite::WebPlatform>("#canvas");
    kite::Platform::set(platform.get());
    static AppDelegate app;
    return kite::runWebApp(app) ? 0 : 1;
}
