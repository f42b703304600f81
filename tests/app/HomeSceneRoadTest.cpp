// The whole road of one spin, and the draw and result views around it.
#include <algorithm>

#include "SceneFixture.h"
#include "support/CaseName.h"

namespace scenetest {
namespace {

// Plays complete draws from the titles view through the wheel to the result and back, moving time
// forward by hand so that every animation can be checked at a chosen moment. The usual order is
// enterTitlesFor, startDraw, spinToResult and then replay or Back, and each step relies on the
// view the previous one left. The drawn title is read from the log and compared with the result
// text and the wheel's label colours. Later suites leave in mid-spin, cover the first-use hint and
// try very long titles.
class HomeSceneRoadTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Seeding after the base set-up discards whatever random numbers that used, so each test
        // starts from the same sequence.
        Config::seedRandom(20240611);
    }

    // Colours of every wheel label of every option, by option title.
    std::vector<std::pair<std::string, kite::Color3B>> labelColours() const
    {
        // A list of pairs rather than a map, because an option has several labels and two options
        // may share a title; each label keeps its own entry.
        std::vector<std::pair<std::string, kite::Color3B>> colours;
        for (WheelItem* item : *scene()->getOptionItems()) {
            for (kite::Label* label : item->getLabelList()) {
                colours.emplace_back(item->getTitle()->getString(), label->getColor());
            }
        }
        return colours;
    }

    void toTheTitles();

    // The result text of the result panel.
    kite::Label* resultLabel() const
    {
        // The result panel carries tag 5 and is gone after a replay, so null is a normal answer
        // here.
        kite::Node* panel = viewLayer()->getChildByTag(5);
        if (!panel) return nullptr;
        // Returns the first label among the direct children, so a label added to the panel ahead
        // of the result text would be picked up instead.
        for (kite::Node* child : panel->getChildren()) {
            if (auto* text = dynamic_cast<kite::Label*>(child)) return text;
        }
        return nullptr;
    }
};

TEST_F(HomeSceneRoadTest, HomeTitlesStartSpinResultReplayHomeAndTheTitlesComeBack)
{
    store()->setBool("noRepeatResult", true);
    enterTitlesFor(12);
    EXPECT_EQ(titles().size(), 12u);
    EXPECT_EQ(titles().front(), "1");

    typeTitle(0, "Apple");
    // A hex escape runs on for as long as hex digits follow; the space after the last one ends it.
    typeTitle(1, "\xE6\xA2\xA8 Pear");  // Chinese and English mixed
    typeTitle(11, "Plum");              // below the first screen of rows
    std::vector<std::string> expected = {"Apple", "\xE6\xA2\xA8 Pear"};
    // Rows 2 to 10 keep their default titles "3" to "11". With two typed titles before them and
    // one after, that makes 12.
    for (int i = 3; i <= 11; ++i) expected.push_back(std::to_string(i));
    expected.push_back("Plum");
    EXPECT_EQ(titles(), expected);

    tapThemed("btn-start.png");
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::drawView);
    Wheel* wheel = scene()->getWheel();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(store()->getInt("numOfOptions"), 12);
    // The stored keys count from zero, so title11 is the twelfth option.
    EXPECT_EQ(store()->getString("title11"), "Plum");
    EXPECT_NE(label("Drawn: 0"), nullptr);
    EXPECT_NE(label("Repeat: No"), nullptr);

    // The wheel slides up over half a second; then the buttons fade in.
    const float upY = scene()->getChildByTag(1)->getPositionY() - 800;
    harness.advance(0.25);
    // Halfway through the slide the wheel must be strictly between its start and its resting
    // height, and the buttons must not exist yet.
    EXPECT_GT(wheel->getPositionY(), -500);
    EXPECT_LT(wheel->getPositionY(), upY);
    EXPECT_EQ(viewLayer()->getChildByTag(2), nullptr);
    // Brings the total to 0.6 seconds, just past the half-second slide.
    harness.advance(0.35);
    EXPECT_EQ(wheel->getPosition(), kite::Vec2(768, upY));
    ASSERT_NE(viewLayer()->getChildByTag(2), nullptr);
    ASSERT_NE(viewLayer()->getChildByTag(3), nullptr);
    EXPECT_EQ(viewLayer()->getChildByTag(2)->getLocalZOrder(), 1);
    harness.advance(0.3);
    EXPECT_EQ(viewLayer()->getChildByTag(3)->getOpacity(), 255);

    // Drops earlier entries so that the counts below belong to this spin alone.
    harness.clearLog();
    spin();
    // The spin must still be running at 8.4 seconds and be over at 8.6, which brackets its end
    // within 0.2 seconds.
    harness.advance(8.4);
    EXPECT_EQ(countLogged("result:"), 0u);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::drawView);
    harness.advance(0.2);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::resultView);
    EXPECT_NE(label("Drawn: 1"), nullptr);
    EXPECT_EQ(viewLayer()->getChildByTag(2), nullptr) << "bottom buttons leave";
    // Lets the wheel leave and the result panel appear; the checks below expect both to have
    // finished.
    harness.advance(0.8 + 0.6);

    const std::string drawn = lastLogged("Title OK:");
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(lastLogged("result:"), drawn);
    // Tests for membership instead of one fixed title, so a change in how random numbers are used
    // does not break it.
    EXPECT_NE(std::find(expected.begin(), expected.end(), drawn), expected.end());
    kite::Label* result = resultLabel();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getString(), drawn);
    EXPECT_EQ(result->getColor(), Config::color3());
    EXPECT_EQ(wheel->getPosition(), kite::Vec2(768, -600));

    tapThemed("btn-replay.png");
    EXPECT_EQ(viewLayer()->getChildByTag(5), nullptr);
    // With repeats off, the drawn option is marked red on the wheel and the rest stay white.
    for (const auto& [title, colour] : labelColours()) {
        EXPECT_EQ(colour, title == drawn ? kite::Color3B::red() : kite::Color3B::white()) << title;
    }
    harness.advance(0.6);
    EXPECT_EQ(wheel->getPosition(), kite::Vec2(768, upY));

    // Tag 3 is the menu of the home button and tag 1 the item inside it.
    harness.tap(worldCentre(viewLayer()->getChildByTag(3)->getChildByTag(1)));
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::homeView);
    EXPECT_EQ(numberField()->getText(), "12");

    // The restart must rebuild the titles from the store and skip the home view.
    ASSERT_TRUE(restart());
    EXPECT_TRUE(harness.logged("rememberMyOptions"));
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(titles(), expected);
}

