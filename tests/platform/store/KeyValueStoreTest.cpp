#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <random>

#include "support/TempDataHome.h"
#include "store/FileSystem.h"
#include "store/FileUtils.h"
#include "store/KeyValueStore.h"

using kite::KeyValueStore;
using kite::testsupport::TempDataHome;

namespace {

// Reopens the store from its file, as the next start of the app does.
KeyValueStore* restart()
{
    KeyValueStore::destroyInstance();
    return KeyValueStore::getInstance();
}

}  // namespace

TEST(KeyValueStore, KeysNeverWrittenGiveFalseZeroAndEmpty)
{
    TempDataHome home;
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_FALSE(store->getBool("isVisited"));
    EXPECT_EQ(store->getInt("numOfOptions"), 0);
    EXPECT_EQ(store->getString("currentTheme"), "");
    EXPECT_FALSE(store->has("isVisited"));
    // The file lives in the data directory.
    EXPECT_EQ(store->getFilePath(), home.storeFile());
    EXPECT_TRUE(home.lines.empty());
}

TEST(KeyValueStore, ReadsAnswerAtOnceAndTheLastWriteWins)
{
    TempDataHome home;
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setInt("numOfOptions", 3);
    EXPECT_EQ(store->getInt("numOfOptions"), 3);
    store->setInt("numOfOptions", 7);
    store->setString("numOfOptions", "seven");
    EXPECT_EQ(store->getString("numOfOptions"), "seven");
    // A key now holding a string reads as the default for the other types.
    EXPECT_EQ(store->getInt("numOfOptions"), 0);
    store->commitPending();
    EXPECT_EQ(restart()->getString("numOfOptions"), "seven");
}

TEST(KeyValueStore, EveryStringRoundTripsByteForByte)
{
    const std::vector<std::string> hostile = {
        "",
        "plain",
        "\"double\" and 'single' quotes",
        "line\nbreak and\r\ncarriage return\n",
        std::string("NUL\0inside\0", 11),
        "%s %d %n %% printf directives",
        "\\ backslash \\n not a newline",
        "KITE-KV 1\n1\ns 1 1\nk\nv\n",
        "crc32 00000000\n",
        "中文選項 한국어 Ελληνικά Кириллица ✓ 🎡",
        "\xff\xfe\xc0\x80 bytes that are not UTF-8",
        "   leading and trailing spaces   ",
        std::string(100000, 'x') + "end",
    };
    TempDataHome home;
    KeyValueStore* store = KeyValueStore::getInstance();
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        store->setString("title" + std::to_string(i), hostile[i]);
        // The same bytes used as keys.
        store->setString(hostile[i], std::to_string(i));
    }
    store->commitPending();
    store = restart();
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->getString("title" + std::to_string(i)), hostile[i]);
        EXPECT_EQ(store->getString(hostile[i]), std::to_string(i));
    }
    EXPECT_EQ(home.logCount("KeyValueStore"), 0);
}

TEST(KeyValueStore, IntegersAndBooleansRoundTrip)
{
    const int numbers[] = {0, 1, -1, 999, INT_MAX, INT_MIN};
    TempDataHome home;
    KeyValueStore* store = KeyValueStore::getInstance();
    for (int n : numbers) store->setInt("n" + std::to_string(n), n);
    store->setBool("yes", true);
    store->setBool("no", false);
    store->flush();
    store = restart();
    for (int n : numbers) EXPECT_EQ(store->getInt("n" + std::to_string(n)), n);
    EXPECT_TRUE(store->getBool("yes"));
    EXPECT_FALSE(store->getBool("no"));
    EXPECT_TRUE(store->has("no"));
}

TEST(KeyValueStore, ChangesReachTheFileOnlyWhenCommitted)
{
    TempDataHome home;
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setBool("bgMusicOn", true);
    store->commitPending();
    const std::string committed = TempDataHome::readAll(home.storeFile());
    store->setBool("bgMusicOn", false);
    EXPECT_EQ(TempDataHome::readAll(home.storeFile()), committed);
    store->commitPending();
    EXPECT_NE(TempDataHome::readAll(home.storeFile()), committed);
    // No temporary file is left behind.
    EXPECT_EQ(home.filesStartingWith("settings.kv.tmp").size(), 0u);
}

TEST(KeyValueStore, EndingTheStoreWritesWhatIsStillPending)
{
    TempDataHome home;
    KeyValueStore::getInstance()->setString("currentTheme", "halloween");
    EXPECT_EQ(restart()->getString("currentTheme"), "halloween");
}

