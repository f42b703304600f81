// The result history: what a spin leaves in the database, what the popup
// shows, clearing it, and databases made before the history existed.
#include <ctime>

#include <filesystem>

#include "Database.h"
#include "DatabaseTestSupport.h"
#include "HistoryPanel.h"
#include "Notice.h"
#include "ResultHistory.h"
#include "SceneFixture.h"

namespace scenetest {
namespace {

using dbtest::rawSql;
using Rows = std::vector<std::vector<std::string>>;

// Plays the app through its own controls, then checks each outcome twice: in the rows of the
// database file and in the lines of the open popup.
class HomeSceneHistoryTest : public SceneFixture {
protected:
    std::string dbPath() const { return harness.writablePath() + "option.db"; }

    // Finds the item by its label text among the nodes that are shown; null when there is none, so
    // callers check before they tap.
    kite::MenuItem* historyButton() const
    {
        return dynamic_cast<kite::MenuItem*>(harness.findNode([](kite::Node* n) {
            auto* item = dynamic_cast<kite::LabelMenuItem*>(n);
            return item && shown(item) && item->getLabel()->getString() == "History";
        }));
    }

    // Null while no popup is shown, which the tests use to see that it has closed. Call it again
    // after a step that may rebuild the popup instead of keeping the pointer.
    HistoryPanel* panel() const
    {
        return dynamic_cast<HistoryPanel*>(harness.findNode([](kite::Node* n) {
            return dynamic_cast<HistoryPanel*>(n) != nullptr && shown(n);
        }));
    }

    void openHistory()
    {
        kite::MenuItem* button = historyButton();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(button, nullptr);
        harness.tap(worldCentre(button));
        ASSERT_NE(panel(), nullptr);
    }

    // Lines of the open popup: headings and titles, in order.
    std::vector<std::string> rowTexts() const
    {
        std::vector<std::string> texts;
        for (const HistoryPanel::Row& row : panel()->getRows()) texts.push_back(row.left);
        return texts;
    }

    // Appends one logged result per spin, oldest first. Replay is tapped only between spins, so
    // the scene is left on the last result: with a count of 4 there are four spins and three
    // replays.
    void spinResults(int count, std::vector<std::string>& results)
    {
        for (int i = 0; i < count; ++i) {
            spinToResult();
            results.push_back(lastLogged("result:"));
            if (i + 1 < count) {
                tapThemed("btn-replay.png");
                harness.advance(0.6);
            }
        }
    }
};

TEST_F(HomeSceneHistoryTest, EveryResultIsKeptNewestFirstAndCountedForTheWheelShown)
{
    // A fixed seed makes the random choices repeat from run to run; the expectations still come
    // from the logged results, not from known winners.
    Config::seedRandom(77);
    enterTitlesFor(3);
    typeTitle(0, "Apple");
    typeTitle(1, "Pear");
    typeTitle(2, "\xE6\xA2\xA8");
    startDraw();
    // Taken on both sides of the spins, so each stored time can be checked against a range without
    // knowing the exact second.
    const std::time_t before = std::time(nullptr);
    std::vector<std::string> results;
    spinResults(4, results);
    const std::time_t after = std::time(nullptr);

    // The database holds the four results with the wheel's size and times.
    const auto rows = rawSql(dbPath(), "SELECT title, options, list_name, time FROM ResultHistory ORDER BY id");
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], results[i]);
        EXPECT_EQ(rows[i][1], "3");
        // The titles were typed by hand and not loaded from a saved list, so there is no list name
        // to store.
        EXPECT_EQ(rows[i][2], "");
        const long t = std::stol(rows[i][3]);
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
    }

    openHistory();
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::historyPopupView);
    // Nine lines in all: a heading, the three options in wheel order, a second heading, then the
    // four results. The results were collected oldest first, hence the reverse walk below.
    std::vector<std::string> expected = {"This wheel: 4 results with 3 options", "Apple", "Pear", "\xE6\xA2\xA8",
                                         "Latest results"};
    for (auto it = results.rbegin(); it != results.rend(); ++it) expected.push_back(*it);
    EXPECT_EQ(rowTexts(), expected);
    // Each option's wins and share, against a third expected.
    const auto& panelRows = panel()->getRows();
    // Row 0 is the heading, so the options are rows 1 to 3. An option that won 2 of the 4 spins
    // must read "2  (50.0%)", while the expected share stays 100 / 3 = 33.3% whatever the spins
    // gave.
    for (int k = 1; k <= 3; ++k) {
        const int wins = static_cast<int>(std::count(results.begin(), results.end(), panelRows[k].left));
        EXPECT_EQ(panelRows[k].right, kite::format("%d  (%.1f%%)", wins, 100.0 * wins / 4)) << panelRows[k].left;
        EXPECT_EQ(panelRows[k].note, "expected 33.3%");
    }

    // The back key closes it and the result view is back.
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::resultView);
}

