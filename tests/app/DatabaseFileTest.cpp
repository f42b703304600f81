// The store against what a disk can hold: files that are not databases or
// are damaged (never written to, no lists handed out), a process killed in
// the middle of saves (every save that returned is whole, the file sound),
// and long use (no file handle, record or SQLite memory left behind).
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "DatabaseTestSupport.h"
#include "ResultHistory.h"
#include "core/Ref.h"

using dbtest::fileBytes;
using dbtest::rawSql;
using dbtest::SavedList;
using dbtest::writeFile;

namespace {

// A store full enough to span some thirty pages; every title names its
// list and place, so a salvaged title can be told from any other.
void fillStore(Database& store)
{
    store.initDB();
    // Results shown, kept in the same file (early on, so that its pages lie
    // before any cut below).
    ResultHistory history;
    history.record("L1T1", 20, "list 1", 1700000000);
    history.record("L2T2", 20, "list 2", 1700000100);
    for (int l = 1; l <= 50; ++l) {
        std::vector<std::string> titles;
        for (int t = 1; t <= 20; ++t) {
            std::string title = "L" + std::to_string(l) + "T" + std::to_string(t) + "|";
            titles.push_back(title + std::string(100 - title.size(), 'x'));
        }
        store.addOptionList("list " + std::to_string(l), titles);
    }
}

constexpr std::size_t pageSize = 4096;

// The rowids of the cells on a table leaf page of the file (1-based page).
std::set<long long> rowidsOnLeaf(const std::vector<std::uint8_t>& file, int page)
{
    auto varint = [&](std::size_t& at) {
        long long v = 0;
        for (int i = 0; i < 9; ++i) {
            const std::uint8_t b = file[at++];
            if (i == 8) return (v << 8) | b;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
        return v;
    };
    std::set<long long> rowids;
    const std::size_t base = static_cast<std::size_t>(page - 1) * pageSize;
    if (file[base] != 0x0D) return rowids;
    const int cells = (file[base + 3] << 8) | file[base + 4];
    for (int i = 0; i < cells; ++i) {
        std::size_t at = base + ((file[base + 8 + 2 * i] << 8) | file[base + 9 + 2 * i]);
        varint(at);  // payload length
        rowids.insert(varint(at));
    }
    return rowids;
}

// The pages of a table, by kind, as SQLite's page statistics list them.
std::vector<int> pagesOf(const std::string& path, const std::string& table, const std::string& kind)
{
    std::vector<int> pages;
    for (const auto& row : rawSql(path, "select pageno from dbstat where name='" + table +
                                            "' and pagetype='" + kind + "' order by pageno")) {
        pages.push_back(std::stoi(row[0]));
    }
    return pages;
}

struct BrokenFile {
    const char* name;
    // Damages the file and answers the rowids of the titles that cannot be
    // read any more (every list row stays readable), or -1 when nothing is.
    std::function<std::set<long long>(Database&, const std::string& path)> make;
    int code;
    const char* text;
    // Titles lost at the very end of the table: whether the last list read
    // before the cut lost any cannot be told, so it may be counted too.
    bool cutAtEnd = false;
};

void PrintTo(const BrokenFile& c, std::ostream* os)
{
    *os << c.name;
}

const std::set<long long> nothingReadable{-1};

// A leaf in the middle of the title table, overwritten whole; answers the
// rowids that were on it.
std::set<long long> damageTitlePage(const std::string& path)
{
    const std::vector<int> leaves = pagesOf(path, "OptionTitle", "leaf");
    EXPECT_GT(leaves.size(), 10u);
    const int page = leaves[leaves.size() / 2];
    auto bytes = fileBytes(path);
    const std::set<long long> lost = rowidsOnLeaf(bytes, page);
    EXPECT_FALSE(lost.empty());
    std::fill(bytes.begin() + (page - 1) * pageSize, bytes.begin() + page * pageSize, 0xAB);
    writeFile(path, bytes);
    return lost;
}

std::set<long long> overwriteTitlePage(Database& store, const std::string& path)
{
    fillStore(store);
    return damageTitlePage(path);
}

std::set<long long> truncate(Database& store, const std::string& path)
{
    fillStore(store);
    const int keep = 15;
    for (int page : pagesOf(path, "OptionTitle", "internal")) EXPECT_LE(page, keep) << "fixture: tree above the cut";
    auto bytes = fileBytes(path);
    std::set<long long> lost;
    for (int page : pagesOf(path, "OptionTitle", "leaf")) {
        if (page > keep) {
            for (long long id : rowidsOnLeaf(bytes, page)) lost.insert(id);
        }
    }
    EXPECT_FALSE(lost.empty());
    bytes.resize(keep * pageSize);
    writeFile(path, bytes);
    return lost;
}

class BrokenFileTest : public dbtest::StoreFixture, public ::testing::WithParamInterface<BrokenFile> {};

// A damaged file is copied aside byte for byte, every list and title that
// can be read is saved into a fresh file with its id and position, the user
// is told once, and the store then works as usual.
TEST_P(BrokenFileTest, IsCopiedAsideAndWhatCanBeReadIsRecovered)
{
    const BrokenFile& c = GetParam();
    std::vector<SavedList> before;
    if (std::string(c.name) != "Directory" && std::string(c.name) != "TextFile" &&
        std::string(c.name) != "RandomBytes") {
        fillStore(store);
        before = readAll();
        ASSERT_EQ(before.size(), 50u);
        std::filesystem::remove(path);
    }
    const std::set<long long> lost = c.make(store, path);
    const bool directory = std::filesystem::is_directory(path);
    const auto original = directory ? std::vector<std::uint8_t>() : fileBytes(path);
    (void)Database::takeNotice();

    lines.clear();
    store.initDB();  // the start of the app
    const std::string failure =
        std::string("Insert失敗，錯誤碼:") + std::to_string(c.code) + " ，錯誤原因:" + c.text;
    const std::vector<std::string> logged = linesBesidesPath();
    ASSERT_EQ(logged.size(), 2u) << ::testing::PrintToString(logged);
    EXPECT_EQ(logged[0], failure);

    // The original, kept aside as it was.
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(home + "/rotaselect")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("option.db.broken-", 0) == 0) aside.push_back(entry.path().string());
    }
    ASSERT_EQ(aside.size(), 1u);
    if (directory) {
        EXPECT_TRUE(std::filesystem::exists(aside[0] + "/inside.txt"));
    } else {
        EXPECT_TRUE(fileBytes(aside[0]) == original) << "the copy aside is not byte for byte the original";
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    // The lists that could be read, exactly.
    std::vector<SavedList> expected;
    int incomplete = 0;
    if (lost != nothingReadable) {
        for (SavedList list : before) {
            const std::size_t whole = list.titles.size();
            std::erase_if(list.titles, [&](const dbtest::SavedTitle& t) { return lost.count(t.id) != 0; });
            incomplete += list.titles.size() != whole;
            expected.push_back(std::move(list));
        }
    }
    const std::vector<SavedList> recovered = readAll();
    ASSERT_EQ(recovered.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(recovered[i].id, expected[i].id);
        EXPECT_EQ(recovered[i].title, expected[i].title);
        ASSERT_EQ(recovered[i].titles.size(), expected[i].titles.size());
        for (std::size_t k = 0; k < expected[i].titles.size(); ++k) {
            EXPECT_EQ(recovered[i].titles[k].id, expected[i].titles[k].id);
            EXPECT_EQ(recovered[i].titles[k].title, expected[i].titles[k].title);
            EXPECT_EQ(recovered[i].titles[k].position, expected[i].titles[k].position);
            EXPECT_EQ(recovered[i].titles[k].listId, expected[i].id);
        }
    }
    if (!lost.empty() && lost != nothingReadable) {
        EXPECT_GT(incomplete, 0);
    }
    // The result history in the same file comes along.
    const auto results = ResultHistory().latest(10);
    if (lost != nothingReadable) {
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].title, "L2T2");
        EXPECT_EQ(results[0].time, 1700000100);
        EXPECT_EQ(results[1].listName, "list 1");
    } else {
        EXPECT_TRUE(results.empty());
    }

    const std::string asideName = aside[0].substr(aside[0].rfind('/') + 1);
    const std::string told = Database::takeNotice();
    int counted = incomplete;
    if (c.cutAtEnd) {
        const std::size_t at = told.find(" (");
        ASSERT_NE(at, std::string::npos) << told;
        counted = std::stoi(told.substr(at + 2));
        EXPECT_GE(counted, incomplete);
        EXPECT_LE(counted, incomplete + 1);
    }
    std::string notice = std::to_string(expected.size()) + (expected.size() == 1 ? " list" : " lists") +
                         " recovered from a damaged file";
    if (counted) notice += " (" + std::to_string(counted) + " with titles missing)";
    notice += "; the original is kept as " + asideName;
    EXPECT_EQ(told, notice);
    EXPECT_EQ(Database::takeNotice(), "") << "the user is told once";

    // It works on as usual: a save gets the next id, and nothing more is
    // logged about the file.
    lines.clear();
    store.addOptionList("after", {"a", "b"});
    const std::vector<SavedList> after = readAll();
    ASSERT_EQ(after.size(), expected.size() + 1);
    EXPECT_EQ(after.back().title, "after");
    EXPECT_EQ(after.back().id, expected.empty() ? 1 : 51);
    ASSERT_EQ(after.back().titles.size(), 2u);
    store.removeOptionList(after.back().id);
    EXPECT_EQ(readAll().size(), expected.size());
    for (const std::string& line : linesBesidesPath()) {
        EXPECT_EQ(line.rfind("Total Records", 0), 0u) << line;
    }
    EXPECT_EQ(rawSql(path, "PRAGMA integrity_check")[0][0], "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Store, BrokenFileTest,
    ::testing::Values(BrokenFile{"TextFile",
                                 [](Database&, const std::string& path) {
                                     std::string text;
                                     for (int i = 0; i < 100; ++i)
                                         text += "my options: pizza; sushi; tacos\n";
                                     writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
                                     return nothingReadable;
                                 },
                                 26, "file is not a database"},
                      BrokenFile{"RandomBytes",
                                 [](Database&, const std::string& path) {
                                     std::mt19937 random(7);
                                     std::vector<std::uint8_t> bytes(8192);
                                     for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
                                     writeFile(path, bytes);
                                     return nothingReadable;
                                 },
                                 26, "file is not a database"},
                      BrokenFile{"OverwrittenTitlePage", overwriteTitlePage, 11,
                                 "database disk image is malformed"},
                      BrokenFile{"Truncated", truncate, 11, "database disk image is malformed", true},
                      BrokenFile{"Directory",
                                 [](Database&, const std::string& path) {
                                     std::filesystem::create_directories(path);
                                     std::ofstream(path + "/inside.txt") << "kept";
                                     return nothingReadable;
                                 },
                                 14, "not a regular file"}),
    [](const ::testing::TestParamInfo<BrokenFile>& tested) { return tested.param.name; });

