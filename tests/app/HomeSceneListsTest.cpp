// The save and load popups: saving the titles under a name, listing,
// loading and deleting saved lists.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>

#include "Database.h"
#include "Notice.h"
#include "OptionList.h"
#include "OptionTitle.h"
#include "SceneFixture.h"
#include "store/FileUtils.h"
#include "ui/ScrollView.h"

namespace scenetest {
namespace {

// Helpers for driving the save and load popups by touch and keyboard, as a user would, and for
// reading the result back from the node tree, the log, the settings store and the database. Only
// addLists goes round the interface. Rows are addressed by their full text, number included, so
// after a delete or an undo a test must ask for "2. c" where it asked for "3. c" before.
class HomeSceneListsTest : public SceneFixture {
protected:
    // Saves the current titles under `name` through the save popup.
    void saveAs(const std::string& name)
    {
        // Has to start on the enter-titles view, whose Save button opens the popup. An ASSERT that
        // fails in here ends only this helper, not the calling test, which then runs on from
        // whatever view is showing.
        tapThemed("btn-save.png");
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::savePopupView);
        kite::TextField* field = kite::TextField::getFocused();
        ASSERT_NE(field, nullptr) << "the name field has focus at once";
        harness.type(name);
        // The view beneath has a button with this same picture, so the search is limited to the
        // popup.
        kite::ImageMenuItem* save = popupButton("btn-save.png");
        ASSERT_NE(save, nullptr);
        harness.tap(worldCentre(save));
        ASSERT_FALSE(scene()->isPopupOpen());
    }

    // Adds lists straight to the store, as earlier runs would have.
    static void addLists(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists)
    {
        Database db;
        db.initDB();
        // The order of adding is the order of the rows: the first list becomes row 1. A popup that
        // is already open does not show lists added here until it is opened again.
        for (const auto& [name, titles] : lists) db.addOptionList(name, titles);
    }

    void openLoad()
    {
        // Needs the enter-titles view without a popup, since the Load button is there.
        tapThemed("btn-load.png");
        ASSERT_TRUE(scene()->isPopupOpen());
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::loadPopupView);
    }

    // The row texts of the load popup, in order from the top.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> texts;
        // Rows sit two levels down, as items inside the menus of the scroll container. Without a
        // load list the result is empty, the same as for a list without rows, so tests that expect
        // no rows check the view as well.
        kite::ScrollView* list = scene()->getLoadListView();
        if (!list) return texts;
        std::vector<kite::LabelMenuItem*> items;
        for (kite::Node* menu : list->getContainer()->getChildren()) {
            for (kite::Node* child : menu->getChildren()) {
                if (auto* item = dynamic_cast<kite::LabelMenuItem*>(child)) items.push_back(item);
            }
        }
        // Sorted by height so that the result does not depend on the order in which the children
        // were added. Y grows upwards, so the largest y is the top row.
        std::sort(items.begin(), items.end(),
                  [](auto* a, auto* b) { return a->getPositionY() > b->getPositionY(); });
        for (auto* item : items) texts.push_back(item->getLabel()->getString());
        return texts;
    }

    kite::LabelMenuItem* row(const std::string& text) const
    {
        // The number makes each row's text different even when two lists share a name. The result
        // is null when no row matches exactly.
        return dynamic_cast<kite::LabelMenuItem*>(inPopup([&](kite::Node* n) {
            auto* item = dynamic_cast<kite::LabelMenuItem*>(n);
            return item && item->getLabel()->getString() == text;
        }));
    }

    // The delete icon on the row with this text.
    kite::ImageMenuItem* deleteIconOf(const std::string& text) const
    {
        kite::LabelMenuItem* item = row(text);
        if (!item) return nullptr;
        // A row item's position is its top edge, not its centre. The icon is matched by height,
        // with its centre 45 units below that edge: for a row top at y = 1000, only an icon
        // centred between 954 and 956 is taken. This is what tells one row's icon from the next,
        // as they all use the same picture.
        const float rowTop = item->getParent()->convertToWorldSpace(item->getPosition()).y;
        return dynamic_cast<kite::ImageMenuItem*>(inPopup([&](kite::Node* n) {
            auto* icon = dynamic_cast<kite::ImageMenuItem*>(n);
            return icon && icon->getNormalImage()->getFile() == Config::themePath("icon-delete.png") &&
                   std::abs(worldCentre(icon).y - (rowTop - 45)) < 1;
        }));
    }

    // Takes the number at the start of the last text logged after the prefix. std::stof throws if
    // there is none, so a value that was never logged fails the test instead of reading as 0.
    float loggedValue(const std::string& prefix) const { return std::stof(lastLogged(prefix)); }
};

