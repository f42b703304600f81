// The enter-titles view: rows from the committed options, committing the
// titles, the remember item and restoring at start.
#include "SceneFixture.h"

namespace scenetest {
namespace {

class HomeSceneTitlesTest : public SceneFixture {
protected:
    // Commits titles A, B, C, ... for n options through the view's back button.
    void commitLetters(int n)
    {
        // With n up to 26 the titles stay letters: 3 gives A, B and C. The view's button is used
        // to leave because the back key would drop them.
        enterTitlesFor(n);
        for (int i = 0; i < n; ++i)
            typeTitle(static_cast<std::size_t>(i), std::string(1, static_cast<char>('A' + i)));
        tapThemed("btn-back.png");
        ASSERT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    }

    kite::Label* rememberText() const { return scene()->getRememberLabel(); }
};

TEST_F(HomeSceneTitlesTest, AFirstUseNumbersTheRows)
{
    enterTitlesFor(4);
    EXPECT_EQ(titles(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(rememberText()->getString(), "Remember My Options : Yes");
    EXPECT_TRUE(shown(rememberText()));
}

struct CountCase {
    int count;
    std::vector<std::string> rows;
};

class HomeSceneRowCountTest : public HomeSceneTitlesTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(HomeSceneRowCountTest, ALargerCountNumbersTheNewRowsAndASmallerOneKeepsTheFirst)
{
    commitLetters(5);
    // Five titles, A to E, are stored by now. A count of 7 gives the two new rows their own
    // numbers, 6 and 7; a count of 3 shows A to C.
    enterTitlesFor(GetParam().count);
    EXPECT_EQ(titles(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Counts, HomeSceneRowCountTest,
                         ::testing::Values(CountCase{7, {"A", "B", "C", "D", "E", "6", "7"}},
                                           CountCase{3, {"A", "B", "C"}}),
                         [](const ::testing::TestParamInfo<CountCase>& tested) {
                             return "count" + std::to_string(tested.param.count);
                         });

TEST_F(HomeSceneTitlesTest, CommittingWritesTheKeysAndLeavesHigherOnesUnread)
{
    commitLetters(5);
    EXPECT_EQ(store()->getInt("numOfOptions"), 5);
    EXPECT_EQ(store()->getString("title4"), "E");

    enterTitlesFor(3);
    typeTitle(0, "X");
    tapThemed("btn-back.png");
    EXPECT_EQ(store()->getInt("numOfOptions"), 3);
    EXPECT_EQ(store()->getString("title0"), "X");
    // The second commit covers title0 to title2 and sets the count to 3. title3 and title4 keep
    // "D" and "E", but the stored count limits what is read back.
    EXPECT_EQ(store()->getString("title3"), "D") << "left in the store";

    // rememberMyOptions has been on since the first start, so this start goes straight to the
    // titles view.
    ASSERT_TRUE(restart());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(titles(), (std::vector<std::string>{"X", "B", "C"}));
    harness.key(kite::KeyCode::Back);
    // The number field takes the restored count, not the initial 5.
    EXPECT_EQ(numberField()->getText(), "3");
}

TEST_F(HomeSceneTitlesTest, StartCommitsEditedTitlesEvenWhenTheyAreNotRemembered)
{
    enterTitlesFor(3);
    tapLabel("Remember My Options : Yes");
    EXPECT_FALSE(store()->getBool("rememberMyOptions"));
    typeTitle(2, "Third");
    startDraw();

    // Starting a draw commits the titles whatever the remember switch says. The switch decides
    // whether the next start restores them.
    EXPECT_EQ(store()->getString("title2"), "Third");
    EXPECT_EQ(store()->getInt("numOfOptions"), 3);
    ASSERT_EQ(scene()->getOptionItems()->size(), 3u);
    EXPECT_EQ(scene()->getOptionItems()->at(2)->getTitle()->getString(), "Third");

    ASSERT_TRUE(restart());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    // The stored count is 3, yet the field shows the initial 5: with the switch off the count is
    // not restored either.
    EXPECT_EQ(numberField()->getText(), "5");
    EXPECT_FALSE(harness.logged("rememberMyOptions"));
}

TEST_F(HomeSceneTitlesTest, TappingTheRememberItemTwiceFlipsItAndBack)
{
    enterTitlesFor(3);
    // Counted first, so that clicks played on the way to this view do not matter.
    const std::size_t clicks = effectsPlayed("sounds/button_click.mp3");
    tapLabel("Remember My Options : Yes");
    EXPECT_EQ(rememberText()->getString(), "Remember My Options : No");
    EXPECT_FALSE(store()->getBool("rememberMyOptions"));
    tapLabel("Remember My Options : No");
    EXPECT_EQ(rememberText()->getString(), "Remember My Options : Yes");
    EXPECT_TRUE(store()->getBool("rememberMyOptions"));
    EXPECT_EQ(effectsPlayed("sounds/button_click.mp3"), clicks) << "a text item plays no click";
}

// The stored count is 2 in all four cases, so the outcome rests on the switch and title1: an empty
// title0 with "B" is restored, while "A" with an empty title1 is not.
TEST_F(HomeSceneTitlesTest, RememberedTitlesNeedTheSecondTitle)
{
    struct Case {
        bool remember;
        std::string title0, title1;
        int view;
    };
    for (const Case& c :
         {Case{true, "A", "B", HomeScene::enterTitleView}, Case{true, "A", "", HomeScene::homeView},
          Case{true, "", "B", HomeScene::enterTitleView}, Case{false, "A", "B", HomeScene::homeView}}) {
        // The cases share the same assertion lines, so the trace tells which one a failure belongs
        // to.
        SCOPED_TRACE("remember " + std::to_string(c.remember) + " '" + c.title0 + "' '" + c.title1 + "'");
        store()->setBool("rememberMyOptions", c.remember);
        store()->setInt("numOfOptions", 2);
        store()->setString("title0", c.title0);
        store()->setString("title1", c.title1);
        ASSERT_TRUE(restart());
        EXPECT_EQ(scene()->getCurrentView(), c.view);
        if (c.view == HomeScene::enterTitleView) {
            EXPECT_EQ(titles(), (std::vector<std::string>{c.title0, c.title1}));
        } else {
            EXPECT_EQ(numberField()->getText(), "5");
        }
    }
}

TEST_F(HomeSceneTitlesTest, TheBackButtonSavesWhileTheBackKeyDoesNot)
{
    enterTitlesFor(2);
    typeTitle(0, "Kept");
    harness.key(kite::KeyCode::Back);
    EXPECT_FALSE(store()->has("title0"));

    tapThemed("btn-ok.png");
    // The key dropped the first edit, so the title is typed again before the button saves it.
    typeTitle(0, "Kept");
    tapThemed("btn-back.png");
    EXPECT_EQ(store()->getString("title0"), "Kept");
}

}  // namespace
}  // namespace scenetest
