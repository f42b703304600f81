// The click menu behind every image button: the click sound on press, the
// click count on release, and what sliding off and back does.
#include "SceneFixture.h"
#include "input/Touch.h"

namespace scenetest {
namespace {

// Presses, slides and releases real buttons of the home view and checks three traces: the recorded
// click sound, MyMenu::click_count and the number field, which starts at 5 and moves by one with
// an arrow. The count is static and carries over between tests in one process, so each test
// compares with a value read at its start. Touches are sent in single steps with a frame after
// each, which lets the state be checked between press and release.
class MyMenuTest : public SceneFixture {
protected:
    static constexpr const char* click = "sounds/button_click.mp3";
};

TEST_F(MyMenuTest, PressPlaysTheClickAndSlidingOffCancelsWithoutCounting)
{
    kite::ImageMenuItem* right = themedButton("arrow-right.png");
    ASSERT_NE(right, nullptr);
    const kite::Vec2 on = worldCentre(right);
    const kite::Vec2 off = on + kite::Vec2(0, 400);
    const int countBefore = MyMenu::click_count;

    harness.touchDown(on);
    harness.frame();
    // Checked before the release, which ties the sound to the press.
    EXPECT_EQ(effectsPlayed(click), 1u);
    EXPECT_TRUE(right->isSelected());

    harness.touchMove(off);
    harness.frame();
    EXPECT_FALSE(right->isSelected());
    harness.touchUp(off);
    harness.frame();

    EXPECT_EQ(numberField()->getText(), "5") << "no action ran";
    EXPECT_EQ(MyMenu::click_count, countBefore);
    EXPECT_EQ(effectsPlayed(click), 1u) << "sliding plays no sound";
}

TEST_F(MyMenuTest, SlidingBackOnAndReleasingActivatesAndCountsOnce)
{
    kite::ImageMenuItem* right = themedButton("arrow-right.png");
    ASSERT_NE(right, nullptr);
    const kite::Vec2 on = worldCentre(right);
    const int countBefore = MyMenu::click_count;

    harness.touchDown(on);
    harness.frame();
    harness.touchMove(on + kite::Vec2(0, 400));
    harness.frame();
    harness.touchMove(on);
    harness.frame();
    EXPECT_TRUE(right->isSelected());
    harness.touchUp(on);
    harness.frame();

    EXPECT_EQ(numberField()->getText(), "6");
    EXPECT_EQ(MyMenu::click_count, countBefore + 1);
    // The log line carries the new total: starting from 7, it reads click_count:8.
    EXPECT_TRUE(harness.logged("click_count:" + std::to_string(countBefore + 1)));
    EXPECT_EQ(effectsPlayed(click), 1u);
}

// The OK button switches to the enter-titles view, so its own menu leaves the stage during the
// release; the count must still go up by one.
TEST_F(MyMenuTest, AButtonWhoseActionRemovesItsOwnMenuStillCounts)
{
    const int countBefore = MyMenu::click_count;
    tapThemed("btn-ok.png");

    EXPECT_EQ(scene()->getCurrentView(), HomeScene::enterTitleView);
    EXPECT_EQ(themedButton("btn-ok.png"), nullptr);
    EXPECT_EQ(MyMenu::click_count, countBefore + 1);
}

TEST_F(MyMenuTest, TheClickPlaysEvenWithEffectsSwitchedOff)
{
    store()->setBool("soundEffectOn", false);
    // The setting is stored first so that the new start reads it. The restart also clears the
    // recorded audio calls, so the one click below comes from this tap.
    ASSERT_TRUE(restart());
    EXPECT_EQ(harness.audio().getEffectsVolume(), 0.0f);

    tapThemed("arrow-left.png");
    EXPECT_EQ(effectsPlayed(click), 1u);
    EXPECT_EQ(numberField()->getText(), "4");
}

TEST_F(MyMenuTest, AReleaseWithoutATrackedTouchIsReportedAndHarmless)
{
    kite::ImageMenuItem* right = themedButton("arrow-right.png");
    ASSERT_NE(right, nullptr);
    auto* menu = dynamic_cast<MyMenu*>(right->getParent());
    ASSERT_NE(menu, nullptr);
    const int countBefore = MyMenu::click_count;

    kite::RefPtr<kite::Touch> touch = kite::Touch::create(1, worldCentre(right));
    kite::Event event;
    // The touch goes straight to the menu with no press before it, so the menu has no tracked
    // touch to end; it must log the message and leave count and field alone.
    menu->onTouchEnded(touch, &event);

    EXPECT_TRUE(harness.logged("Assert failed: [Menu ccTouchEnded] -- invalid state"));
    EXPECT_EQ(MyMenu::click_count, countBefore);
    EXPECT_EQ(numberField()->getText(), "5");

    // The menu still works afterwards.
    harness.tap(worldCentre(right));
    EXPECT_EQ(numberField()->getText(), "6");
}

}  // namespace
}  // namespace scenetest
