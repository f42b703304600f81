// What reaches the disk when: the store's file calls, watched through its
// file-system seam.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "store/FileSystem.h"
#include "store/KeyValueStore.h"
#include "support/TempDataHome.h"
#include "system/Director.h"

using kite::KeyValueStore;
using kite::testsupport::TempDataHome;

namespace {

// The real file system, with every call that changes or syncs something
// written down by the name of the file it was about (the directory is
// "<dir>").
class WatchedFiles : public kite::FileSystem {
public:
    explicit WatchedFiles(std::string dataDirectory) : directory(std::move(dataDirectory)) {}

    int open(const char* path, int flags, int mode) override
    {
        const int fd = FileSystem::open(path, flags, mode);
        if (fd >= 0) names[fd] = name(path);
        return fd;
    }
    long write(int fd, const void* data, std::size_t size) override
    {
        if (calls.empty() || calls.back() != "write " + names[fd]) calls.push_back("write " + names[fd]);
        return FileSystem::write(fd, data, size);
    }
    int fsync(int fd) override
    {
        calls.push_back("fsync " + names[fd]);
        return FileSystem::fsync(fd);
    }
    int close(int fd) override
    {
        names.erase(fd);
        return FileSystem::close(fd);
    }
    int rename(const char* from, const char* to) override
    {
        calls.push_back("rename " + name(from) + " to " + name(to));
        return FileSystem::rename(from, to);
    }

    std::vector<std::string> calls;

private:
    std::string name(const std::string& path) const
    {
        if (path == directory) return "<dir>";
        return path.rfind(directory, 0) == 0 ? path.substr(directory.size()) : path;
    }
    std::string directory;
    std::map<int, std::string> names;
};

class KeyValueStoreSync : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::setFileSystem(&files); }
    void TearDown() override
    {
        KeyValueStore::destroyInstance();
        KeyValueStore::setFileSystem(nullptr);
    }
    TempDataHome home;
    WatchedFiles files{home.dir()};
};

using Calls = std::vector<std::string>;

}  // namespace

// flush makes the change durable: the new file's bytes are synced before
// the rename puts it in place, and the directory after it, so the rename
// itself survives a power cut.
TEST_F(KeyValueStoreSync, FlushSyncsTheNewFileBeforeTheRenameAndTheDirectoryAfter)
{
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setString("currentTheme", "halloween");
    store->flush();
    EXPECT_EQ(files.calls, (Calls{"write settings.kv.tmp", "fsync settings.kv.tmp",
                                  "rename settings.kv.tmp to settings.kv", "fsync <dir>"}));
}

// Committing between frames replaces the file atomically but leaves the
// syncing to flush; a flush with nothing new writes nothing.
TEST_F(KeyValueStoreSync, CommitReplacesWithoutSyncingAndFlushSyncsOnlyWhatIsNew)
{
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setBool("bgMusicOn", false);
    store->commitPending();
    EXPECT_EQ(files.calls, (Calls{"write settings.kv.tmp", "rename settings.kv.tmp to settings.kv"}));

    files.calls.clear();
    store->flush();
    EXPECT_EQ(files.calls, (Calls{"write settings.kv.tmp", "fsync settings.kv.tmp",
                                  "rename settings.kv.tmp to settings.kv", "fsync <dir>"}))
        << "a committed change is not durable until flushed";

    files.calls.clear();
    store->flush();
    EXPECT_TRUE(files.calls.empty());
}

// What a frame's handlers wrote is on disk, as one replacement, when the
// frame's updates end and before it is drawn; a frame that wrote nothing
// touches no file.
TEST_F(KeyValueStoreSync, AFramesWritesAreCommittedAtItsEnd)
{
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setString("currentTheme", "christmas");
    store->setInt("numOfOptions", 9);
    EXPECT_TRUE(files.calls.empty()) << "nothing is written while handling the event";
    kite::Director::getInstance()->drawFrame(1.0f / 60);
    EXPECT_EQ(files.calls, (Calls{"write settings.kv.tmp", "rename settings.kv.tmp to settings.kv"}));

    files.calls.clear();
    kite::Director::getInstance()->drawFrame(1.0f / 60);
    EXPECT_TRUE(files.calls.empty());
}