// A file that is not a whole store file is kept aside, byte for byte, and
// the store starts from defaults with one log line.
TEST(KeyValueStore, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty)
{
    std::string valid;
    {
        TempDataHome home;
        KeyValueStore* store = KeyValueStore::getInstance();
        store->setString("title0", "Pizza");
        store->setInt("numOfOptions", 1);
        store->commitPending();
        valid = TempDataHome::readAll(home.storeFile());
    }
    std::string flipped = valid;
    flipped[flipped.find("Pizza")] = 'p';
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"garbage", "\x89PNG\r\n\x1a\n not a settings file at all"},
        {"empty", ""},
        {"bad checksum", flipped},
        {"trailing bytes", valid + "x"},
        {"old format", "<?xml version=\"1.0\"?><map><bool name=\"isVisited\" value=\"true\"/></map>"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDataHome home;
        kite::FileUtils::getInstance()->getWritablePath();
        TempDataHome::writeAll(home.storeFile(), bytes);
        KeyValueStore* store = KeyValueStore::getInstance();
        EXPECT_EQ(store->getString("title0"), "");
        EXPECT_EQ(store->getInt("numOfOptions"), 0);
        EXPECT_EQ(home.logCount("moved aside"), 1);
        auto aside = home.filesStartingWith("settings.kv.broken-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempDataHome::readAll(aside[0]), bytes);
        // The store works on from defaults and writes a good file again.
        store->setString("title0", "Sushi");
        EXPECT_EQ(restart()->getString("title0"), "Sushi");
        EXPECT_EQ(home.filesStartingWith("settings.kv.broken-").size(), 1u);
    }
}

// Whatever prefix of a good file is left (a torn copy), it is never taken
// for a store: it is refused whole.
TEST(KeyValueStore, EveryTruncationOfAGoodFileIsRefused)
{
    TempDataHome home;
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setString("title0", "A\nB");
    store->setInt("numOfOptions", 12);
    store->setBool("isVisited", true);
    store->commitPending();
    KeyValueStore::destroyInstance();
    const std::string valid = TempDataHome::readAll(home.storeFile());
    for (std::size_t cut = 0; cut < valid.size(); ++cut) {
        SCOPED_TRACE(cut);
        TempDataHome::writeAll(home.storeFile(), valid.substr(0, cut));
        store = KeyValueStore::getInstance();
        EXPECT_FALSE(store->has("title0") || store->has("numOfOptions") || store->has("isVisited"));
        KeyValueStore::destroyInstance();
        for (const auto& file : home.filesStartingWith("settings.kv.broken-")) std::filesystem::remove(file);
    }
    EXPECT_EQ(home.logCount("moved aside"), static_cast<int>(valid.size()));
}

TEST(KeyValueStore, AnUnusableDataDirectoryIsReportedOnceAndValuesStayInMemory)
{
    TempDataHome home;
    // A regular file where the data directory's parent should be: nothing
    // can be made below it, not even by root.
    TempDataHome::writeAll(home.root + "/blocker", "file");
    ::setenv("XDG_DATA_HOME", (home.root + "/blocker").c_str(), 1);
    KeyValueStore* store = KeyValueStore::getInstance();
    for (int i = 0; i < 5; ++i) {
        store->setInt("numOfOptions", i + 1);
        store->commitPending();
        store->flush();
    }
    EXPECT_EQ(store->getInt("numOfOptions"), 5);
    // One line says so: the data directory's own report; the store does not
    // repeat it for every write.
    EXPECT_EQ(home.logCount("FileUtils: cannot create the data directory"), 1);
    EXPECT_EQ(home.logCount("KeyValueStore: cannot write"), 0);
}

