#include "store/FileUtils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Log.h"
#include "store/AssetSource.h"

namespace kite {

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p: creates every missing directory on the way; true when the whole
// path exists as a directory afterwards.
bool makeDirectories(const std::string& path)
{
    std::string partial;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && !isDirectory(partial)) {
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        pos = next + 1;
    }
    return isDirectory(path);
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// The data directory as the environment names it now. XDG says a relative
// XDG_DATA_HOME is invalid and must be ignored.
std::string currentDataDirectory()
{
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        base = homeDirectory() + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/rotaselect/";
}

}  // namespace

FileUtils::FileUtils() = default;

FileUtils* FileUtils::getInstance()
{
    static FileUtils instance;
    return &instance;
}

std::string FileUtils::getWritablePath()
{
    // Read the environment every time: a test gives each app its own
    // XDG_DATA_HOME, and the directory may have been removed since.
    std::string wanted = getWritablePathName();
    if (wanted != writablePath || !isDirectory(wanted)) {
        if (!makeDirectories(wanted.substr(0, wanted.size() - 1)) && wanted != failedPath) {
            // Once per directory: callers ask for the path often.
            failedPath = wanted;
            KITE_LOG_ERROR(
                "FileUtils: cannot create the data directory %s (%s); settings and lists will not be saved",
                wanted.c_str(), std::strerror(errno));
        }
        writablePath = wanted;
    }
    return writablePath;
}

std::string FileUtils::getWritablePathName() const
{
    return fixedWritablePath.empty() ? currentDataDirectory() : fixedWritablePath;
}

void FileUtils::setFixedWritablePath(const std::string& directory)
{
    fixedWritablePath = directory;
    if (!fixedWritablePath.empty() && fixedWritablePath.back() != '/') fixedWritablePath += '/';
}

bool FileUtils::isWritablePathUsable()
{
    return isDirectory(getWritablePath());
}

void FileUtils::setSearchPaths(const std::vector<std::string>& roots)
{
    searchPaths.clear();
    for (const auto& root : roots) addSearchPath(root);
}

void FileUtils::addSearchPath(const std::string& root)
{
    if (root.empty()) return;
    std::string normalised = root;
    if (normalised.back() != '/') normalised += '/';
    for (const auto& existing : searchPaths) {
        if (existing == normalised) return;
    }
    searchPaths.push_back(normalised);
}

void FileUtils::setAssetSource(AssetSource* source, const std::string& root)
{
    assetSource = source;
    assetRoot = root;
    if (!assetRoot.empty() && assetRoot.back() != '/') assetRoot += '/';
}

std::string FileUtils::sourceName(const std::string& path) const
{
    if (!assetSource || path.compare(0, assetRoot.size(), assetRoot) != 0) return {};
    std::string name = path.substr(assetRoot.size());
    return assetSource->has(name) ? name : std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& file) const
{
    if (file.empty()) return {};
    if (file[0] == '/') return isRegularFile(file) || !sourceName(file).empty() ? file : std::string();
    for (const auto& root : searchPaths) {
        std::string candidate = root + file;
        if (isRegularFile(candidate)) return candidate;
    }
    // Known to the source: it is brought in when read.
    if (assetSource && assetSource->has(file)) return assetRoot + file;
    // With no roots set (a tool, or a test without a backend) the working
    // directory is the one place to look.
    if (searchPaths.empty() && isRegularFile(file)) return file;
    return {};
}

bool FileUtils::isFileExist(const std::string& file) const
{
    return !fullPathForFilename(file).empty();
}

std::vector<std::uint8_t> FileUtils::getData(const std::string& file) const
{
    std::string full = fullPathForFilename(file);
    if (full.empty()) return {};
    if (!isRegularFile(full)) {
        const std::string name = sourceName(full);
        if (name.empty() || !assetSource->bringIn(name)) return {};
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kite