TEST_F(HomeSceneRoadTest, DrawnCountsEveryResultAndStartsAgainWhenTheViewReopens)
{
    store()->setBool("noRepeatResult", false);
    enterTitlesFor(3);
    startDraw();
    EXPECT_NE(label("Repeat: Yes"), nullptr);
    for (int round = 1; round <= 3; ++round) {
        spinToResult();
        EXPECT_NE(label("Drawn: " + std::to_string(round)), nullptr) << "round " << round;
        // With repeats allowed no option is used up, so nothing turns red.
        for (const auto& [title, colour] : labelColours()) EXPECT_EQ(colour, kite::Color3B::white()) << title;
        tapThemed("btn-replay.png");
        // The wheel needs half a second to slide back before it can be spun again.
        harness.advance(0.6);
    }

    harness.key(kite::KeyCode::Back);
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    startDraw();
    EXPECT_NE(label("Drawn: 0"), nullptr);
    EXPECT_EQ(scene()->getDrawnCount(), 0);
}

TEST_F(HomeSceneRoadTest, UnderNoRepeatEveryLabelIsWhiteAgainOnceTheLastOptionWasDrawn)
{
    store()->setBool("noRepeatResult", true);
    enterTitlesFor(2);
    startDraw();

    spinToResult();
    const std::string first = lastLogged("result:");
    tapThemed("btn-replay.png");
    for (const auto& [title, colour] : labelColours()) {
        EXPECT_EQ(colour, title == first ? kite::Color3B::red() : kite::Color3B::white()) << title;
    }
    harness.advance(0.6);

    spinToResult();
    // Two options and no repeats leave one possible second result.
    EXPECT_NE(lastLogged("result:"), first) << "a drawn option is not drawn again";
    tapThemed("btn-replay.png");
    // Once both options are used up the marks are cleared, so a new round can begin.
    for (const auto& [title, colour] : labelColours()) EXPECT_EQ(colour, kite::Color3B::white()) << title;
}

struct LeaveCase {
    const char* how;  // "back button", "home button", "back key"
    int view;
};

