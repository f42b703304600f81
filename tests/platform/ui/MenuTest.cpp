/*
 * Drives menus with simulated touches and checks which item is selected, which action runs and
 * whether the touch goes on to what lies below. MenuTest hangs a menu of two box items on a holder
 * node in the scene; the tests press at onA, onB or offItems, then read the items' state, the
 * activation counters and the fixture's probe, whose list stays empty while the menu takes the
 * touch. The later tests add image and label items, some in menus of their own.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

using kite::Menu;
using kite::MenuItem;
using kite::Vec2;

namespace {

using uitest::BoxItem;

// Where the fingers go: the centres of the two items and a point on neither.
const Vec2 onA(468, 1024), onB(1068, 1024), offItems(768, 1500);

class MenuTest : public uitest::UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        itemA = BoxItem::create({200, 100}, [this](kite::Ref*) { ++activatedA; });
        itemB = BoxItem::create({200, 100}, [this](kite::Ref*) { ++activatedB; });
        // Item positions count from the menu's origin at (768, 1024), so -300 puts A at x 468 and
        // 300 puts B at x 1068, the points onA and onB.
        itemA->setPosition(Vec2(-300, 0));
        itemB->setPosition(Vec2(300, 0));
        menu = Menu::create({itemA, itemB});
        holder = kite::Node::create();
        holder->addChild(menu);
        scene()->addChild(holder);
    }

    // 'A', 'B' or '-' for the selected item.
    char selection() const
    {
        if (itemA->isSelected()) return 'A';
        if (itemB->isSelected()) return 'B';
        return '-';
    }

    // Sits between scene and menu so that a test can hide an ancestor of the menu, or see that the
    // menu has left its parent.
    kite::Node* holder = nullptr;
    Menu* menu = nullptr;
    BoxItem* itemA = nullptr;
    BoxItem* itemB = nullptr;
    int activatedA = 0, activatedB = 0;
};

struct Step {
    enum Kind { Down, Move, Up } kind;
    Vec2 at;
};

struct PressCase {
    const char* name;
    std::vector<Step> steps;
    // One character for each step, as selection() gives it: "AB-" means A after the press, B after
    // the slide and none after the release.
    std::string selectionAfterEachStep;
    int activatedA, activatedB;
    // Whether the probe is to receive the touch because the menu left it alone.
    bool reachesBelow;
};

TEST_F(MenuTest, PressSlideAndRelease)
{
    // The press decides who owns the touch: once it begins on an item the menu keeps it, and the
    // item under the finger at the release is the one that runs. A touch that begins beside the
    // items selects nothing later, even when it slides onto one.
    const std::vector<PressCase> cases = {
        {"tap", {{Step::Down, onA}, {Step::Up, onA}}, "A-", 1, 0, false},
        {"slide off", {{Step::Down, onA}, {Step::Move, offItems}, {Step::Up, offItems}}, "A--", 0, 0, false},
        {"slide off and back",
         {{Step::Down, onA}, {Step::Move, offItems}, {Step::Move, onA}, {Step::Up, onA}},
         "A-A-",
         1,
         0,
         false},
        {"slide onto the other item",
         {{Step::Down, onA}, {Step::Move, onB}, {Step::Up, onB}},
         "AB-",
         0,
         1,
         false},
        {"begins outside every item",
         {{Step::Down, offItems}, {Step::Move, onA}, {Step::Up, onA}},
         "---",
         0,
         0,
         true},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu, the counters and the probe are shared by all rows, so what the previous row
        // left is cleared first.
        activatedA = activatedB = 0;
        probe->seen.clear();
        std::string trace;
        for (const Step& s : c.steps) {
            if (s.kind == Step::Down) harness.touchDown(s.at);
            if (s.kind == Step::Move) harness.touchMove(s.at);
            if (s.kind == Step::Up) harness.touchUp(s.at);
            trace += selection();
        }
        EXPECT_EQ(trace, c.selectionAfterEachStep);
        EXPECT_EQ(activatedA, c.activatedA);
        EXPECT_EQ(activatedB, c.activatedB);
        EXPECT_EQ(!probe->seen.empty(), c.reachesBelow);
        // The next row presses the same menu, so each touch has to leave it ready for another.
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    }
}

TEST_F(MenuTest, InertMenusAndItemsLetTheTouchThrough)
{
    struct Case {
        const char* name;
        // make puts the menu or item into an inert state and undo reverts exactly that, so each
        // row begins with a working menu.
        std::function<void(MenuTest&)> make, undo;
    };
    const std::vector<Case> cases = {
        {"menu disabled", [](MenuTest& t) { t.menu->setEnabled(false); },
         [](MenuTest& t) { t.menu->setEnabled(true); }},
        {"menu hidden", [](MenuTest& t) { t.menu->setVisible(false); },
         [](MenuTest& t) { t.menu->setVisible(true); }},
        {"ancestor hidden", [](MenuTest& t) { t.holder->setVisible(false); },
         [](MenuTest& t) { t.holder->setVisible(true); }},
        {"item disabled", [](MenuTest& t) { t.itemA->setEnabled(false); },
         [](MenuTest& t) { t.itemA->setEnabled(true); }},
        {"item hidden", [](MenuTest& t) { t.itemA->setVisible(false); },
         [](MenuTest& t) { t.itemA->setVisible(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*this);
        probe->seen.clear();
        activatedA = 0;
        harness.tap(onA);
        EXPECT_EQ(activatedA, 0);
        // The probe gets the whole touch, its end as well as its beginning, because the menu
        // declined it at the press.
        EXPECT_EQ(probe->seen, (std::vector<std::string>{"began", "ended"}));
        c.undo(*this);
        // A second tap at the same point shows that the inert state, and not a wrong position,
        // kept the first from activating the item.
        harness.tap(onA);
        EXPECT_EQ(activatedA, 1);
    }
}

TEST_F(MenuTest, ActionThatRemovesItsOwnMenuFinishesTheTouch)
{
    int runs = 0;
    itemA->setCallback([this, &runs](kite::Ref* sender) {
        ++runs;
        EXPECT_EQ(sender, itemA);
        // Takes the menu out of the tree while its own item's action is still running; the release
        // that called it must still be able to finish.
        menu->removeFromParent();
    });
    harness.tap(onA);
    harness.frame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // Same point again: with the menu gone no item is found there, and the count stays at 1.
    harness.tap(onA);
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuTest, FillsTheWindowAndPassesColourAndOpacityOn)
{
    EXPECT_EQ(menu->getContentSize(), kite::Size(1536, 2048));
    EXPECT_EQ(menu->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With the anchor left out of placement, the menu's lower-left corner and not its middle sits
    // at its position, which makes the window's centre the origin for its items.
    EXPECT_FALSE(menu->isPositionedByAnchor());
    EXPECT_EQ(menu->getPosition(), Vec2(768, 1024));
    // Z orders rise in the order in which the items were passed to create.
    EXPECT_EQ(itemA->getLocalZOrder(), 0);
    EXPECT_EQ(itemB->getLocalZOrder(), 1);
    EXPECT_EQ(worldCentre(itemA), onA);

    auto* image = kite::ImageMenuItem::create("images/icon-close.png", "images/btn-apply.png", nullptr);
    ASSERT_NE(image, nullptr);
    menu->addChild(image);
    // The image item joined before these two calls, so the new values have to travel down through
    // it to the image it holds.
    menu->setOpacity(100);
    menu->setColor(kite::Color3B(255, 0, 0));
    EXPECT_EQ(itemA->getDisplayedOpacity(), 100);
    EXPECT_EQ(image->getNormalImage()->getDisplayedOpacity(), 100);
    EXPECT_EQ(image->getNormalImage()->getDisplayedColor(), kite::Color3B(255, 0, 0));
}

TEST_F(MenuTest, ImageItemShowsTheSelectedImageWhilePressed)
{
    int runs = 0;
    auto* image = kite::ImageMenuItem::create("images/icon-close.png", "images/btn-apply.png",
                                              [&runs](kite::Ref*) { ++runs; });
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), kite::Size(90, 90));  // the normal image's size
    auto* single = Menu::create({image});
    // Clear of the two boxes at y 1024, so the fixture's own menu finds no item here and leaves
    // the press to this one.
    single->setPosition(Vec2(768, 400));
    scene()->addChild(single);

    harness.touchDown(Vec2(768, 400));
    EXPECT_TRUE(image->getSelectedImage()->isVisible());
    EXPECT_FALSE(image->getNormalImage()->isVisible());
    harness.touchUp(Vec2(768, 400));
    EXPECT_FALSE(image->getSelectedImage()->isVisible());
    EXPECT_TRUE(image->getNormalImage()->isVisible());
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuTest, LabelItemFollowsItsText)
{
    int runs = 0;
    auto* label = kite::Label::createWithSystemFont("Yes", "Arial", 55);
    auto* item = kite::LabelMenuItem::create(label, [&runs](kite::Ref*) { ++runs; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    const float shortWidth = item->getContentSize().width;
    // The text changes through the item, which has to take over the label's new size; otherwise it
    // would stay as wide as "Yes".
    item->setString("Remember My Options : Yes");
    EXPECT_EQ(label->getString(), "Remember My Options : Yes");
    EXPECT_GT(item->getContentSize().width, shortWidth);
    EXPECT_EQ(item->getContentSize(), label->getContentSize());

    auto* textMenu = Menu::create({item});
    textMenu->setPosition(Vec2(768, 300));
    scene()->addChild(textMenu);
    // A colour of its own for the label, so the release must bring back what was there before the
    // press and not some default.
    label->setColor(kite::Color3B(200, 100, 50));
    harness.touchDown(Vec2(768, 300));
    EXPECT_NE(label->getColor(), kite::Color3B(200, 100, 50));  // pressed: drawn darker
    harness.touchUp(Vec2(768, 300));
    EXPECT_EQ(label->getColor(), kite::Color3B(200, 100, 50));
    EXPECT_EQ(runs, 1);
}

}  // namespace
