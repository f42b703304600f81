// The store against what a disk can hold: files that are not databases or
// are damaged (never written to, no lists handed out), a process killed in
// the middle of saves (every save that returned is whole, the file sound),
// and long use (no file handle, record or SQLite memory left behind).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "DatabaseTestSupport.h"
#include "core/Ref.h"

using dbtest::fileBytes;
using dbtest::rawSql;
using dbtest::SavedList;
using dbtest::writeFile;

namespace {

// A store full enough to span some thirty pages.
void fillStore(Database& store)
{
    store.initDB();
    for (int l = 1; l <= 50; ++l) {
        store.addOptionList("list " + std::to_string(l), std::vector<std::string>(20, std::string(100, 'x')));
    }
}

struct BrokenFile {
    const char* name;
    std::function<void(Database&, const std::string& path)> make;
    int code;
    const char* text;
};

void PrintTo(const BrokenFile& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenFileTest : public dbtest::StoreFixture, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenFileTest, EveryOperationLogsAndLeavesTheBytesAlone)
{
    const BrokenFile& c = GetParam();
    c.make(store, path);
    const auto original = fileBytes(path);
    ASSERT_FALSE(original.empty());

    auto message = [&](const char* op) {
        return std::string(op) + "失敗，錯誤碼:" + std::to_string(c.code) + " ，錯誤原因:" + c.text;
    };
    struct Step {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> logged;
    };
    const std::vector<Step> steps = {
        {"initDB", [&] { store.initDB(); }, {message("Insert")}},
        {"addOptionList",
         [&] {
             store.addOptionList("new", {"a", "b"});
         },
         {message("Insert")}},
        {"getAllRecords", [&] { EXPECT_TRUE(readAll().empty()); }, {message("Select")}},
        {"removeOptionList", [&] { store.removeOptionList(1); }, {message("Delete")}},
        {"resetAllRecord", [&] { store.resetAllRecord(); }, {"reset record", message("Insert")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        lines.clear();
        step.run();
        EXPECT_EQ(linesBesidesPath(), step.logged);
        EXPECT_TRUE(fileBytes(path) == original) << "the file's bytes changed";
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Store, BrokenFileTest,
                         ::testing::Values(BrokenFile{"TextFile",
                                                      [](Database&, const std::string& path) {
                                                          std::string text;
                                                          for (int i = 0; i < 100; ++i)
                                                              text += "my options: pizza; sushi; tacos\n";
                                                          writeFile(path, std::vector<std::uint8_t>(
                                                                              text.begin(), text.end()));
                                                      },
                                                      26, "file is not a database"},
                                           BrokenFile{"RandomBytes",
                                                      [](Database&, const std::string& path) {
                                                          std::mt19937 random(7);
                                                          std::vector<std::uint8_t> bytes(8192);
                                                          for (auto& b : bytes)
                                                              b = static_cast<std::uint8_t>(random());
                                                          writeFile(path, bytes);
                                                      },
                                                      26, "file is not a database"},
                                           BrokenFile{"OverwrittenPage",
                                                      [](Database& store, const std::string& path) {
                                                          fillStore(store);
                                                          auto bytes = fileBytes(path);
                                                          ASSERT_GT(bytes.size(), 12u * 4096);
                                                          std::fill(bytes.begin() + 10 * 4096,
                                                                    bytes.begin() + 11 * 4096, 0xAB);
                                                          writeFile(path, bytes);
                                                      },
                                                      11, "database disk image is malformed"},
                                           BrokenFile{"Truncated",
                                                      [](Database& store, const std::string& path) {
                                                          fillStore(store);
                                                          auto bytes = fileBytes(path);
                                                          bytes.resize(15 * 4096);
                                                          writeFile(path, bytes);
                                                      },
                                                      11, "database disk image is malformed"}),
                         [](const ::testing::TestParamInfo<BrokenFile>& info) { return info.param.name; });

// What save number `n` writes, so a reader can tell a whole save from a torn one.
std::vector<std::string> titlesOfSave(int n)
{
    std::vector<std::string> titles;
    const int count = 1 + (n * 7) % 60;
    for (int k = 1; k <= count; ++k) titles.push_back(std::to_string(n) + ":" + std::to_string(k));
    return titles;
}

class KilledDuringSavesTest : public dbtest::StoreFixture {};

TEST_F(KilledDuringSavesTest, EverySaveThatReturnedIsWholeAndTheFileIsSound)
{
    store.initDB();
    std::mt19937 random(2024);
    std::set<int> acknowledged;
    int next = 1;
    int roundsWithJournal = 0;
    const int rounds = 25;

    for (int round = 0; round < rounds; ++round) {
        int ack[2];
        ASSERT_EQ(pipe(ack), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves one list after another and reports each save
            // once addOptionList has returned, until it is killed.
            close(ack[0]);
            kite::setLogSink(nullptr);
            kite::setLogEcho(false);
            Database childStore;
            for (int n = next;; ++n) {
                childStore.addOptionList("save " + std::to_string(n), titlesOfSave(n));
                if (write(ack[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        close(ack[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 30000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
        int n;
        while (read(ack[0], &n, sizeof n) == sizeof n) acknowledged.insert(n);
        close(ack[0]);
        if (std::filesystem::exists(path + "-journal") && std::filesystem::file_size(path + "-journal") > 0) {
            ++roundsWithJournal;
        }

        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(rawSql(path, "PRAGMA integrity_check")[0][0], "ok");
        std::set<int> present;
        for (const SavedList& list : readAll()) {
            ASSERT_EQ(list.title.rfind("save ", 0), 0u) << list.title;
            const int saved = std::stoi(list.title.substr(5));
            const auto expected = titlesOfSave(saved);
            ASSERT_EQ(list.titles.size(), expected.size()) << list.title << " is torn";
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(list.titles[i].title, expected[i]);
                EXPECT_EQ(list.titles[i].position, static_cast<int>(i) + 1);
                EXPECT_EQ(list.titles[i].listId, list.id);
            }
            present.insert(saved);
        }
        for (int a : acknowledged) EXPECT_TRUE(present.count(a)) << "save " << a << " returned but is gone";
        if (!present.empty()) next = *present.rbegin() + 1;
    }
    EXPECT_FALSE(acknowledged.empty());
    std::printf("killed %d times, %d with a journal to roll back; %zu saves returned\n", rounds,
                roundsWithJournal, acknowledged.size());
}

// A data directory on tmpfs when there is one: this test counts handles and
// bytes, not syncs, and 10,000 saves would otherwise wait on the disk.
class LongUseTest : public dbtest::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (std::filesystem::is_directory("/dev/shm")) {
            char pattern[] = "/dev/shm/rotaselect-store-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            shmHome = pattern;
            setenv("XDG_DATA_HOME", shmHome.c_str(), 1);
            path = kite::FileUtils::getInstance()->getWritablePath() + "option.db";
        }
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!shmHome.empty()) std::filesystem::remove_all(shmHome, ignored);
        StoreFixture::TearDown();
    }
    std::string shmHome;
};

std::size_t openFileHandles()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST_F(LongUseTest, TenThousandCyclesLeaveNothingBehind)
{
    kite::setLogSink([this](const std::string& line) {
        if (line != path && line.rfind("Total Records", 0) != 0) lines.push_back(line);
    });
    store.initDB();
    auto cycle = [&] {
        store.addOptionList("cycle", {"a", "b", "c"});
        kite::RefVector<OptionList>* lists = store.getAllRecords();
        const int id = lists->empty() ? -1 : lists->back()->getId();
        delete lists;
        store.removeOptionList(id);
    };
    cycle();
    const std::size_t handles = openFileHandles();
    const long records = kite::Ref::liveCount();
    const sqlite3_int64 memory = sqlite3_memory_used();

    for (int i = 0; i < 10000; ++i) cycle();

    EXPECT_EQ(openFileHandles(), handles);
    EXPECT_EQ(kite::Ref::liveCount(), records);
    EXPECT_EQ(sqlite3_memory_used(), memory);
    EXPECT_EQ(Database::pDB, nullptr);
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(readAll().empty());
}

}  // namespace
