#pragma once
#include <functional>
#include <string>

#include "store/AssetSource.h"

namespace kite {

// The app's assets on the page: files of the site (images/, sounds/,
// fonts/, web/), kept in the module's file system under /assets/. The boot
// set is there before main (WebAssets.pre.js); any other asset is fetched
// when the app first reads it.
class WebAssets : public AssetSource {
public:
    static constexpr const char* root = "/assets/";

    // Makes /assets/ the asset root and this the source of what is not
    // there yet.
    static WebAssets* install();

    bool has(const std::string& name) const override;
    bool bringIn(const std::string& name) override;

    // Whether the asset is in the file system already.
    static bool isPresent(const std::string& name);
    // Fetches an asset without stopping the frame (a large font wanted
    // later): `done` runs between frames once it is in the file system
    // (true) or could not be had (false); at once when it is there already.
    static void fetchInBackground(const std::string& name, std::function<void(bool)> done);
    // From the page when a background fetch ends.
    static void backgroundFetchEnded(const std::string& name, bool ok);

    // The site-relative address of an asset, from its name ("web/x.html"),
    // its path (/assets/web/x.html) or its file address
    // (file:///assets/web/x.html); "" when it is none of these.
    static std::string urlFor(const std::string& nameOrPath);
    // WebOpener's handler: a web address or a bundled page, in a new tab
    // that cannot reach back into the app (noopener).
    static bool openInNewTab(const std::string& url);
};

}  // namespace kite
