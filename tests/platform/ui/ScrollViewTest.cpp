/*
 * Drives a scroll view with simulated drags, flicks, taps and wheel turns and checks where its
 * container ends up. ScrollViewTest puts a 600 x 400 view onto a taller container; a test sets an
 * offset, moves the finger, lets harness time pass, and reads the offset, the delegate's counters
 * or the screen's pixels. An offset is the container's position in the view, so in range it is
 * zero or negative. Since lifting a moving finger throws the content, tests that need exact
 * positions let it rest first.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "UiFixture.h"
#include "scene/ColorLayer.h"
#include "ui/Menu.h"
#include "ui/ScrollView.h"

using kite::ScrollView;
using kite::Size;
using kite::Vec2;
using uitest::BoxItem;

namespace {

// Counts the delegate's calls, so that a test can tell one notification from none or from several.
class Scrolls : public kite::ScrollViewDelegate {
public:
    void onScrolled(ScrollView*) override { ++scrolled; }
    void onZoomed(ScrollView*) override { ++zoomed; }
    int scrolled = 0, zoomed = 0;
};

// A vertical view of 600 x 400 with its lower-left corner at (468, 824),
// onto a red container of 600 x 1200: offsets run from -800 (the top of the
// container shows) to 0 (its bottom shows).
const Vec2 viewOrigin(468, 824);
// The view's centre: 468 + 600 / 2 = 768 and 824 + 400 / 2 = 1024.
const Vec2 inView(768, 1024);
// The view's height less the container's, 400 - 1200: the lowest offset in range.
constexpr float top = -800;

class ScrollViewTest : public uitest::UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        content = kite::ColorLayer::create(kite::Color4B(255, 0, 0, 255), 600, 1200);
        view = ScrollView::create({600, 400}, content);
        view->setPosition(viewOrigin);
        view->setDirection(ScrollView::Direction::Vertical);
        view->setDelegate(&scrolls);
        scene()->addChild(view);
    }

    // A drag that rests before lifting, so nothing is thrown.
    void slowDrag(const Vec2& from, const Vec2& to, int steps = 10)
    {
        harness.touchDown(from);
        for (int i = 1; i <= steps; ++i)
            harness.touchMove(from + (to - from) * (static_cast<float>(i) / steps));
        // The pause takes the speed out of the finger. Lifted straight after the last move, the
        // content would coast on and its final offset would be hard to foretell.
        harness.advance(0.2);
        harness.touchUp(to);
    }

    // A drag through the middle of the view that rests with the finger down;
    // returns where the finger is.
    Vec2 dragAndHold(float fingerTravel)
    {
        // Spread evenly about the centre: a travel of 200 runs from y 924 to y 1124, inside the
        // view's 824 to 1224, so neither end of the drag leaves the view.
        const Vec2 from = inView - Vec2(0, fingerTravel / 2), to = inView + Vec2(0, fingerTravel / 2);
        harness.touchDown(from);
        for (int i = 1; i <= 10; ++i) harness.touchMove(from + (to - from) * (i / 10.0f));
        harness.advance(0.2);
        return to;
    }

    // A menu with one 200 x 100 button whose centre is at `at` in the content.
    BoxItem* addButton(const Vec2& at, int& presses)
    {
        // The item stays at its menu's origin, so placing the menu places the button's centre, and
        // a test moves the button through its parent. The counter is held by reference and has to
        // outlive the taps.
        BoxItem* item = BoxItem::create({200, 100}, [&presses](kite::Ref*) { ++presses; });
        auto* menu = kite::Menu::create({item});
        menu->setPosition(at);
        content->addChild(menu);
        return item;
    }

    kite::ColorLayer* content = nullptr;
    ScrollView* view = nullptr;
    Scrolls scrolls;
};

TEST_F(ScrollViewTest, OffsetRangeFollowsTheContainer)
{
    struct Case {
        Size container;
        Vec2 min;
    };
    // On each axis the minimum is the view's size less the container's, but never above 0: for
    // 1000 x 1000 that is 600 - 1000 = -400 and 400 - 1000 = -600.
    const std::vector<Case> cases = {
        {{600, 1200}, {0, -800}},
        {{1000, 1000}, {-400, -600}},
        {{300, 200}, {0, 0}},  // smaller than the view: it rests at 0
    };
    for (const Case& c : cases) {
        view->setContentSize(c.container);
        EXPECT_EQ(view->getContainerSize(), c.container);
        EXPECT_EQ(view->minContainerOffset(), c.min);
        EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    }
    EXPECT_EQ(view->getContentSize(), Size(600, 400));  // the node itself is the view
}

TEST_F(ScrollViewTest, OffsetSetAtOnce)
{
    struct Case {
        const char* name;
        bool bounceable;
        Vec2 asked, expected;
    };
    // While bouncing is on, an offset set by code may lie past an end and is kept as asked; with
    // it off the offset is held between -800 and 0.
    const std::vector<Case> cases = {
        {"in range", true, {0, -300}, {0, -300}},
        {"past the end while bouncing", true, {0, 200}, {0, 200}},
        {"past the end, no bounce", false, {0, 200}, {0, 0}},
        {"past the start, no bounce", false, {0, -1000}, {0, top}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setBounceable(c.bounceable);
        // No row asks for -500, so each request below is a real change and exactly one
        // notification is due.
        view->setContentOffset(Vec2(0, -500));
        const int before = scrolls.scrolled;
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.expected);
        EXPECT_EQ(content->getPosition(), c.expected);
        EXPECT_EQ(scrolls.scrolled, before + 1);
        view->setContentOffset(c.asked);  // no change, no notification
        EXPECT_EQ(scrolls.scrolled, before + 1);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetReachesItsEndInTheGivenTime)
{
    struct Case {
        const char* name;
        float seconds;
        std::function<void(ScrollView*, Vec2)> start;
    };
    const std::vector<Case> cases = {
        {"animated flag", ScrollView::AnimationSeconds,
         [](ScrollView* v, Vec2 p) { v->setContentOffset(p, true); }},
        {"given duration", 0.5f, [](ScrollView* v, Vec2 p) { v->setContentOffsetInDuration(p, 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setContentOffset(Vec2(0, top));
        const int before = scrolls.scrolled;
        c.start(view, Vec2(0, -100));
        EXPECT_EQ(view->getContentOffset(), Vec2(0, top));  // nothing moves before the next frame
        // Stops two frames of 1/60 s before the end, when the offset must lie strictly between
        // start and goal; the two frames left over then have to bring it exactly to the goal.
        harness.advance(c.seconds - 2.0 / 60);
        const float partway = view->getContentOffset().y;
        EXPECT_GT(partway, top);
        EXPECT_LT(partway, -100);
        harness.advance(2.0 / 60);
        EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
        EXPECT_FALSE(view->isScrolling());
        EXPECT_GT(scrolls.scrolled, before + 2);  // told on every step
    }
}

TEST_F(ScrollViewTest, DragScrollsAndSpringsBackFromTheEnds)
{
    struct Case {
        const char* name;
        float start, fingerTravel;
        float held;   // the offset while the finger rests (before lifting)
        float final;  // after the spring back
        bool bounceable = true;
    };
    // The finger takes hold once it has moved past the threshold (its first
    // 20-unit step), so the content follows the remaining 180; past an end
    // at half speed. Without bounce the content stops at either end, also
    // while the finger rests past it, and nothing springs back.
    const std::vector<Case> cases = {
        {"in range", -500, 200, -320, -320},
        {"pulled past the end", -100, 200, 0 + (-100 + 180) * 0.5f, 0},
        {"pulled past the start", -700, -200, top + (-700 - 180 - top) * 0.5f, top},
        {"in range, no bounce", -500, 200, -320, -320, false},
        {"pushed past the end, no bounce", -100, 200, 0, 0, false},
        {"pushed past the start, no bounce", -700, -200, top, top, false},
    };
    // Worked through: from -100 the content would reach 80, and half of that past the end gives
    // 40. From -700 it would reach -880, which is 80 past -800, and half of that gives -840.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setBounceable(c.bounceable);
        view->setContentOffset(Vec2(0, c.start));
        // The finger is still down after this call, so the held offset can be read before anything
        // springs back.
        const Vec2 to = dragAndHold(c.fingerTravel);
        EXPECT_TRUE(view->isDragging());
        EXPECT_NEAR(view->getContentOffset().y, c.held, 0.01);
        harness.touchUp(to);
        EXPECT_FALSE(view->isDragging());
        // Time enough for the whole spring back. In the rows that stay in range it shows instead
        // that a rested finger throws nothing.
        harness.advance(ScrollView::BounceSeconds);
        EXPECT_NEAR(view->getContentOffset().y, c.final, 0.01);
        EXPECT_FALSE(view->isScrolling());
    }
}

TEST_F(ScrollViewTest, FlickCoastsAndComesToRest)
{
    view->setContentOffset(Vec2(0, top));
    // Released while still moving, unlike the other drags. Starting from the lowest offset leaves
    // 800 units of room for the content to coast into.
    harness.drag(inView - Vec2(0, 150), inView + Vec2(0, 150), 5);
    const float released = view->getContentOffset().y;
    harness.advance(0.1);
    EXPECT_GT(view->getContentOffset().y, released);
    EXPECT_TRUE(view->isScrolling());
    // Long enough for the coast to die out; wherever it ends, the content has to rest within its
    // range.
    harness.advance(3);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_GE(view->getContentOffset().y, top);
    EXPECT_LE(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, DragStartingOnAButtonCancelsItsPress)
{
    int presses = 0;
    view->setContentOffset(Vec2(0, -400));
    // Content (300, 600) is at the view's centre (768, 1024) on screen.
    BoxItem* button = addButton(Vec2(300, 600), presses);
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        Vec2 travel;
        int presses;
        bool scrolled;
    };
    // Only travel along the view's own direction counts towards taking over the touch: 10 is too
    // little, 40 is enough, and 40 across a vertical view leaves the press with the button.
    const std::vector<Case> cases = {
        {"a tap with a small wobble", ScrollView::Direction::Vertical, {0, 10}, 1, false},
        {"a drag along the view", ScrollView::Direction::Vertical, {0, 40}, 0, true},
        {"a drag across a vertical view", ScrollView::Direction::Vertical, {40, 0}, 1, false},
        {"a drag along a horizontal strip", ScrollView::Direction::Horizontal, {40, 0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setDirection(c.direction);
        view->setContentSize(c.direction == ScrollView::Direction::Vertical ? Size(600, 1200)
                                                                            : Size(1200, 400));
        view->setContentOffset(c.direction == ScrollView::Direction::Vertical ? Vec2(0, -400)
                                                                              : Vec2(-100, 0));
        // Keeps the button under the finger for either shape. On the strip, content x 400 at
        // offset -100 is 300 into the view and y 200 is half its height, which is the view's
        // centre again.
        button->getParent()->setPosition(c.direction == ScrollView::Direction::Vertical ? Vec2(300, 600)
                                                                                        : Vec2(400, 200));
        const Vec2 offset = view->getContentOffset();
        presses = 0;
        harness.touchDown(inView);
        // The button gets the press at once, before it is known whether the touch will become a
        // scroll.
        EXPECT_TRUE(button->isSelected());
        // Two moves are needed: the first, of 20 in the long drags, makes the view take hold, and
        // the content follows only from the second.
        harness.touchMove(inView + c.travel * 0.5f);
        harness.touchMove(inView + c.travel);
        EXPECT_EQ(button->isSelected(), !c.scrolled);
        harness.advance(0.2);
        harness.touchUp(inView + c.travel);
        EXPECT_EQ(presses, c.presses);
        EXPECT_EQ(view->getContentOffset() != offset, c.scrolled);
        EXPECT_FALSE(button->isSelected());
    }
}

TEST_F(ScrollViewTest, WhatIsScrolledOutOfViewTakesNoTouch)
{
    int presses = 0;
    // At offset 0 the view shows the content's bottom 400; a button at
    // content y 700 lies above the view, on screen at y 1524.
    addButton(Vec2(300, 700), presses);
    view->setContentOffset(Vec2(0, 0));
    harness.tap(Vec2(768, 1524));
    EXPECT_EQ(presses, 0);
    // The view lets the touch through as well, since the point lies outside its rectangle, and so
    // the probe below sees all of it.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"began", "ended"}));

    view->setContentOffset(Vec2(0, -400));  // now it is in view, on screen at y 1124
    harness.tap(Vec2(768, 1124));
    EXPECT_EQ(presses, 1);
}

TEST_F(ScrollViewTest, MouseWheelScrolls)
{
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        float dy;
        Vec2 start, expected;
    };
    // The wheel's distances come in design units (a notch is 120).
    const std::vector<Case> cases = {
        {"down the list", ScrollView::Direction::Vertical, 120, {0, -500}, {0, -380}},
        {"up the list", ScrollView::Direction::Vertical, -120, {0, -500}, {0, -620}},
        {"stops at the end", ScrollView::Direction::Vertical, 120, {0, -50}, {0, 0}},
        {"sideways on a strip", ScrollView::Direction::Horizontal, 120, {-300, 0}, {-420, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setDirection(c.direction);
        view->setContentSize(c.direction == ScrollView::Direction::Vertical ? Size(600, 1200)
                                                                            : Size(1200, 400));
        // Set after the direction and the container's size, so that the offset is measured against
        // this row's range and not the previous one's.
        view->setContentOffset(c.start);
        // The same turn works in opposite senses: 120 raises a vertical offset, from -500 to -380,
        // but lowers a horizontal one, from -300 to -420. From -50 the sum would be 70, and the
        // offset stops at 0.
        harness.mouseScroll(inView, c.dy);
        EXPECT_EQ(view->getContentOffset(), c.expected);
    }
    // Outside the view the wheel does nothing to it.
    view->setContentOffset(Vec2(-300, 0));
    // The view is still the strip of the last row, with a range of -600 to 0, so a wheel turn that
    // reached it would have room to change -300.
    harness.mouseScroll(Vec2(100, 100), 120);
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));
}

TEST_F(ScrollViewTest, OwnTouchHandlingCanBeSwitchedOff)
{
    // Off first and then on, so the second pass also shows that touch handling comes back.
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "on" : "off");
        view->setTouchEnabled(enabled);
        view->setContentOffset(Vec2(0, -500));
        slowDrag(inView, inView + Vec2(0, 100));
        EXPECT_EQ(view->getContentOffset() != Vec2(0, -500), enabled);
        // Undoes what the drag may have moved, so the wheel is judged by itself.
        view->setContentOffset(Vec2(0, -500));
        harness.mouseScroll(inView, 120);
        EXPECT_EQ(view->getContentOffset() != Vec2(0, -500), enabled);
        // The app still moves it.
        view->setContentOffset(Vec2(0, -200), true);
        harness.advance(ScrollView::AnimationSeconds);
        EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    }
}

TEST_F(ScrollViewTest, ZoomScalesTheContainerAndTellsTheDelegate)
{
    // The container's reported size includes the zoom, and the range follows from it: 600 - 1200 =
    // -600 and 400 - 2400 = -2000.
    view->setZoomScale(2);
    EXPECT_EQ(view->getContainerSize(), Size(1200, 2400));
    EXPECT_EQ(view->minContainerOffset(), Vec2(-600, -2000));
    EXPECT_EQ(scrolls.zoomed, 1);
    // Asking for the scale already in force is no change, so the delegate's count stays at 1.
    view->setZoomScale(2);
    EXPECT_EQ(scrolls.zoomed, 1);
}

TEST_F(ScrollViewTest, DrawsOnlyInsideTheView)
{
    harness.frame();
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(harness.screenshot(rgba, w, h));
    // The view in pixels (half the design size, y down).
    const int left = 468 / 2, right = (468 + 600) / 2, topRow = h - (824 + 400) / 2, bottomRow = h - 824 / 2;
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel p = pixel(rgba[y * w + x]);
            // Takes any pixel near pure red for the container, so small differences in drawing do
            // not matter; everything else on screen is skipped.
            if (!(p.r > 200 && p.g < 60 && p.b < 60)) continue;
            if (x >= left && x < right && y >= topRow && y < bottomRow) {
                ++inside;
            } else {
                ++outside;
            }
        }
    }
    // The view is 300 x 200 pixels at half size and the container covers all of it. At its
    // starting offset of 0 the container is 800 design units taller than the view, and without
    // clipping that part would be counted as outside.
    EXPECT_EQ(inside, 300 * 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace
