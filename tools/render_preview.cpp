// Renders the app's home view in one theme, headless, at the size the theme
// preview popup shows it, and writes it as a PNG:
//
//   render_preview <theme key> <output.png> [width height]
//
// The asset script turns the PNG into images/<theme>/preview.jpg. The app
// runs from a throwaway data directory, so nothing of the user's is read or
// changed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AppDelegate.h"
#include "store/KeyValueStore.h"
#include "testing/Harness.h"

namespace {

// The preview sits between the popup's 200-high header and 600-high footer
// of the 2048-high design: 1248 high, at the design's 3:4.
constexpr int previewWidth = 936;
constexpr int previewHeight = 1248;

const char* const themeKeys[] = {"default", "christmas", "wild-party", "halloween", "new-year"};

bool isThemeKey(const std::string& key)
{
    for (const char* known : themeKeys) {
        if (key == known) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s <theme key> <output.png> [width height]\n", argv[0]);
        return 2;
    }
    const std::string theme = argv[1];
    const std::string output = argv[2];
    if (!isThemeKey(theme)) {
        std::fprintf(
            stderr, "%s: unknown theme \"%s\" (one of default, christmas, wild-party, halloween, new-year)\n",
            argv[0], theme.c_str());
        return 2;
    }
    kite::testing::Harness::Options options;
    options.framePixels = kite::Size(previewWidth, previewHeight);
    if (argc == 5) {
        const int width = std::atoi(argv[3]);
        const int height = std::atoi(argv[4]);
        if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
            std::fprintf(stderr, "%s: width and height must be 1 to 8192\n", argv[0]);
            return 2;
        }
        options.framePixels = kite::Size(static_cast<float>(width), static_cast<float>(height));
    }

    kite::testing::Harness harness(options);
    kite::KeyValueStore::getInstance()->setString("currentTheme", theme);
    AppDelegate app;
    if (!harness.launch(app)) {
        std::fprintf(stderr, "%s: the app did not start\n", argv[0]);
        return 1;
    }
    // Let whatever the home view animates come to rest.
    harness.advance(2.0);
    if (!harness.saveScreenshot(output)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output.c_str());
        return 1;
    }
    return 0;
}
