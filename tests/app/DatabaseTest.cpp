// The store of saved lists on a real "option.db" in a fresh writable
// directory: what is saved comes back byte for byte, in order, with the ids
// and log lines the app relies on, and a failed save leaves nothing behind.
#include <algorithm>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "core/Ref.h"

using dbtest::fileBytes;
using dbtest::rawSql;
using dbtest::SavedList;

namespace {

// Drives the store through its own calls and judges what comes back twice: as lists from readAll
// and, where that could hide something, as rows from rawSql or as the raw bytes of the file. The
// ids in the expectations are plain numbers, which hold because each test starts on a fresh file
// whose first list gets id 1. The captured log is shared by all calls, so a test clears lines just
// before the call whose output it checks. Tests that need tables of their own derive from
// StoreFixture directly and call initDB themselves, after their SQL has run.
class DatabaseTest : public dbtest::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        store.initDB();
    }
};

TEST_F(DatabaseTest, LogsTheFullPathAtEveryOpenAndKeepsTheFileThere)
{
    ASSERT_EQ(path, home + "/rotaselect/option.db");
    // Drops the path line that initDB logged in SetUp; the three calls below must then give
    // exactly three, one open for each save, read and delete.
    lines.clear();
    store.addOptionList("a", {"x"});
    readAll();
    store.removeOptionList(1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), path), 3);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    // Rollback journal, as SQLite makes it by default: header bytes 18 and 19
    // are 1 (2 would be WAL), and no journal is left once a save is done.
    const auto header = fileBytes(path);
    // Stops the test before bytes 18 and 19 are indexed in a file that is too short.
    ASSERT_GT(header.size(), 20u);
    EXPECT_EQ(header[18], 1);
    EXPECT_EQ(header[19], 1);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

TEST_F(DatabaseTest, EveryTextComesBackByteForByte)
{
    // Quotes and semicolons would break a statement built by pasting text, and percent signs would
    // be changed by use as a format string. The nul text needs its explicit length of 10 (3
    // letters, the nul, 6 letters), since a std::string made from the bare literal would end at
    // "nul". The last text is 102,403 bytes long.
    const std::vector<std::string> texts = {
        "",
        "it's",
        "say \"hi\"",
        "100% sure %s %d %n",
        "a;b;c",
        ";DROP TABLE OptionList;--",
        "'); DELETE FROM OptionTitle; --",
        "\xF0\x9F\x98\x80\xF0\x9F\x8E\xA1 party",                                         // emoji
        "\xE6\x99\x9A\xE9\xA4\x90\xE5\x90\x83\xE4\xBB\x80\xE9\xBA\xBC",                   // CJK
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",  // RTL mixed
        std::string("nul\0inside", 10),
        "line\nbreak\ttab",
        std::string(100 * 1024, 'n') + "end",
    };
    // Each text serves as list title and as first and last option, so both tables are tried, and a
    // text that spilled over would disturb "plain" between them.
    for (const auto& text : texts) store.addOptionList(text, {text, "plain", text});

    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text #" + std::to_string(i));
        EXPECT_EQ(lists[i].title, texts[i]);
        EXPECT_EQ(lists[i].source, "Free");
        ASSERT_EQ(lists[i].titles.size(), 3u);
        EXPECT_EQ(lists[i].titles[0].title, texts[i]);
        EXPECT_EQ(lists[i].titles[1].title, "plain");
        EXPECT_EQ(lists[i].titles[2].title, texts[i]);
    }
    // The total counts lists, not titles: 13 here, although 39 titles were saved.
    EXPECT_TRUE(loggedLine("Total Records " + std::to_string(texts.size())));
}