TEST_F(HomeSceneHistoryTest, ALoadedListNamesItsResultsAndClearEmptiesTheHistory)
{
    {
        // Saves the list through a Database of its own, which is gone at the end of the block,
        // before the load popup is opened.
        Database db;
        db.initDB();
        db.addOptionList("Lunch", {"Soup", "Salad"});
    }
    enterTitlesFor(2);
    tapThemed("btn-load.png");
    tapLabel("1. Lunch");
    startDraw();
    std::vector<std::string> results;
    spinResults(1, results);
    EXPECT_EQ(rawSql(dbPath(), "SELECT list_name FROM ResultHistory"),
              (Rows{{"Lunch"}}));

    // Remembered because undo must bring back the same row; a result merely recorded again could
    // come back under another id.
    const std::string idBefore = rawSql(dbPath(), "SELECT id FROM ResultHistory")[0][0];
    openHistory();
    ASSERT_NE(panel()->getClearButton(), nullptr);
    harness.tap(worldCentre(panel()->getClearButton()->getChildren().front()));
    EXPECT_TRUE(rawSql(dbPath(), "SELECT * FROM ResultHistory").empty());
    ASSERT_NE(panel(), nullptr);
    // The message is the last line, so back() finds it whatever headings stand above it. The popup
    // itself stays open after the clearing.
    EXPECT_EQ(rowTexts().back(), "No results yet");
    EXPECT_EQ(panel()->getClearButton(), nullptr);

    // Undo puts the result back as it was, id and all.
    ASSERT_NE(Notice::current(), nullptr);
    EXPECT_EQ(Notice::current()->getText(), "History cleared");
    harness.tap(worldCentre(Notice::current()->getActionItem()));
    harness.frame();
    // Reads the file and not just the popup, so an undo that only redrew the rows would fail here.
    EXPECT_EQ(rawSql(dbPath(), "SELECT id, list_name FROM ResultHistory"), (Rows{{idBefore, "Lunch"}}));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(rowTexts().back(), results.back());
}

// Keeps the newest results only, and a database from before the history
// (only the list tables) gets the table on first use, its lists untouched.
TEST(ResultHistoryStore, OldDatabasesGainTheTableAndOnlyTheNewestResultsAreKept)
{
    char pattern[] = "/tmp/rotaselect-history-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/option.db";
    // Builds the two list tables with one list and one title, and no ResultHistory table.
    rawSql(path,
           "CREATE TABLE OptionList (id integer PRIMARY KEY AUTOINCREMENT,title text,source text);"
           "CREATE TABLE OptionTitle (id integer PRIMARY KEY,title text,position integer,list_id integer);"
           "INSERT INTO OptionList (title, source) VALUES ('Old', '');"
           "INSERT INTO OptionTitle VALUES (1, 'a', 1, 1);");

    ResultHistory history(path);
    // The table must exist once this returns, because the INSERT that follows fills it without
    // creating it.
    EXPECT_TRUE(history.latest(10).empty());
    // Inserts r1 to r10005 behind the back of record, so nothing is trimmed yet. The times run
    // from 1 to 10005, all below the 20000 given to the next result.
    rawSql(path, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10005) "
                 "INSERT INTO ResultHistory (time, title, options) SELECT i, 'r' || i, 2 FROM n; COMMIT;");
    ASSERT_TRUE(history.record("newest", 2, "", 20000));
    const auto kept = rawSql(path, "SELECT COUNT(*), MIN(title), MAX(id) FROM ResultHistory");
    EXPECT_EQ(kept[0][0], std::to_string(ResultHistory::capacity));
    EXPECT_EQ(history.latest(1).front().title, "newest");
    // With "newest" there were 10006 results. If r7 is the oldest left, r1 to r6 were dropped, and
    // r7 to r10005 plus "newest" make 10000.
    EXPECT_EQ(history.latest(ResultHistory::capacity).back().title, "r7");
    EXPECT_EQ(rawSql(path, "SELECT title FROM OptionList"), (Rows{{"Old"}}));

    // Clear hands the results back, and restore puts them back as they were.
    std::vector<ResultHistory::Entry> removed;
    ASSERT_TRUE(history.clear(removed));
    EXPECT_EQ(removed.size(), static_cast<std::size_t>(ResultHistory::capacity));
    EXPECT_TRUE(history.latest(1).empty());
    ASSERT_TRUE(history.restore(removed));
    // Compares the count and the highest id with those read before the clearing, which shows that
    // restore kept the ids instead of numbering the rows anew.
    EXPECT_EQ(rawSql(path, "SELECT COUNT(*), MAX(id) FROM ResultHistory"), (Rows{{kept[0][0], kept[0][2]}}));
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace scenetest