TEST_F(HomeSceneListsTest, WithNoListsTheListAreaFillsTheViewAndCannotScroll)
{
    enterTitlesFor(3);
    openLoad();
    EXPECT_NE(label("My Favourite List"), nullptr);
    EXPECT_TRUE(rows().empty());

    kite::ScrollView* list = scene()->getLoadListView();
    // The heading's height depends on the font, so it is measured, and the expected view height is
    // worked out from it: a heading 70 high would give 1470 - 70 - 130 + 30 = 1300.
    const float h = label("My Favourite List")->getBoundingBox().size.height;
    const float v = 1470 - h - 130 + 30;
    EXPECT_FLOAT_EQ(list->getViewSize().height, v);
    // A container exactly as high as its view leaves no distance to scroll, so 0 is the only
    // offset at rest.
    EXPECT_FLOAT_EQ(list->getContainerSize().height, v);
    EXPECT_FLOAT_EQ(loggedValue("scrollLayerHeight:"), v);
    EXPECT_FLOAT_EQ(loggedValue("getContentOffset:"), 0);

    // The drag may pull the content away from its place for a moment. The time that follows lets
    // it spring back before the offset is read.
    harness.drag(kite::Vec2(768, 900), kite::Vec2(768, 1300), 10);
    harness.advance(1.5);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0) << "back after its bounce";
}

TEST_F(HomeSceneListsTest, TwelveListsStartWithTheFirstAtTheTop)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (int i = 1; i <= 12; ++i) lists.push_back({"list " + std::to_string(i), {"a", "b"}});
    addLists(lists);
    enterTitlesFor(3);
    openLoad();

    EXPECT_FLOAT_EQ(loggedValue("scrollLayerHeight:"), 1580);
    kite::ScrollView* list = scene()->getLoadListView();
    // The container is placed by its bottom edge, so offset 0 shows the end of the list, and the
    // start needs a negative offset that lines up the two top edges. With a view 1300 high that
    // would be 1300 - 1580 = -280.
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->getViewSize().height - 1580);
    ASSERT_EQ(rows().size(), 12u);
    EXPECT_EQ(rows().front(), "1. list 1");
    EXPECT_EQ(rows().back(), "12. list 12");

    // The first row's top is the top of the list view.
    kite::LabelMenuItem* first = row("1. list 1");
    // Uses the item's position, which is its top edge, where worldCentre would give a point half a
    // row lower.
    const kite::Vec2 top = first->getParent()->convertToWorldSpace(first->getPosition());
    const float viewTop = list->convertToWorldSpace(kite::Vec2(0, list->getViewSize().height)).y;
    EXPECT_FLOAT_EQ(top.y, viewTop);
    EXPECT_FLOAT_EQ(top.x, 293 + 220);
}

TEST_F(HomeSceneListsTest, SavedListsShowAsNumberedRowsAndNamesAreNotChecked)
{
    enterTitlesFor(3);
    saveAs("");
    // Saving a name twice adds a second list and does not replace the first. The row numbers are
    // then the only visible difference between the two.
    saveAs("Same");
    saveAs("Same");
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);

    openLoad();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. ", "2. Same", "3. Same"}));
}