TEST_F(DatabaseTest, SavesTitlesInOrderWithPositionsAndTheirListsId)
{
    store.addOptionList("three", {"c", "a", "b"});
    store.addOptionList("five", {"5", "4", "3", "2", "1"});
    store.addOptionList("none", {});

    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 3u);
    // The titles are out of alphabetical order on purpose: sorting by text would turn c, a, b into
    // a, b, c and fail. The empty list must still come back, with id 3.
    const std::vector<std::vector<std::string>> expected = {{"c", "a", "b"}, {"5", "4", "3", "2", "1"}, {}};
    for (std::size_t l = 0; l < lists.size(); ++l) {
        EXPECT_EQ(lists[l].id, static_cast<int>(l) + 1);
        ASSERT_EQ(lists[l].titles.size(), expected[l].size());
        for (std::size_t i = 0; i < expected[l].size(); ++i) {
            EXPECT_EQ(lists[l].titles[i].title, expected[l][i]);
            EXPECT_EQ(lists[l].titles[i].position, static_cast<int>(i) + 1);
            EXPECT_EQ(lists[l].titles[i].listId, lists[l].id);
        }
    }
    // In the file: one OptionTitle row per title, nothing more.
    EXPECT_EQ(rawSql(path, "select count(*) from OptionTitle")[0][0], "8");
    // List 2 holds the texts 5 down to 1 while its positions run 1 to 5, so a position comes from
    // the place in the vector and not from the text.
    EXPECT_EQ(rawSql(path, "select group_concat(position) from OptionTitle where list_id=2")[0][0],
              "1,2,3,4,5");
}

TEST_F(DatabaseTest, IdsAreNeverReusedAndListsComeInAscendingId)
{
    store.addOptionList("one", {"1"});
    store.addOptionList("two", {"2"});
    store.addOptionList("three", {"3"});
    // Removing the highest id is the telling case: a plain integer key takes the largest id
    // present plus one and would hand out 3 again, while AUTOINCREMENT remembers 3 and goes on to
    // 4.
    store.removeOptionList(3);
    store.addOptionList("four", {"4"});

    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].id, 1);
    EXPECT_EQ(lists[1].id, 2);
    EXPECT_EQ(lists[2].id, 4);
    EXPECT_EQ(lists[2].title, "four");
    ASSERT_EQ(lists[2].titles.size(), 1u);
    EXPECT_EQ(lists[2].titles[0].listId, 4);
}

TEST_F(DatabaseTest, DeletingRemovesOnlyThatListAndAMissingIdChangesNothing)
{
    store.addOptionList("keep", {"k1", "k2"});
    store.addOptionList("drop", {"d1", "d2", "d3"});
    store.removeOptionList(2);
    EXPECT_EQ(rawSql(path, "select count(*) from OptionTitle where list_id=2")[0][0], "0");

    const auto before = fileBytes(path);
    lines.clear();
    store.removeOptionList(99);
    // Comparing bytes is stricter than comparing rows: a committed write changes the counter in
    // SQLite's file header even when the lists look the same.
    EXPECT_TRUE(fileBytes(path) == before) << "the file's bytes changed";
    EXPECT_TRUE(linesBesidesPath().empty());

    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, "keep");
    ASSERT_EQ(lists[0].titles.size(), 2u);
    EXPECT_EQ(lists[0].titles[1].title, "k2");
}

TEST_F(DatabaseTest, EmptyStoreGivesNoListsAndLogsZero)
{
    lines.clear();
    EXPECT_TRUE(readAll().empty());
    EXPECT_EQ(linesBesidesPath(), std::vector<std::string>{"Total Records 0"});
}

TEST_F(DatabaseTest, CreatingTheTablesAgainKeepsEveryList)
{
    store.addOptionList("a", {"1", "2"});
    store.addOptionList("b", {"3"});
    lines.clear();
    // SetUp has already created the tables, so these are the second and third runs; neither may
    // log an error or touch the rows.
    store.initDB();
    store.initDB();
    EXPECT_TRUE(linesBesidesPath().empty());
    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].titles.size(), 2u);
    EXPECT_EQ(lists[1].titles.size(), 1u);
}