class HomeSceneLeaveDuringSpinTest : public HomeSceneRoadTest,
                                     public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(HomeSceneLeaveDuringSpinTest, LeavingDuringASpinShowsNoResultAndDoesNotCount)
{
    const LeaveCase c = GetParam();
    enterTitlesFor(4);
    startDraw();
    harness.clearLog();
    spin();
    // Three seconds is well inside a spin that lasts over eight.
    harness.advance(3);

    // Copied into a string so that the comparisons below look at the text and not at pointers.
    const std::string how = c.how;
    if (how == "back key") {
        harness.key(kite::KeyCode::Back);
    } else {
        // Tag 2 is the back button's menu, tag 3 the home button's.
        kite::Node* button = viewLayer()->getChildByTag(how == "back button" ? 2 : 3);
        ASSERT_NE(button, nullptr);
        harness.tap(worldCentre(button->getChildByTag(1)));
    }
    EXPECT_EQ(scene()->getCurrentView(), c.view);
    // Past the moment the spin would have ended and shown its result.
    harness.advance(6);
    EXPECT_EQ(countLogged("result:"), 0u);
    EXPECT_EQ(harness.audio().callsOf("playEffect", "sounds/win.mp3").size(), 0u);
    EXPECT_EQ(scene()->getCurrentView(), c.view);
    EXPECT_EQ(scene()->getDrawnCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, HomeSceneLeaveDuringSpinTest,
                         ::testing::Values(LeaveCase{"back button", HomeScene::enterTitleView},
                                           LeaveCase{"home button", HomeScene::homeView},
                                           LeaveCase{"back key", HomeScene::enterTitleView}),
                         [](const ::testing::TestParamInfo<LeaveCase>& tested) {
                             return testsupport::caseName(tested.param.how);
                         });

TEST_F(HomeSceneRoadTest, TheBackKeyOnTheResultViewReturnsToTheTitles)
{
    enterTitlesFor(3);
    startDraw();
    spinToResult();
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::resultView);
    // Back skips the draw view and goes straight to the titles, which must be intact.
    harness.key(kite::KeyCode::Back);
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(titles(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(HomeSceneRoadTest, ALongResultWrapsAndTheButtonsMoveDownWithIt)
{
    const std::string longTitle = "A rather long option title that needs more than one line";
    enterTitlesFor(2);
    typeTitle(0, longTitle);
    // Both options get the long title, so the outcome of the draw does not matter.
    typeTitle(1, longTitle);
    startDraw();
    spinToResult();

    kite::Label* result = resultLabel();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getString(), longTitle);
    EXPECT_GT(result->getLineCount(), 1);
    EXPECT_LE(result->getContentSize().width, 800);
    // The buttons follow the height of the text one for one: a text 100 taller puts them 100
    // lower.
    const float b = result->getPositionY() - 150 - result->getContentSize().height;
    for (const char* image : {"btn-replay.png", "btn-home.png"}) {
        kite::ImageMenuItem* button = themedButton(image);
        ASSERT_NE(button, nullptr) << image;
        EXPECT_FLOAT_EQ(worldCentre(button).y, b) << image;
    }
}

// The titles view, from the home view or from a start that remembered them.
void HomeSceneRoadTest::toTheTitles()
{
    // After a restart the scene may already stand on the titles view, and entering it again would
    // be a wrong start.
    if (scene()->getCurrentView() != HomeScene::enterTitleView) enterTitlesFor(3);
}

// Until the first spin ever the draw view shows how the wheel is used; the
// first drag (or a spin by key) takes the hint away for good.
TEST_F(HomeSceneRoadTest, TheFirstUseHintShowsUntilTheFirstSpinEver)
{
    const std::string hint = "Drag the wheel to spin";
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "spun by key" : "dragged");
        // Resets the flag the previous pass has set; otherwise the hint would not show on the
        // second pass.
        store()->setBool("firstSpinDone", false);
        toTheTitles();
        startDraw();
        // Long enough for the wheel to slide up and the hint to fade in, as its displayed opacity
        // is checked below.
        harness.advance(1.0);
        ASSERT_NE(label(hint), nullptr);
        EXPECT_TRUE(shown(label(hint)));
        EXPECT_GT(label(hint)->getDisplayedOpacity(), 200);
        if (byKey) {
            harness.key(kite::KeyCode::Space);
        } else {
            spin();
        }
        EXPECT_EQ(label(hint), nullptr);
        EXPECT_TRUE(store()->getBool("firstSpinDone"));

        // Not on the next wheel, nor after a restart.
        harness.key(kite::KeyCode::Back);
        startDraw();
        EXPECT_EQ(label(hint), nullptr);
        ASSERT_TRUE(restart());
        toTheTitles();
        startDraw();
        EXPECT_EQ(label(hint), nullptr);
        // Ends the pass on the titles view, where the next one can begin.
        harness.key(kite::KeyCode::Back);
    }
}