// A file found sound is not read whole again before every operation; only
// when something else changed it or an operation met an error.
TEST_F(BrokenFileTest, TheWholeFileIsCheckedOnceUntilSomethingChangesIt)
{
    store.initDB();
    const int first = Database::integrityChecksRun();
    for (int i = 0; i < 5; ++i) {
        store.addOptionList("list", {"a", "b"});
        store.getAllRecords();
    }
    store.removeOptionList(1);
    EXPECT_EQ(Database::integrityChecksRun(), first);

    // The result history writes into the same file; its writes are ours.
    ResultHistory history;
    std::vector<ResultHistory::Entry> removed;
    ASSERT_TRUE(history.record("a", 2, "list", 1));
    store.getAllRecords();
    ASSERT_TRUE(history.clear(removed));
    store.getAllRecords();
    ASSERT_TRUE(history.restore(removed));
    store.getAllRecords();
    EXPECT_EQ(Database::integrityChecksRun(), first);

    // Another program's write is noticed, and checked once.
    rawSql(path, "insert into OptionList (title,source) values ('outside','Free')");
    store.getAllRecords();
    store.getAllRecords();
    EXPECT_EQ(Database::integrityChecksRun(), first + 1);
}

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
        const std::unique_ptr<kite::RefVector<OptionList>> lists = store.getAllRecords();
        const int id = lists->empty() ? -1 : lists->back()->getId();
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

namespace {

// Damage that appears after the file was found sound (a failing disk leaves
// size and time as they were) is met half-way through a read: the file is
// then checked and repaired, and the read hands out what can be read rather
// than nothing.
TEST_F(BrokenFileTest, DamageMetHalfWayThroughAReadIsRepairedAndTheReadableListsReturned)
{
    fillStore(store);
    ASSERT_EQ(readAll().size(), 50u);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::set<long long> lost = damageTitlePage(path);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    (void)Database::takeNotice();

    const int checks = Database::integrityChecksRun();
    std::size_t titles = 0;
    const std::vector<SavedList> lists = readAll();
    for (const SavedList& list : lists) titles += list.titles.size();
    EXPECT_EQ(lists.size(), 50u);
    EXPECT_EQ(titles, 50u * 20 - lost.size());
    EXPECT_EQ(Database::integrityChecksRun(), checks + 1);
    EXPECT_EQ(Database::takeNotice().rfind("50 lists recovered from a damaged file (", 0), 0u);
    // The repaired file keeps the damaged one's index.
    EXPECT_EQ(rawSql(path, "select count(*) from sqlite_master where name='OptionTitle_list_position'")[0][0], "1");
}

}  // namespace