TEST_F(DatabaseTest, ResetLeavesEmptyTablesAndStartsIdsAgain)
{
    store.addOptionList("a", {"1"});
    store.addOptionList("b", {"2"});
    lines.clear();
    store.resetAllRecord();
    EXPECT_EQ(linesBesidesPath(), std::vector<std::string>{"reset record"});
    EXPECT_TRUE(readAll().empty());
    EXPECT_EQ(rawSql(path, "select count(*) from OptionTitle")[0][0], "0");
    store.addOptionList("c", {"3"});
    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 1u);
    // Two ids were used before the reset. Deleting the rows alone would leave 2 in sqlite_sequence
    // and give this list id 3, so the reset has to clear the count as well.
    EXPECT_EQ(lists[0].id, 1);
}

TEST_F(DatabaseTest, NullTextsInTheFileReadAsEmpty)
{
    // Raw SQL is needed because addOptionList takes strings, which cannot express NULL. SQLite
    // returns a null pointer for such a column, and building a std::string from that is undefined.
    rawSql(path,
           "insert into OptionList (title,source) values (NULL,NULL);"
           "insert into OptionTitle (title,position,list_id) values (NULL,1,1);");
    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, "");
    EXPECT_EQ(lists[0].source, "");
    ASSERT_EQ(lists[0].titles.size(), 1u);
    EXPECT_EQ(lists[0].titles[0].title, "");
}

TEST_F(DatabaseTest, ListWhoseTitlesCannotBeReadComesBackEmpty)
{
    store.addOptionList("a", {"1", "2"});
    // Only the titles' table goes, so the query for lists succeeds and the one for titles fails;
    // that failure must not cost the list itself or its place in the total.
    rawSql(path, "drop table OptionTitle;");
    lines.clear();
    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, "a");
    EXPECT_TRUE(lists[0].titles.empty());
    EXPECT_TRUE(loggedLine("Select失敗，錯誤碼:1 ，錯誤原因:no such table: OptionTitle"));
    EXPECT_TRUE(loggedLine("Total Records 1"));
}

// A save that fails at any step logs why and leaves the file exactly as it
// was: no list row, no titles, nothing half-written.
struct FailingSave {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Runs before initDB, which keeps tables that already exist and adds those left out.
    const char* fixtureSql;
    std::vector<std::string> titles;
    // The whole log line the failed save must give, compared exactly.
    const char* message;
};

// GoogleTest finds this by argument type and prints the case's name instead of the struct's bytes.
void PrintTo(const FailingSave& c, std::ostream* os)
{
    *os << c.name;
}

class FailedSaveTest : public dbtest::StoreFixture, public ::testing::WithParamInterface<FailingSave> {};

TEST_P(FailedSaveTest, LeavesTheFileAsItWas)
{
    const FailingSave& c = GetParam();
    // Has to precede initDB: afterwards the tables would exist and these CREATE TABLE statements
    // would fail.
    rawSql(path, c.fixtureSql);
    store.initDB();
    // Written by raw SQL because a save through the store cannot succeed in the NewId case.
    // Neither trigger matches these titles.
    rawSql(path,
           "insert into OptionList (title,source) values ('earlier','Free');"
           "insert into OptionTitle (title,position,list_id) values ('e1',1,1);");
    const auto before = fileBytes(path);
    // Taken before the save, so a counted object that the failure path forgot to release shows as
    // a difference.
    const long liveBefore = kite::Ref::liveCount();

    lines.clear();
    store.addOptionList("failing", c.titles);

    // Exactly one line: the failure is logged once, and no later step adds its own.
    EXPECT_EQ(linesBesidesPath(), std::vector<std::string>{c.message});
    EXPECT_TRUE(fileBytes(path) == before) << "the file's bytes changed";
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    EXPECT_EQ(kite::Ref::liveCount(), liveBefore);
    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].title, "earlier");
}

// RAISE(ABORT) undoes only the statement that hit it, with code 19 and the given text. Rows
// inserted earlier in the same transaction stay until it is rolled back, which is what the byte
// comparison tests.
const char* const failOnBoom =
    "CREATE TABLE OptionTitle (id integer PRIMARY KEY,title text,position integer,list_id integer);"
    "CREATE TRIGGER noBoom BEFORE INSERT ON OptionTitle WHEN NEW.title = 'boom' "
    "BEGIN SELECT RAISE(ABORT, 'no titles named boom'); END;";