TEST_F(HomeSceneListsTest, SavingStoresTheTitlesAsTheyStandAndChangesNoSettings)
{
    enterTitlesFor(3);
    // Index 1 is the second title. It is changed after the view was built, so the saved list must
    // come from the titles as edited and not from those the view started with.
    typeTitle(1, "Second");
    saveAs("Mine");

    // Saved lists live in the database, while the settings store holds the app's current titles
    // under keys such as "title0". That key must still be absent after a save.
    EXPECT_FALSE(store()->has("title0")) << "saving is not committing";
    // The vector returned by getAllRecords belongs to the caller, so it is held in a unique_ptr
    // here and in the other tests.
    std::unique_ptr<kite::RefVector<OptionList>> lists(Database().getAllRecords());
    ASSERT_EQ(lists->size(), 1u);
    EXPECT_EQ(lists->at(0)->getTitle(), "Mine");
    ASSERT_EQ(lists->at(0)->getOptionTitleList()->size(), 3u);
    EXPECT_EQ(lists->at(0)->getOptionTitleList()->at(1)->getTitle(), "Second");
    EXPECT_TRUE(harness.logged("Mine"));

    // After saving the back key behaves as on the enter-titles view.
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
}

TEST_F(HomeSceneListsTest, TheSavePopupsBackButtonAndCloseIconSaveNothing)
{
    enterTitlesFor(2);
    // The first pass leaves by the Back button and the second by the close icon. Both passes type
    // a name first, so a path that saved on closing would leave a record behind.
    for (int way = 0; way < 2; ++way) {
        tapThemed("btn-save.png");
        harness.type("unsaved");
        // The enter-titles view has a Back button with the same picture, and that one would go
        // home, so the button is looked up inside the popup.
        kite::ImageMenuItem* control = way == 0 ? popupButton("btn-back.png") : closeIcon();
        ASSERT_NE(control, nullptr);
        harness.tap(worldCentre(control));
        EXPECT_FALSE(scene()->isPopupOpen());
        EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    }
    std::unique_ptr<kite::RefVector<OptionList>> lists(Database().getAllRecords());
    EXPECT_TRUE(lists->empty());
}

TEST_F(HomeSceneListsTest, DeletingTheSecondOfThreeRenumbersTheRows)
{
    addLists({{"a", {"1", "2"}}, {"b", {"1", "2"}}, {"c", {"1", "2"}}});
    enterTitlesFor(3);
    openLoad();
    kite::ImageMenuItem* icon = deleteIconOf("2. b");
    ASSERT_NE(icon, nullptr);
    harness.tap(worldCentre(icon));

    EXPECT_TRUE(scene()->isPopupOpen());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::loadPopupView);
    // The number is a row's place and not part of the stored list, so "c" moves from 3 to 2.
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. a", "2. c"}));
    std::size_t backdrops = 0;
    // Each comparison adds 0 or 1. A delete rebuilds the popup, and a rebuild that left the
    // earlier backdrop in place would count 2 here.
    for (kite::Node* child : viewLayer()->getChildren()) backdrops += child->getTag() == 999;
    EXPECT_EQ(backdrops, 1u);

    // Closing it returns to the enter-titles view, not to the load popup.
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
}

TEST_F(HomeSceneListsTest, LoadingSevenTitlesOverFiveRebuildsTheRowsAndTheBackButtonCommitsThem)
{
    const std::vector<std::string> seven = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    addLists({{"week", seven}});
    // Starts with five titles so that loading seven has to change the count and add rows, not just
    // replace texts.
    enterTitlesFor(5);
    openLoad();
    harness.tap(worldCentre(row("1. week")));

    EXPECT_TRUE(harness.logged("loadOptionList"));
    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(scene()->getNumOfOptions(), 7);
    EXPECT_EQ(titles(), seven);
    ASSERT_NE(titleField(0), nullptr);
    EXPECT_EQ(titleField(0)->getText(), "Mon");
    EXPECT_FALSE(store()->has("title0")) << "loading is not committing";

    // The Back button is what writes the loaded titles to the settings. Keys count from 0, so the
    // seventh title is "title6".
    tapThemed("btn-back.png");
    EXPECT_EQ(store()->getInt("numOfOptions"), 7);
    EXPECT_EQ(store()->getString("title6"), "Sun");
    EXPECT_EQ(numberField()->getText(), "7");
}

TEST_F(HomeSceneListsTest, AfterLoadingTheBackKeyGoesHome)
{
    addLists({{"pair", {"x", "y"}}});
    enterTitlesFor(3);
    openLoad();
    harness.tap(worldCentre(row("1. pair")));
    // The popup has been closed by the load, so the key acts on the enter-titles view and must not
    // lead back to the list.
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
}

TEST_F(HomeSceneListsTest, DraggingTheListFromARowScrollsWithoutLoading)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (int i = 1; i <= 12; ++i) lists.push_back({"list " + std::to_string(i), {"a", "b"}});
    addLists(lists);
    enterTitlesFor(3);
    openLoad();
    kite::ScrollView* list = scene()->getLoadListView();
    // The list opens with its first row at the top, which is the lowest offset at rest. Scrolling
    // towards later rows raises it.
    const float before = list->getContentOffset().y;

    // The touch goes down on a row and moves 200 units up in 10 steps, so it must turn from a
    // possible tap into a scroll. The log line checked below is the one a load writes.
    const kite::Vec2 start = worldCentre(row("3. list 3"));
    harness.drag(start, start + kite::Vec2(0, 200), 10);
    harness.advance(1);
    EXPECT_GT(list->getContentOffset().y, before);
    EXPECT_TRUE(scene()->isPopupOpen());
    EXPECT_FALSE(harness.logged("loadOptionList"));
}

TEST_F(HomeSceneListsTest, AListOfFewerThanTwoTitlesLoadsButBuildsNoWheel)
{
    // Two rounds in one scene: a list with one title, then a list with none.
    for (const auto& titles : {std::vector<std::string>{"Solo"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(titles.size());
        Database db;
        db.initDB();
        std::unique_ptr<kite::RefVector<OptionList>> old(db.getAllRecords());
        // The second round finds the list of the first still stored. It is removed so that the new
        // one is again "1. short".
        for (OptionList* list : *old) db.removeOptionList(list->getId());
        addLists({{"short", titles}});

        // The refused start leaves the scene on the enter-titles view, so only the first round has
        // to go there from home.
        if (scene()->getCurrentView() != HomeScene::enterTitleView) enterTitlesFor(3);
        openLoad();
        harness.tap(worldCentre(row("1. short")));
        ASSERT_EQ(scene()->getNumOfOptions(), static_cast<int>(titles.size()));
        // The loop variable hides the fixture's titles() method, hence the explicit this.
        EXPECT_EQ(this->titles(), titles);

        // Cleared so that the message found below, with this round's count, can only come from the
        // tap on Start.
        harness.clearLog();
        tapThemed("btn-start.png");
        EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
        EXPECT_EQ(scene()->getWheel(), nullptr);
        EXPECT_TRUE(
            harness.logged("showDrawView: needs at least 2 options, has " + std::to_string(titles.size())));
        EXPECT_NE(themedButton("btn-start.png"), nullptr) << "the view stays";
    }
}

TEST_F(HomeSceneListsTest, OddNamesAreSavedAndListedInsideTheirRowBox)
{
    // In order: one very long word, characters outside the basic plane, a tab with control
    // characters, and quotes with Chinese text.
    const std::vector<std::string> names = {std::string(10000, 'W'), "\xF0\x9F\x8E\xB2\xF0\x9F\x8E\x89 party",
                                            "tab\there\x01\x7f", "\"quoted\" \xE4\xB8\xAD\xE6\x96\x87"};
    enterTitlesFor(2);
    for (const std::string& name : names) saveAs(name);

    // What was saved is the name as the field held it (typing drops control
    // characters); each row shows exactly that.
    std::unique_ptr<kite::RefVector<OptionList>> saved(Database().getAllRecords());
    ASSERT_EQ(saved->size(), names.size());
    EXPECT_EQ(saved->at(0)->getTitle(), names[0]);
    EXPECT_EQ(saved->at(1)->getTitle(), names[1]);
    // Index 2 is passed over because its control characters do not survive typing. Its row is
    // compared below with what was stored.
    EXPECT_EQ(saved->at(3)->getTitle(), names[3]);

    openLoad();
    const auto texts = rows();
    ASSERT_EQ(texts.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Records and rows are both in the order of saving, so index i is row i + 1.
        EXPECT_EQ(texts[i], std::to_string(i + 1) + ". " + saved->at(i)->getTitle());
        kite::LabelMenuItem* item = row(texts[i]);
        ASSERT_NE(item, nullptr);
        // The box has the same size for 10000 characters as for a few, so a long name cannot push
        // the rows below it or the delete icon out of place.
        EXPECT_EQ(item->getContentSize(), kite::Size(610, 80));
    }
}

// A name too long for its row shows on one line that ends with an ellipsis;
// one long word is cut inside the word rather than leaving only the number.
TEST_F(HomeSceneListsTest, LongNamesEndWithAnEllipsisInsideTheirRow)
{
    // The cases break differently: a word with no place to break, ordinary words, Chinese without
    // spaces, mixed scripts, and a name that fits and must stay whole.
    const std::vector<std::string> names = {std::string(300, 'W'),
                                            "many short words that go on and on past the end of the row",
                                            "今天晚上吃什么今天晚上吃什么今天晚上吃什么",
                                            "Pizza 披萨 피자 Pizza 披萨 피자 Pizza 披萨 피자", "short"};
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (const std::string& name : names) lists.push_back({name, {"a", "b"}});
    addLists(lists);
    enterTitlesFor(3);
    openLoad();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string text = std::to_string(i + 1) + ". " + names[i];
        SCOPED_TRACE(text);
        kite::LabelMenuItem* item = row(text);
        ASSERT_NE(item, nullptr);
        kite::Label* label = item->getLabel();
        // Stops the test here if it fails, as the checks below read only the first line.
        ASSERT_EQ(label->getLineCount(), 1);
        const std::string line = label->getLines().front();
        const bool cut = names[i] != "short";
        EXPECT_EQ(label->isTruncated(), cut);
        if (cut) {
            EXPECT_TRUE(line.ends_with("…"));
            // More than the number shows.
            EXPECT_GT(line.size(), std::to_string(i + 1).size() + 2 + std::string("…").size());
            // Without its ellipsis, the line must be the beginning of the full text; rfind with
            // position 0 tests just that. An empty rest would pass too, which is why the length is
            // checked first: in row 1 the line needs more than 1 + 2 + 3 = 6 bytes, the ellipsis
            // being 3 bytes in UTF-8.
            EXPECT_EQ(text.rfind(line.substr(0, line.size() - std::string("…").size()), 0), 0u);
        }
        // The row's box cuts the drawing at its height; every glyph lies
        // within its width.
        EXPECT_EQ(label->getContentSize(), kite::Size(610, 80));
        for (const kite::Label::Glyph& g : label->getGlyphs()) {
            EXPECT_GE(g.box.getMinX(), 0);
            // The hundredth allows for rounding in the sums of glyph positions.
            EXPECT_LE(g.box.getMaxX(), 610.01f);
        }
    }
}

TEST_F(HomeSceneListsTest, AnEmptyListSaysSo)
{
    enterTitlesFor(3);
    openLoad();
    EXPECT_TRUE(rows().empty());
    kite::Label* empty = label("No saved lists yet");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(shown(empty));

    addLists({{"a", {"1", "2"}}});
    // The popup was opened before the list was added, so it is closed and opened again to read the
    // database anew.
    harness.key(kite::KeyCode::Back);
    openLoad();
    EXPECT_EQ(label("No saved lists yet"), nullptr);
}

// Deleting a row far down the list leaves the rows around it where they
// were, rather than jumping back to the top.
TEST_F(HomeSceneListsTest, AfterADeleteTheListKeepsItsScrollPosition)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (int i = 1; i <= 20; ++i) lists.push_back({"list " + std::to_string(i), {"a", "b"}});
    addLists(lists);
    enterTitlesFor(3);
    openLoad();
    kite::ScrollView* list = scene()->getLoadListView();
    // The lowest offset shows the first row at the top. Adding 130 * 8 = 1040 moves the content up
    // by that much, without animation, so that rows 11 and 12 can be reached.
    const float top = list->minContainerOffset().y;
    list->setContentOffset(kite::Vec2(0, top + 130 * 8), false);
    harness.frame();

    kite::ImageMenuItem* icon = deleteIconOf("12. list 12");
    ASSERT_NE(icon, nullptr);
    // Row 11 is just above the deleted one, so it keeps both its number and, if the scroll
    // position is kept, its place on screen.
    const float rowY = worldCentre(row("11. list 11")).y;
    harness.tap(worldCentre(icon));
    // Deleting rebuilds the list, so the pointer from before the tap must not be used any more.
    list = scene()->getLoadListView();
    ASSERT_EQ(rows().size(), 19u);
    EXPECT_NEAR(worldCentre(row("11. list 11")).y, rowY, 0.5f);
    // Compares the distance from the top and not the raw offset: with one row fewer the container
    // is shorter, and its lowest offset is a different number.
    EXPECT_NEAR(list->getContentOffset().y - list->minContainerOffset().y, 130 * 8, 0.5f);

    // At the very end the list stays at its end.
    list->setContentOffset(kite::Vec2(0, 0), false);
    harness.frame();
    // "list 20" is row 19 by now, because list 12 is gone.
    harness.tap(worldCentre(deleteIconOf("19. list 20")));
    list = scene()->getLoadListView();
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0);
}

