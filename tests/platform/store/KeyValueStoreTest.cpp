#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <random>

#include "support/TempDataHome.h"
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
