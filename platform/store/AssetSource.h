#pragma once
#include <string>

namespace kite {

// Assets kept outside the file system until they are read: the browser
// build fetches them from its site (see FileUtils::setAssetSource).
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // Whether the asset (a name relative to the asset roots) exists there.
    virtual bool has(const std::string& name) const = 0;
    // Puts it into the file system under the source's root; false when it
    // could not be had.
    virtual bool bringIn(const std::string& name) = 0;
};

}  // namespace kite