// A file that is not a database is kept aside as it was, and the app works
// on with a fresh one: saving and loading work again.
TEST_F(HomeSceneListsTest, ADatabaseThatCannotBeReadIsKeptAsideAndTheAppWorksOn)
{
    const std::string file = kite::FileUtils::getInstance()->getWritablePath() + "option.db";
    // The app has to be down while its file is replaced, so that the next start is what meets the
    // unreadable content.
    harness.shutdown();
    {
        // The inner block closes the stream, and so writes the text out, before the app starts
        // again.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "this is not a database, and it is kept as it is";
    }
    ASSERT_TRUE(start());
    std::string kept;
    for (const auto& entry : std::filesystem::directory_iterator(harness.writablePath())) {
        // Only the beginning of the name is relied on. If there is no such file, the text stays
        // empty and the comparison below fails.
        if (entry.path().filename().string().rfind("option.db.broken-", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    EXPECT_EQ(kept, "this is not a database, and it is kept as it is");

    enterTitlesFor(3);
    openLoad();
    EXPECT_TRUE(rows().empty());
    harness.key(kite::KeyCode::Back);
    saveAs("after");
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    openLoad();
    EXPECT_EQ(rows(), std::vector<std::string>{"1. after"});
}


// The lists in the file, as (id, name, titles), straight from the database.
std::vector<std::tuple<int, std::string, std::vector<std::string>>> listsInFile()
{
    // Copies everything into plain values, which outlive the records and can be compared with a
    // later reading. The id is included, so a list that was put back under a new id would not
    // compare equal.
    std::vector<std::tuple<int, std::string, std::vector<std::string>>> out;
    std::unique_ptr<kite::RefVector<OptionList>> lists(Database().getAllRecords());
    for (OptionList* list : *lists) {
        std::vector<std::string> titles;
        for (OptionTitle* t : *list->getOptionTitleList()) titles.push_back(t->getTitle());
        out.emplace_back(list->getId(), list->getTitle(), titles);
    }
    return out;
}

// A double-click on a delete icon deletes one list: the rows are rebuilt
// after the first click, and the second lands on the row that moved up.
TEST_F(HomeSceneListsTest, ADoubleClickOnADeleteIconDeletesOneList)
{
    addLists({{"a", {"1", "2"}}, {"b", {"3", "4"}}, {"c", {"5", "6"}}});
    enterTitlesFor(3);
    openLoad();
    // The point is kept for both taps. After the first, it is the icon of "1. b"; if the second
    // tap counted, only "1. c" would be left.
    const kite::Vec2 icon = worldCentre(deleteIconOf("1. a"));
    harness.tap(icon);
    harness.tap(icon);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. b", "2. c"}));
    EXPECT_EQ(listsInFile().size(), 2u);

    // A click a moment later is a click of its own.
    harness.advance(1);
    // The icon is looked up again because the rows were rebuilt.
    harness.tap(worldCentre(deleteIconOf("1. b")));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. c"}));
}

// A press that began on a row before the rows were rebuilt (here by an
// undo that puts a list back above it) does nothing when it ends on the
// new rows.
TEST_F(HomeSceneListsTest, APressFromBeforeARebuildDoesNothing)
{
    addLists({{"a", {"1", "2"}}, {"b", {"3", "4"}}});
    // Read before the delete, so that the record of "a" is still at hand for the undo.
    std::unique_ptr<kite::RefVector<OptionList>> saved(Database().getAllRecords());
    enterTitlesFor(3);
    openLoad();
    harness.tap(worldCentre(deleteIconOf("1. a")));
    // Keeps the next press clear of the protection against double-clicks, which could otherwise be
    // the reason why nothing is deleted.
    harness.advance(1);
    const kite::Vec2 icon = worldCentre(deleteIconOf("1. b"));
    harness.touchDown(icon);
    harness.frame();
    // Called directly while the touch is still down. It puts "a" back as row 1, so the release at
    // the same point comes over the icon of "a", although the press began on that of "b". Neither
    // list may go.
    scene()->undoRemoveOptionList(saved->at(0));
    ASSERT_EQ(rows(), (std::vector<std::string>{"1. a", "2. b"}));
    harness.touchUp(icon);
    harness.frame();
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. a", "2. b"}));
    EXPECT_EQ(listsInFile().size(), 2u);
}

// A delete can be undone for 5 seconds: the list comes back with its id,
// its titles and its place in the popup.
TEST_F(HomeSceneListsTest, ADeleteCanBeUndoneAndTheListComesBackInItsPlace)
{
    addLists({{"a", {"1", "2"}}, {"Lunch \"today\"", {"Pizza", "Sushi", "Tacos"}}, {"c", {"5", "6"}}});
    // The snapshot with ids, names and titles that the undo must bring back exactly.
    const auto before = listsInFile();
    enterTitlesFor(3);
    openLoad();
    harness.tap(worldCentre(deleteIconOf("2. Lunch \"today\"")));
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. a", "2. c"}));
    EXPECT_EQ(listsInFile().size(), 2u) << "the delete is in the file at once";

    Notice* notice = Notice::current();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), "Deleted \"Lunch \"today\"\"");
    EXPECT_EQ(notice->getActionText(), "Undo");
    EXPECT_TRUE(shown(notice));
    ASSERT_NE(notice->getActionItem(), nullptr);
    // Still within the 5 seconds, so the action has to be showing and has to work.
    harness.advance(4.5);
    ASSERT_TRUE(shown(notice->getActionItem()));
    harness.tap(worldCentre(notice->getActionItem()));
    EXPECT_EQ(listsInFile(), before);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. a", "2. Lunch \"today\"", "3. c"}));
    // Using the undo also takes the notice away, so the pointer above is not used after the tap.
    EXPECT_EQ(Notice::current(), nullptr);

    // After 5 seconds, or at the next action, the delete stands.
    harness.advance(1);
    harness.tap(worldCentre(deleteIconOf("3. c")));
    ASSERT_NE(Notice::current(), nullptr);
    // Just past the 5 seconds, with no other action, so time alone must end the notice.
    harness.advance(5.1);
    EXPECT_EQ(Notice::current(), nullptr);
    harness.tap(worldCentre(deleteIconOf("1. a")));
    ASSERT_NE(Notice::current(), nullptr);
    harness.key(kite::KeyCode::Back);  // closes the popup
    EXPECT_EQ(Notice::current(), nullptr);
    // With the notice gone the shortcut has nothing to undo. Of the three lists "c" and "a" stay
    // deleted, which leaves one.
    harness.key(kite::KeyCode::Z, kite::KeyModifiers::Ctrl);
    EXPECT_EQ(listsInFile().size(), 1u);

    // Ctrl+Z is the keyboard's Undo while the notice shows.
    openLoad();
    harness.tap(worldCentre(deleteIconOf("1. Lunch \"today\"")));
    EXPECT_TRUE(listsInFile().empty());
    harness.key(kite::KeyCode::Z, kite::KeyModifiers::Ctrl);
    // Element 1 of the first snapshot is this list. It comes back with its former id even though
    // the database held no lists in between.
    EXPECT_EQ(listsInFile(), std::vector<decltype(before)::value_type>{before[1]});
    EXPECT_EQ(rows(), (std::vector<std::string>{"1. Lunch \"today\""}));
}

}  // namespace
}  // namespace scenetest
