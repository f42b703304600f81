// Lists in and out: lines pasted into a title row, a text file dropped on
// the window, the titles copied, and links that carry a list.
#include "Database.h"
#include "DatabaseTestSupport.h"
#include "Notice.h"
#include "SceneFixture.h"
#include "TitleText.h"
#include "backend/headless/HeadlessPlatform.h"

namespace scenetest {
namespace {

// Every line ends with the separator, the last one too, so 999 lines must give 999 titles and no
// empty one after them.
std::string numberedLines(int count, const std::string& separator = "\n")
{
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + separator;
    return text;
}

class HomeSceneTitlesInOutTest : public SceneFixture {
protected:
    // A paste starts at the row being edited, so that row must have the focus first.
    void focusRow(std::size_t i)
    {
        kite::TextField* field = titleField(i);
        ASSERT_NE(field, nullptr);
        harness.tap(worldCentre(field));
        ASSERT_TRUE(field->isEditing());
    }

    std::string noticeText() const { return Notice::current() ? Notice::current()->getText() : ""; }
};

struct PasteCase {
    const char* name;
    std::string text;
    std::size_t row;          // where the paste lands
    bool systemPaste;         // the browser's paste event, else Ctrl+V
    int expectedCount;
    // Holds just the rows worth checking, counted from 0, so the long cases need not spell out all
    // 999.
    std::vector<std::pair<std::size_t, std::string>> expectedTitles;  // row, title
    std::string expectedNotice;
};

// gtest finds this through the namespace of PasteCase, so the two must stay together. Without it a
// failure would print the object's raw bytes.
void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasteTest : public HomeSceneTitlesInOutTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, FillsTheRowsFromTheOnePastedInto)
{
    const PasteCase& c = GetParam();
    enterTitlesFor(5);
    focusRow(c.row);
    // The text is either handed over directly or put on the clipboard and fetched by the key. Both
    // ways must fill the rows alike.
    if (c.systemPaste) {
        harness.paste(c.text);
    } else {
        harness.setClipboard(c.text);
        harness.key(kite::KeyCode::V, kite::KeyModifiers::Ctrl);
    }
    harness.frame();
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(scene()->getNumOfOptions(), c.expectedCount);
    const std::vector<std::string> all = titles();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(c.expectedCount));
    for (const auto& [row, title] : c.expectedTitles) EXPECT_EQ(all[row], title) << "row " << row;
    EXPECT_EQ(noticeText(), c.expectedNotice);

    // The notice goes by itself after five seconds.
    harness.advance(5.1);
    EXPECT_EQ(Notice::current(), nullptr);
}

// Three lines pasted at row 3 need 3 + 3 = 6 rows, so the count of five grows to six. Of 1200
// lines the first 999 are kept and 1200 - 999 = 201 are left out. Blank lines take no row: the
// CRLF case fills rows 1 to 3 and leaves row 4 at "5". OneLine has a single line, but the break at
// its end makes it a paste of titles and not typing.
INSTANTIATE_TEST_SUITE_P(
    Lines, PasteTest,
    ::testing::Values(
        PasteCase{
            "OneLine", "Just one\n", 2, false, 5, {{1, "2"}, {2, "Just one"}, {3, "4"}}, "1 title pasted"},
        PasteCase{"ThreeWithCrlfBlanksCjkAndEmoji",
                  "  Ramen \r\n\r\n\xE5\xAF\xBF\xE5\x8F\xB8\r\n\t\r\n\xF0\x9F\x8D\x95 Pizza\r\n",
                  1,
                  true,
                  5,
                  {{0, "1"},
                   {1, "Ramen"},
                   {2, "\xE5\xAF\xBF\xE5\x8F\xB8"},
                   {3, "\xF0\x9F\x8D\x95 Pizza"},
                   {4, "5"}},
                  "3 titles pasted"},
        PasteCase{"PastTheEndRaisesTheCount",
                  "a\nb\nc\n",
                  3,
                  false,
                  6,
                  {{3, "a"}, {4, "b"}, {5, "c"}},
                  "3 titles pasted"},
        PasteCase{"NineHundredNinetyNine",
                  numberedLines(999),
                  0,
                  true,
                  999,
                  {{0, "Line 1"}, {998, "Line 999"}},
                  "999 titles pasted"},
        PasteCase{"TwelveHundredKeepsTheFirst999",
                  numberedLines(1200, "\r\n"),
                  0,
                  false,
                  999,
                  {{0, "Line 1"}, {998, "Line 999"}},
                  "999 is the most: 201 lines left out"}),
    [](const ::testing::TestParamInfo<PasteCase>& tested) { return std::string(tested.param.name); });

TEST_F(HomeSceneTitlesInOutTest, OneLineWithoutABreakIsTypedIntoTheFieldAsBefore)
{
    enterTitlesFor(3);
    focusRow(0);
    // The typed text would join what the field holds, so the "1" has to go first. With no line
    // break in it, the paste goes into this field alone and brings no notice.
    clearField(titleField(0));
    harness.setClipboard("Soup");
    harness.key(kite::KeyCode::V, kite::KeyModifiers::Ctrl);
    harness.key(kite::KeyCode::Enter);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Soup", "2", "3"}));
    EXPECT_EQ(Notice::current(), nullptr);
}