struct LongResultCase {
    // Becomes the test name, so letters and digits only.
    std::string name;
    std::string title;
};

class HomeSceneLongResultTest : public HomeSceneRoadTest, public ::testing::WithParamInterface<LongResultCase> {
};

// Joins the piece to itself without a separator, so pieces that need a gap bring their own
// trailing space. Zero or fewer times gives an empty string.
std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// However long the title, the result text stays inside its box between the
// heading and the buttons, at a readable size, and the buttons stay on
// screen; a tap on the text shows the whole title in a scrolling popup.
TEST_P(HomeSceneLongResultTest, TheResultFitsItsBoxAndATapShowsTheWholeTitle)
{
    const std::string& title = GetParam().title;
    enterTitlesFor(2);
    typeTitle(0, title);
    typeTitle(1, title);
    startDraw();
    spinToResult();
    ASSERT_EQ(scene()->getCurrentView(), HomeScene::resultView);

    kite::Label* result = resultLabel();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getString(), title);
    // Long text may shrink, but not below 48; what still does not fit is cut and must end in an
    // ellipsis.
    EXPECT_GE(result->getFontSize(), 48);
    if (result->isTruncated()) {
        EXPECT_TRUE(result->getLines().back().ends_with("…"));
    }
    const kite::AffineTransform toWorld = result->getNodeToWorldTransform();
    const float textBottom = toWorld.apply(kite::Vec2(0, 0)).y;
    const float textTop = toWorld.apply(kite::Vec2(0, result->getContentSize().height)).y;
    // Checks glyph by glyph, since the label's own size would not reveal a letter drawn outside
    // it. The box is 800 wide, from 368 to 1168, and the 0.01 absorbs rounding in the transform.
    for (const kite::Label::Glyph& g : result->getGlyphs()) {
        const kite::Rect box = toWorld.apply(g.box);
        ASSERT_GE(box.getMinX(), 768 - 400 - 0.01f);
        ASSERT_LE(box.getMaxX(), 768 + 400 + 0.01f);
        ASSERT_GE(box.getMinY(), textBottom - 0.01f);
        ASSERT_LE(box.getMaxY(), textTop + 0.01f);
    }
    // The visible area need not start at zero, so the lower limit comes from the director.
    const float visibleBottom = kite::Director::getInstance()->getVisibleOrigin().y;
    for (const char* image : {"btn-replay.png", "btn-home.png"}) {
        kite::ImageMenuItem* button = themedButton(image);
        ASSERT_NE(button, nullptr) << image;
        // A bounding box is expressed in the parent's coordinates, hence the parent's transform
        // and not the button's own.
        const kite::Rect box = button->getParent()->getNodeToWorldTransform().apply(button->getBoundingBox());
        EXPECT_GE(box.getMinY(), visibleBottom) << image;
        EXPECT_LT(box.getMaxY(), textBottom) << image;
    }

    harness.tap(kite::Vec2(768, (textTop + textBottom) / 2));
    ASSERT_TRUE(scene()->isPopupOpen());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::resultTitlePopupView);
    kite::Label* whole = nullptr;
    // The result text under the popup holds the same string, so it is excluded by pointer.
    for (kite::Node* node : harness.findNodes([&](kite::Node* n) {
             auto* l = dynamic_cast<kite::Label*>(n);
             return l && l != result && l->getString() == title;
         })) {
        whole = dynamic_cast<kite::Label*>(node);
    }
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->isTruncated());
    // Back closes just the popup; the result view below must stay.
    harness.key(kite::KeyCode::Back);
    EXPECT_FALSE(scene()->isPopupOpen());
    EXPECT_EQ(scene()->getCurrentView(), HomeScene::resultView);
}

// The cases differ in where a line may break: 300 letters without a gap, 350 characters of short
// words, 280 Chinese characters without spaces, and a mix of scripts. The short title checks that
// the popup opens even when nothing is cut.
INSTANTIATE_TEST_SUITE_P(Titles, HomeSceneLongResultTest,
                         ::testing::Values(LongResultCase{"OneLongWord", std::string(300, 'W')},
                                           LongResultCase{"ManyShortWords", repeated("go to the sea ", 25)},
                                           LongResultCase{"Cjk", repeated("今天晚上吃什么", 40)},
                                           LongResultCase{"Mixed", repeated("Pizza 披萨 피자 ", 25)},
                                           LongResultCase{"Short", "Pizza"}),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace scenetest
