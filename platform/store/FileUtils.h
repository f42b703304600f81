#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kite {

// Finds the app's read-only assets and its writable directory.
class FileUtils {
public:
    static FileUtils* getInstance();

    // The per-user data directory: $XDG_DATA_HOME/rotaselect/ (default
    // ~/.local/share/rotaselect/), created on first use, ending in '/'.
    // The environment is read on every call, so a test that changes
    // XDG_DATA_HOME gets its own directory without a reset.
    std::string getWritablePath();

    // Asset roots searched in order for relative paths: set by the backend
    // (next to the executable, the source tree, the install prefix).
    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths; }
    // The full path of an asset, or "" when it exists nowhere. Absolute paths
    // are returned as they are when the file exists.
    std::string fullPathForFilename(const std::string& file) const;
    bool isFileExist(const std::string& file) const;
    // Whether the writable directory exists (it is reported once when it
    // cannot be made, so writers need not report that again).
    bool isWritablePathUsable();
    // The whole file; empty when it cannot be read.
    std::vector<std::uint8_t> getData(const std::string& file) const;

private:
    FileUtils();
    std::vector<std::string> searchPaths;
    std::string writablePath;
    std::string failedPath;  // the data directory that could not be made, logged once
};

}  // namespace kite