// A process killed at any moment while it writes leaves a file holding one
// of the states it wrote: never a torn one, never one older than what was
// already committed.
TEST(KeyValueStore, AKillAtAnyMomentLeavesAStateThatWasWritten)
{
    TempDataHome home;
    auto payload = [](int generation, char salt) {
        // Large and of changing length, so kills land inside writes.
        return std::string(40000 + (generation % 7) * 5000, static_cast<char>('a' + generation % 26)) + salt +
               std::to_string(generation);
    };
    std::mt19937 random(20240601);
    int lastSeen = 0;
    for (int trial = 0; trial < 25; ++trial) {
        SCOPED_TRACE(trial);
        KeyValueStore::destroyInstance();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            KeyValueStore* store = KeyValueStore::getInstance();
            int generation = store->getInt("generation");
            (void)!::write(ready[1], "r", 1);
            for (;;) {
                ++generation;
                store->setString("a", payload(generation, 'A'));
                store->setInt("generation", generation);
                store->setString("b", payload(generation, 'B'));
                if (generation % 5 == 0) {
                    store->flush();
                } else {
                    store->commitPending();
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<int>(0, 30000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        KeyValueStore* store = KeyValueStore::getInstance();
        int generation = store->getInt("generation");
        EXPECT_GE(generation, lastSeen);
        if (generation > 0) {
            EXPECT_EQ(store->getString("a"), payload(generation, 'A'));
            EXPECT_EQ(store->getString("b"), payload(generation, 'B'));
        }
        lastSeen = generation;
    }
    EXPECT_EQ(home.logCount("cannot be read"), 0);
    EXPECT_EQ(home.filesStartingWith("settings.kv.broken-").size(), 0u);
    // The child did write: the kills did not all land before the first write.
    EXPECT_GT(lastSeen, 0);
}

namespace {

// What stands where the settings file should be, and why it cannot be read.
struct UnreadableFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    kite::FileSystem* files;  // a failure put in the open's way, or null
};

void PrintTo(const UnreadableFile& c, std::ostream* os)
{
    *os << c.name;
}

template <int Error>
class FailingOpen : public kite::FileSystem {
public:
    int open(const char*, int, int) override
    {
        errno = Error;
        return -1;
    }
};

void makeGoodFile(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    KeyValueStore::destroyInstance();
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setString("currentTheme", "halloween");
    store->setBool("bgMusicOn", false);
    store->flush();
    KeyValueStore::destroyInstance();
}

// The file's kind and bytes (nothing is read from a device or pipe).
std::string describe(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) {
        char target[256] = {};
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        return "symlink to " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "directory";
    return "file:" + TempDataHome::readAll(path);
}

class UnreadableFileTest : public ::testing::TestWithParam<UnreadableFile> {};

// A settings file that cannot be read is not damaged as far as anyone
// knows: it stays exactly where it is, the app runs on defaults in memory,
// and one line says so. Nothing blocks or reads without bound on the way.
TEST_P(UnreadableFileTest, IsLeftInPlaceAndTheStoreRunsOnDefaultsInMemory)
{
    const UnreadableFile& c = GetParam();
    TempDataHome home;
    kite::FileUtils::getInstance()->getWritablePath();
    c.make(home.storeFile());
    const std::string before = describe(home.storeFile());

    // A start that blocks (a pipe waiting for a writer) or reads forever
    // (/dev/zero) would hang the test: the first start runs in a child with
    // a deadline.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore::setFileSystem(c.files);
        KeyValueStore::getInstance();
        ::_exit(0);
    }
    int status = 0;
    for (int waited = 0; waited < 1000 && ::waitpid(child, &status, WNOHANG) == 0; ++waited) ::usleep(10000);
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "reading the settings file did not end within 10 s";
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the start did not end normally";

    KeyValueStore::setFileSystem(c.files);
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_EQ(store->getString("currentTheme"), "");
    EXPECT_EQ(home.logCount("it is left as it is and the app runs on defaults"), 1);
    store->setString("currentTheme", "christmas");
    store->setInt("numOfOptions", 7);
    store->commitPending();
    store->flush();
    EXPECT_EQ(store->getString("currentTheme"), "christmas");
    KeyValueStore::destroyInstance();
    KeyValueStore::setFileSystem(nullptr);

    EXPECT_EQ(describe(home.storeFile()), before);
    EXPECT_TRUE(home.filesStartingWith("settings.kv.broken-").empty());
    EXPECT_TRUE(home.filesStartingWith("settings.kv.tmp").empty());
    EXPECT_EQ(home.logCount("KeyValueStore:"), 1) << "one line, also for the writes after it";
}

FailingOpen<EACCES> deniedOpen;
FailingOpen<EIO> ioErrorOpen;
FailingOpen<EINTR> interruptedOpen;

const UnreadableFile unreadableFiles[] = {
    {"SymlinkToDevZero", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
     nullptr},
    {"NamedPipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, nullptr},
    {"Directory", [](const std::string& p) { ASSERT_TRUE(std::filesystem::create_directory(p)); }, nullptr},
    {"TooLarge",
     [](const std::string& p) {
         std::filesystem::create_directories(std::filesystem::path(p).parent_path());
         TempDataHome::writeAll(p, "KITE-KV 1\n");
         std::filesystem::resize_file(p, (64u << 20) + 1);  // sparse: costs no disk
     },
     nullptr},
    {"PermissionDenied", makeGoodFile, &deniedOpen},
    {"IoError", makeGoodFile, &ioErrorOpen},
    {"Interrupted", makeGoodFile, &interruptedOpen},
};

INSTANTIATE_TEST_SUITE_P(KeyValueStore, UnreadableFileTest, ::testing::ValuesIn(unreadableFiles),
                         [](const ::testing::TestParamInfo<UnreadableFile>& tested) {
                             return tested.param.name;
                         });

}  // namespace

// The real thing where the system enforces it (root reads a mode-000 file,
// so there the injected failures above stand in for it).
TEST(KeyValueStore, AFileWithoutReadPermissionIsLeftAsItIs)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root reads a mode-000 file";
    TempDataHome home;
    kite::FileUtils::getInstance()->getWritablePath();
    makeGoodFile(home.storeFile());
    const std::string before = TempDataHome::readAll(home.storeFile());
    ASSERT_EQ(::chmod(home.storeFile().c_str(), 0), 0);
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_EQ(store->getString("currentTheme"), "");
    store->setString("currentTheme", "christmas");
    store->flush();
    KeyValueStore::destroyInstance();
    ASSERT_EQ(::chmod(home.storeFile().c_str(), 0600), 0);
    EXPECT_EQ(TempDataHome::readAll(home.storeFile()), before);
    EXPECT_EQ(home.logCount("it is left as it is"), 1);
}
