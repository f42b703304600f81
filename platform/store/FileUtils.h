#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class AssetSource;

// Finds the app's read-only assets and its writable directory.
class FileUtils {
public:
    static FileUtils* getInstance();

    // The per-user data directory: $XDG_DATA_HOME/rotaselect/ (default
    // ~/.local/share/rotaselect/), created on first use, ending in '/'.
    // The environment is read on every call, so a test that changes
    // XDG_DATA_HOME gets its own directory without a reset.
    std::string getWritablePath();
    // Where getWritablePath is or will be, without making it.
    [[nodiscard]] std::string getWritablePathName() const;
    // A fixed data directory chosen by the backend (the browser's stored
    // file system) instead of the environment's; empty goes back to that.
    void setFixedWritablePath(const std::string& directory);

    // Asset roots searched in order for relative paths: set by the backend
    // (next to the executable, the source tree, the install prefix).
    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root);
    [[nodiscard]] const std::vector<std::string>& getSearchPaths() const { return searchPaths; }
    // The full path of an asset, or "" when it exists nowhere. Absolute paths
    // are returned as they are when the file exists.
    std::string fullPathForFilename(const std::string& file) const;
    bool isFileExist(const std::string& file) const;
    // Whether the writable directory exists (it is reported once when it
    // cannot be made, so writers need not report that again).
    bool isWritablePathUsable();
    // The whole file; empty when it cannot be read.
    std::vector<std::uint8_t> getData(const std::string& file) const;

    // Assets that are not in the file system until first read (the browser
    // fetches them from its site): a relative name found under no search
    // root but known to the source resolves to root + name, and reading it
    // brings it in. The source is not owned; null removes it.
    void setAssetSource(AssetSource* source, const std::string& root);

private:
    FileUtils();
    // The relative asset name a path under the source's root stands for,
    // or "" when the source does not have it.
    std::string sourceName(const std::string& path) const;

    std::vector<std::string> searchPaths;
    AssetSource* assetSource = nullptr;
    std::string assetRoot;
    std::string fixedWritablePath;
    std::string writablePath;
    std::string failedPath;  // the data directory that could not be made, logged once
};

}  // namespace kite