// The cases move the failure along a save: at the list row, at reading its new id, then at the
// first, a middle and the last title. The later it comes, the more has to be undone.
INSTANTIATE_TEST_SUITE_P(
    Store, FailedSaveTest,
    ::testing::Values(
        FailingSave{"FirstTitle",
                    failOnBoom,
                    {"boom", "b", "c"},
                    "Insert失敗，錯誤碼:19 ，錯誤原因:no titles named boom"},
        FailingSave{"MiddleTitle",
                    failOnBoom,
                    {"a", "boom", "c"},
                    "Insert失敗，錯誤碼:19 ，錯誤原因:no titles named boom"},
        FailingSave{"LastOf999", failOnBoom,
                    [] {
                        // 998 harmless titles come before the one that fails.
                        std::vector<std::string> many(999, "t");
                        many.back() = "boom";
                        return many;
                    }(),
                    "Insert失敗，錯誤碼:19 ，錯誤原因:no titles named boom"},
        FailingSave{"ListRow",
                    "CREATE TABLE OptionList (id integer PRIMARY KEY AUTOINCREMENT,title text,source text);"
                    "CREATE TRIGGER noFailing BEFORE INSERT ON OptionList WHEN NEW.title = 'failing' "
                    "BEGIN SELECT RAISE(ABORT, 'no lists named failing'); END;",
                    {"a"},
                    "Insert失敗，錯誤碼:19 ，錯誤原因:no lists named failing"},
        // Without AUTOINCREMENT there is no sqlite_sequence to read the id from.
        FailingSave{"NewId",
                    "CREATE TABLE OptionList (id integer PRIMARY KEY,title text,source text);",
                    {"a"},
                    "Select失敗，錯誤碼:1 ，錯誤原因:no such table: sqlite_sequence"}),
    [](const ::testing::TestParamInfo<FailingSave>& tested) { return tested.param.name; });

}  // namespace

namespace dbtest {
namespace {

// A file written before the title index existed opens as it was and gains
// the index, so its lists read back without scanning every title.
class OldFileTest : public StoreFixture {};

TEST_F(OldFileTest, GainsTheTitleIndexAndKeepsItsLists)
{
    // The titles go in backwards: b gets id 1 with position 2, a gets id 2 with position 1.
    // Reading by id would give b, a; only ordering by position gives a, b.
    rawSql(path,
           "CREATE TABLE OptionList (id integer PRIMARY KEY AUTOINCREMENT,title text,source text);"
           "CREATE TABLE OptionTitle (id integer PRIMARY KEY,title text,position integer,list_id integer);"
           "INSERT INTO OptionList (title, source) VALUES ('Old', '');"
           "INSERT INTO OptionTitle (title, position, list_id) VALUES ('b', 2, 1), ('a', 1, 1);");
    store.initDB();
    // One row is the full answer, as an integer primary key is the rowid itself and has no index
    // of its own.
    EXPECT_EQ(rawSql(path, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'OptionTitle'"),
              (std::vector<std::vector<std::string>>{{"OptionTitle_list_position"}}));
    const auto plan = rawSql(path, "EXPLAIN QUERY PLAN SELECT * FROM OptionTitle WHERE list_id = '1' ORDER BY position");
    ASSERT_FALSE(plan.empty());
    // The last plan row is checked because a separate sort would be listed after the search.
    // Finding the index there shows that it serves both the list_id filter and the order by
    // position.
    EXPECT_NE(plan.back().back().find("USING INDEX OptionTitle_list_position"), std::string::npos) << plan.back().back();
    const std::vector<SavedList> lists = readAll();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].titles.size(), 2u);
    EXPECT_EQ(lists[0].titles[0].title, "a");
    EXPECT_EQ(lists[0].titles[1].title, "b");
}

}  // namespace
}  // namespace dbtest
