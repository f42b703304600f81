/*
 * Checks how FileUtils picks and creates the writable directory, how it resolves asset names
 * against search roots, and how an AssetSource fills in files that are not yet on disk. FileUtils
 * is one shared instance, so whatever a test sets on it would carry over into the next. Search
 * roots and the asset source are put back by guard destructors, the fixed path by an explicit
 * call. Each test works below its own TempDataHome root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempDataHome.h"
#include "store/AssetSource.h"
#include "store/FileUtils.h"

using kite::FileUtils;
using kite::testsupport::TempDataHome;

namespace {

// A path that does not exist gives false, and a symlink counts as what it points to, because stat
// follows links.
bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Restores the search roots a test changed.
struct SearchPathsGuard {
    // Copied when the guard is constructed, so declare the guard before calling setSearchPaths;
    // otherwise it saves the changed roots.
    std::vector<std::string> saved = FileUtils::getInstance()->getSearchPaths();
    ~SearchPathsGuard() { FileUtils::getInstance()->setSearchPaths(saved); }
};

}  // namespace

TEST(FileUtils, TheWritablePathFollowsXdgDataHomeAndIsCreated)
{
    TempDataHome first;
    std::string path = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(path, first.root + "/rotaselect/");
    EXPECT_TRUE(isDirectory(path));
    {
        // A second app in the same process gets its own directory.
        TempDataHome second;
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), second.root + "/rotaselect/");
        EXPECT_TRUE(isDirectory(second.root + "/rotaselect"));
    }
    // Removed behind its back, the directory is made again.
    std::filesystem::remove_all(path);
    // The path is the first one again now that the inner TempDataHome is gone, and the lookup
    // itself has to recreate the directory.
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), path);
    EXPECT_TRUE(isDirectory(path));
}

TEST(FileUtils, WithoutAnAbsoluteXdgDataHomeTheHomeDirectoryIsUsed)
{
    TempDataHome home;
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.root.c_str(), 1);
    // The element type is spelled out because string literals and nullptr do not deduce to one
    // type; nullptr stands for an unset variable.
    for (const char* xdg : std::initializer_list<const char*>{"", "relative/dir", nullptr}) {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        if (xdg) {
            ::setenv("XDG_DATA_HOME", xdg, 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        std::string path = FileUtils::getInstance()->getWritablePath();
        EXPECT_EQ(path, home.root + "/.local/share/rotaselect/");
        EXPECT_TRUE(isDirectory(path));
    }
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(FileUtils, AssetsAreFoundInTheFirstRootThatHasThem)
{
    TempDataHome home;
    SearchPathsGuard guard;
    const std::string a = home.root + "/a", b = home.root + "/b";
    TempDataHome::writeAll(a + "/images/only-a.png", "A");
    TempDataHome::writeAll(a + "/images/both.png", "A-both");
    TempDataHome::writeAll(b + "/images/both.png", "B-both");
    TempDataHome::writeAll(b + "/sounds/only-b.mp3", "B");
    std::filesystem::create_directories(b + "/images/folder.png");
    FileUtils* files = FileUtils::getInstance();
    // One root is given without a trailing slash and one with it; the expected paths have a single
    // separator either way.
    files->setSearchPaths({a, b + "/"});

    const struct {
        std::string file;
        std::string expected;
    } cases[] = {
        {"images/only-a.png", a + "/images/only-a.png"},
        {"images/both.png", a + "/images/both.png"},
        {"sounds/only-b.mp3", b + "/sounds/only-b.mp3"},
        {"images/missing.png", ""},
        {"images/folder.png", ""},  // a directory is not a file
        {"", ""},
        {b + "/sounds/only-b.mp3", b + "/sounds/only-b.mp3"},  // absolute
        {b + "/sounds/none.mp3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(files->fullPathForFilename(c.file), c.expected);
        // An empty expected path means not found, so both lookups must agree on every row.
        EXPECT_EQ(files->isFileExist(c.file), !c.expected.empty());
    }
    std::vector<std::uint8_t> data = files->getData("images/both.png");
    EXPECT_EQ(std::string(data.begin(), data.end()), "A-both");
    EXPECT_TRUE(files->getData("images/missing.png").empty());
}

namespace {

// A site with one picture; it counts what it was asked to bring in.
class FakeSite : public kite::AssetSource {
public:
    explicit FakeSite(std::string siteRoot) : root(std::move(siteRoot)) {}
    // Names are relative to the root, as in "images/site.png", even when the caller asked by full
    // path.
    bool has(const std::string& name) const override { return name == "images/site.png"; }
    bool bringIn(const std::string& name) override
    {
        fetched.push_back(name);
        // Root and name are joined without a separator, so siteRoot must end in a slash.
        TempDataHome::writeAll(root + name, "from the site");
        return true;
    }
    std::string root;
    std::vector<std::string> fetched;
};

// Detaches the source on leaving the test, since the FakeSite it points to is a local of that
// test.
struct AssetSourceGuard {
    ~AssetSourceGuard() { FileUtils::getInstance()->setAssetSource(nullptr, ""); }
};

}  // namespace

TEST(FileUtils, AnAssetOfTheSourceIsFoundAtOnceAndFetchedOnlyWhenRead)
{
    TempDataHome home;
    SearchPathsGuard paths;
    AssetSourceGuard sourceGuard;
    const std::string root = home.root + "/assets/";
    FakeSite site(root);
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({root});
    files->setAssetSource(&site, root);

    // Known: found where it will be, without fetching.
    EXPECT_EQ(files->fullPathForFilename("images/site.png"), root + "images/site.png");
    EXPECT_TRUE(files->isFileExist(root + "images/site.png"));
    EXPECT_TRUE(site.fetched.empty());
    // Unknown to the site: missing, as on disk.
    EXPECT_EQ(files->fullPathForFilename("images/elsewhere.png"), "");
    EXPECT_TRUE(files->getData("images/elsewhere.png").empty());

    // Read by name or by its full path: fetched once, then read from the file.
    const std::vector<std::uint8_t> bytes = files->getData(root + "images/site.png");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "from the site");
    EXPECT_EQ(files->getData("images/site.png").size(), bytes.size());
    // Two reads leave one entry: the first, by full path, was reduced to the relative name, and
    // the second found the file already written.
    EXPECT_EQ(site.fetched, std::vector<std::string>{"images/site.png"});
}

TEST(FileUtils, AFixedWritablePathIsUsedInsteadOfTheEnvironment)
{
    TempDataHome home;
    FileUtils* files = FileUtils::getInstance();
    files->setFixedWritablePath(home.root + "/fixed");
    EXPECT_EQ(files->getWritablePath(), home.root + "/fixed/");
    EXPECT_TRUE(isDirectory(home.root + "/fixed"));
    // Ends the override, which would otherwise stay on the shared instance for later tests; the
    // path then follows TempDataHome again.
    files->setFixedWritablePath("");
    EXPECT_EQ(files->getWritablePath(), home.root + "/rotaselect/");
}