TEST_F(HomeSceneTitlesInOutTest, ADroppedFileFillsTheTitlesFromTheFirstRow)
{
    // From the home view: the titles of a plain list, one a line.
    harness.dropText("\xEF\xBB\xBFTea\nCoffee\n\nJuice\n", "drinks.txt");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Tea", "Coffee", "Juice"}));
    EXPECT_EQ(noticeText(), "3 titles pasted");

    // On the titles view: a CSV's first column, quoted commas kept, over
    // the rows from the top; the count stays when the file is shorter.
    harness.dropText("\"Paris, France\",2\r\nRome,3\r\n\"Say \"\"hi\"\"\",4\r\n,5\r\n", "cities.CSV");
    // Doubled quotes inside a quoted field become one, and the last record gives nothing because
    // its first column is empty. The upper-case extension still counts as CSV.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Paris, France", "Rome", "Say \"hi\""}));

    harness.dropText("\n \n", "empty.txt");
    EXPECT_EQ(noticeText(), "That file holds no titles");
    EXPECT_EQ(titles().size(), 3u);
}

TEST_F(HomeSceneTitlesInOutTest, CopyTitlesPutsThemOnTheClipboardOneALine)
{
    enterTitlesFor(3);
    typeTitle(1, "\xE6\xA2\xA8 Pear");
    tapThemed("btn-save.png");
    // Which items the popup offers depends on the platform. Both are absent here, while the link
    // test turns sharing on and finds them.
    EXPECT_EQ(label("Share"), nullptr) << "no Share where the app has no address";
    EXPECT_EQ(label("From a file"), nullptr) << "files are dropped on a desktop";
    tapLabel("Copy titles");
    EXPECT_EQ(harness.clipboard(), "1\n\xE6\xA2\xA8 Pear\n3\n");
    EXPECT_EQ(noticeText(), "3 titles copied");
}

TEST_F(HomeSceneTitlesInOutTest, ASharedLinkOpensTheTitlesAndLeavesSavedListsAlone)
{
    {
        // The block closes this database before the test goes on. Its one list is what the last
        // check must find, alone and unchanged.
        Database db;
        db.initDB();
        db.addOptionList("Kept", {"x", "y"});
    }
    harness.platform().setSharing(true);
    enterTitlesFor(3);
    typeTitle(0, "A & B #1 100%");
    typeTitle(2, "\xF0\x9F\x8E\xB2 dice");
    tapThemed("btn-save.png");
    tapLabel("Share");
    ASSERT_EQ(harness.platform().getSharedFragments().size(), 1u);
    const std::string fragment = harness.platform().getSharedFragments().front();
    // Title 0 holds spaces, & and #, which would split or cut the link if they were left
    // unescaped.
    EXPECT_EQ(fragment.find_first_of(" #&\n"), std::string::npos) << fragment;

    // Where files cannot be dropped, the save popup asks for one instead;
    // what the picker gives arrives as a dropped file.
    tapThemed("btn-save.png");
    tapLabel("From a file");
    EXPECT_EQ(harness.platform().getPickRequests(), 1);
    EXPECT_FALSE(scene()->isPopupOpen());
    harness.dropText("Picked\n", "picked.txt");
    // The first row now differs from the shared title, so the titles seen after the fresh start
    // must come from the link and not from this scene.
    EXPECT_EQ(titles().front(), "Picked");

    // A fresh start from that link: the titles, not saved anywhere yet.
    harness.shutdown();
    // The fragment was shared without its leading #, which is added here as a launch would carry
    // it. It has to be set before start().
    harness.platform().setLaunchFragment("#" + fragment);
    ASSERT_TRUE(start());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(titles(), (std::vector<std::string>{"A & B #1 100%", "2", "\xF0\x9F\x8E\xB2 dice"}));
    // Reads the database file itself, past the app: opening a link must not add a list beside
    // "Kept".
    EXPECT_EQ(dbtest::rawSql(harness.writablePath() + "option.db", "SELECT title FROM OptionList"),
              (std::vector<std::vector<std::string>>{{"Kept"}}));
}

// Each bad byte gets its own replacement: the lone one in the first line becomes one mark, the
// three in the last line become three.
TEST(TitleText, LinesAndFragmentsKeepEveryTitleIntact)
{
    // Bytes that are not UTF-8 become U+FFFD; the rest is kept.
    EXPECT_EQ(TitleText::lines("ok\xFF\nbad \xC3\n\xED\xA0\x80x\n"),
              (std::vector<std::string>{"ok\xEF\xBF\xBD", "bad \xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"}));
    // These hold %, +, =, # and &, which have a meaning of their own in links, so an equal list
    // after the round trip shows that they are escaped and restored.
    const std::vector<std::string> titles = {"100% sure", "a+b=c", "#tag & more", "\xE6\x97\xA5\xE6\x9C\xAC",
                                             "\xF0\x9F\x98\x80"};
    std::vector<std::string> back;
    ASSERT_TRUE(TitleText::fromFragment(TitleText::toFragment(titles), back));
    EXPECT_EQ(back, titles);
    // The first is refused for its key. The second has the right key but carries no title.
    EXPECT_FALSE(TitleText::fromFragment("#other=1", back));
    EXPECT_FALSE(TitleText::fromFragment("titles=", back));
}

}  // namespace
}  // namespace scenetest
