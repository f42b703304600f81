// Nothing a user does loses work: titles left by the back key come back
// with an undo, titles being edited survive the app's end, counts from the
// store or a list stay within what a wheel can have, a repaired database
// says so, and the notice that tells all this.
#include <filesystem>
#include <fstream>

#include "Database.h"
#include "Notice.h"
#include "SceneFixture.h"
#include "store/FileUtils.h"

namespace scenetest {
namespace {

class HomeSceneUndoTest : public SceneFixture {
protected:
    Notice* notice() const { return Notice::current(); }

    // The notice's message and its action's word, as "text - Action".
    std::string noticeText() const
    {
        if (!notice()) return {};
        const std::string action = notice()->getActionText();
        return action.empty() ? notice()->getText() : notice()->getText() + " - " + action;
    }

    void tapNoticeAction()
    {
        ASSERT_NE(notice(), nullptr);
        ASSERT_NE(notice()->getActionItem(), nullptr);
        harness.tap(worldCentre(notice()->getActionItem()));
    }

    // Types titles into the rows of a fresh enter-titles view for n options,
    // the last one still being typed (no Enter) when `leaveEditing`.
    void typeTitles(const std::vector<std::string>& texts, bool leaveEditing)
    {
        enterTitlesFor(static_cast<int>(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (leaveEditing && i + 1 == texts.size()) {
                kite::TextField* field = titleField(i);
                ASSERT_NE(field, nullptr);
                harness.tap(worldCentre(field));
                clearField(field);
                harness.type(texts[i]);
                ASSERT_TRUE(field->isEditing());
            } else {
                typeTitle(i, texts[i]);
            }
        }
    }

    // Stored values as an earlier version or a hand-edited file left them.
    void restartWithStored(int count, const std::vector<std::string>& titles)
    {
        store()->setBool("rememberMyOptions", true);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            store()->setString("title" + std::to_string(i), titles[i]);
        }
        store()->setInt("numOfOptions", count);
        store()->flush();
        ASSERT_TRUE(restart());
    }
};

TEST_F(HomeSceneUndoTest, TitlesLeftByTheBackKeyComeBackWithUndo)
{
    typeTitles({"Pizza", "Sushi", "Tacos", "Curry"}, false);
    harness.key(kite::KeyCode::Back);
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    // As before, the key does not commit them.
    EXPECT_FALSE(store()->has("title0"));
    EXPECT_EQ(noticeText(), "Titles discarded - Undo");

    harness.advance(4.5);
    tapNoticeAction();
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Pizza", "Sushi", "Tacos", "Curry"}));
    EXPECT_EQ(scene()->getNumOfOptions(), 4);
    EXPECT_EQ(scene()->getTitleTable()->getTableView()->cellAtIndex(0) != nullptr, true);
    EXPECT_EQ(notice(), nullptr);

    // After 5 seconds the titles are gone for good.
    harness.key(kite::KeyCode::Back);
    ASSERT_NE(notice(), nullptr);
    harness.advance(5.1);
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);

    // The next action closes it too: here an arrow of the home view.
    enterTitlesFor(3);
    harness.key(kite::KeyCode::Back);
    ASSERT_NE(notice(), nullptr);
    tapThemed("arrow-right.png");
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(numberField()->getText(), "4");
}

// Closing the window, quitting or being put in the background (after which
// the system may end the app) while titles are edited keeps them, the one
// still being typed included; the next start opens on them.
TEST_F(HomeSceneUndoTest, TitlesBeingEditedSurviveTheAppsEnd)
{
    struct Case {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Case> cases = {
        {"window closed", [this] { harness.quit(); }},
        {"Ctrl+Q",
         [this] {
             harness.key(kite::KeyCode::Q, kite::KeyModifiers::Ctrl);
             ASSERT_TRUE(harness.directorEnded());
             harness.shutdown();
         }},
        {"background, then killed",
         [this] {
             harness.enterBackground();
             harness.shutdown();  // no clean-up runs after a kill
         }},
        {"quit from the save popup",
         [this] {
             tapThemed("btn-save.png");
             ASSERT_TRUE(scene()->isPopupOpen());
             harness.quit();
         }},
    };
    store()->setBool("rememberMyOptions", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeTitles({"Red", "Green", "Blue \xF0\x9F\x94\xB5"}, true);
        c.end();
        harness.clearLog();
        ASSERT_TRUE(start());
        EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
        EXPECT_EQ(titles(), (std::vector<std::string>{"Red", "Green", "Blue \xF0\x9F\x94\xB5"}));
        // The remembered-options keys keep their meaning: nothing was
        // committed, and the setting is off.
        EXPECT_FALSE(store()->has("title0"));
        EXPECT_FALSE(store()->getBool("rememberMyOptions"));
        // Leaving the view as usual ends the draft: the next start is home.
        harness.key(kite::KeyCode::Back);
        harness.quit();
        ASSERT_TRUE(start());
        EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    }

    // Away from the enter-titles view nothing is kept.
    harness.quit();
    ASSERT_TRUE(start());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
}

// A count from the store is brought into 2-999 before anything uses it.
TEST_F(HomeSceneUndoTest, StoredCountsOutsideTheRangeAreBroughtIntoIt)
{
    restartWithStored(1500, {"a", "b", "c"});
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(scene()->getNumOfOptions(), 999);
    EXPECT_EQ(titles().size(), 999u);
    EXPECT_EQ(titles()[1], "b");
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(numberField()->getText(), "999");

    restartWithStored(0, {"a", "b"});
    EXPECT_EQ(scene()->getNumOfOptions(), 2);
    EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b"}));
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(numberField()->getText(), "2");

    restartWithStored(-7, {"a", "b"});
    EXPECT_EQ(titles(), (std::vector<std::string>{"a", "b"}));
}

// A saved list of one title loads as it is; Start says what is missing, and
// home shows a count a wheel can have.
TEST_F(HomeSceneUndoTest, StartWithFewerThanTwoOptionsSaysWhy)
{
    {
        Database db;
        db.initDB();
        db.addOptionList("solo", {"Only"});
    }
    enterTitlesFor(3);
    tapThemed("btn-load.png");
    harness.tap(worldCentre(label("1. solo")));
    ASSERT_EQ(titles(), std::vector<std::string>{"Only"});
    tapThemed("btn-start.png");
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(noticeText(), "A wheel needs at least 2 options");
    EXPECT_EQ(notice()->getActionItem(), nullptr);
    harness.frame();
    tapThemed("btn-back.png");
    EXPECT_EQ(numberField()->getText(), "2");
    EXPECT_EQ(notice(), nullptr);
}

// A damaged database is repaired at start, and the user is told once.
TEST_F(HomeSceneUndoTest, ARepairedDatabaseIsAnnouncedAtStart)
{
    harness.shutdown();
    const std::string file = kite::FileUtils::getInstance()->getWritablePath() + "option.db";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a database at all";
    ASSERT_TRUE(start());
    const std::string text = noticeText();
    EXPECT_EQ(text.rfind("0 lists recovered from a damaged file; the original is kept as option.db.broken-", 0),
              0u)
        << text;
    harness.advance(5.1);
    EXPECT_EQ(notice(), nullptr);
    ASSERT_TRUE(restart());
    EXPECT_EQ(notice(), nullptr);
}

}  // namespace
}  // namespace scenetest
