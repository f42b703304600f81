#include "backend/web/WebAssets.h"
#include "backend/web/WebFontRasterizer.h"
#include "backend/web/WebGraphics.h"

namespace kite {

namespace {

// A font of the site not on the device yet comes in the background.
bool fetchFromSite(const std::string& path, std::function<void(bool)> done)
{
    const std::string name = WebAssets::urlFor(path);
    if (name.empty() || WebAssets::isPresent(name)) return false;
    WebAssets::fetchInBackground(name, std::move(done));
    return true;
}

}  // namespace

void installWebFonts()
{
    // Once per process: the glyph cache's answers stay valid across app runs.
    if (!dynamic_cast<WebFontRasterizer*>(FontRasterizer::getInstance())) {
        FontRasterizer::setInstance(std::make_unique<WebFontRasterizer>(fetchFromSite));
    }
}

}  // namespace kite
