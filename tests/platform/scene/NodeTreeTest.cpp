/*
 * Checks how a running scene treats its tree: draw order, touch order, entering and exiting,
 * refused changes, and actions that pause off stage. The fixture puts a scene on stage before the
 * test body runs, and the tests then drive frames, taps and time through the harness. Small node
 * and layer subclasses note what the engine calls on them, either in a vector owned by the test
 * body or in their own fields. Those notes are then compared with the expected order.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/EngineTestSupport.h"
#include "action/Action.h"
#include "input/EventDispatcher.h"
#include "scene/ColorLayer.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "system/Director.h"

namespace {

using enginetest::near;
using enginetest::pixelAt;
using kite::Color4B;
using kite::ColorLayer;
using kite::Node;
using kite::Vec2;

class NodeTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = kite::Scene::create();
        // With the scene already running, a child added to it enters at once, which the enter,
        // exit and pausing tests depend on.
        harness.runScene(scene);
    }
    kite::testing::Harness harness;
    kite::Scene* scene = nullptr;
};

// --- draw order -----------------------------------------------------------------

struct DrawOrderCase {
    const char* name;
    int redZ, greenZ, blueZ;  // added in this order
    // The layers are opaque, so the pixel shows just the topmost one.
    Color4B seen;
};
void PrintTo(const DrawOrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the parameter through WithParamInterface because NodeTreeTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class DrawOrder : public NodeTreeTest, public ::testing::WithParamInterface<DrawOrderCase> {};

TEST_P(DrawOrder, LaterArrivalsAndHigherZDrawOnTop)
{
    const DrawOrderCase& c = GetParam();
    scene->addChild(ColorLayer::create({255, 0, 0, 255}), c.redZ);
    scene->addChild(ColorLayer::create({0, 255, 0, 255}), c.greenZ);
    scene->addChild(ColorLayer::create({0, 0, 255, 255}), c.blueZ);
    harness.frame();
    // The middle of the 1536 by 2048 design area, where the three layers overlap.
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), c.seen));
}

// Z decides first and arrival breaks ties. In tieAmongTopZ red and green share 2, so green, added
// later, covers red, while blue at -1 lies under both. In negativeZBelow red at 0 covers blue at
// -1, which covers green at -3.
INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder,
                         ::testing::Values(DrawOrderCase{"sameZLastArrivalOnTop", 0, 0, 0, {0, 0, 255, 255}},
                                           DrawOrderCase{"higherZWins", 1, 0, 0, {255, 0, 0, 255}},
                                           DrawOrderCase{"tieAmongTopZ", 2, 2, -1, {0, 255, 0, 255}},
                                           DrawOrderCase{"negativeZBelow", 0, -3, -1, {255, 0, 0, 255}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(NodeTreeTest, NegativeZChildrenDrawUnderTheParentsOwnContent)
{
    ColorLayer* parent = ColorLayer::create({255, 255, 255, 255});
    scene->addChild(parent);
    ColorLayer* child = ColorLayer::create({255, 0, 0, 255});
    parent->addChild(child, -1);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), {255, 255, 255, 255}));
    // Moving the child from -1 to 0 takes it from before the parent's own drawing to after it, so
    // red now covers white.
    parent->reorderChild(child, 0);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), {255, 0, 0, 255}));
}

// --- touch order ------------------------------------------------------------------

class TouchLayer : public kite::Layer {
public:
    // The layer keeps only a pointer to the vector, so the vector must outlive any touch the layer
    // can receive. The result is autoreleased: a caller that does not add it to a parent or retain
    // it loses it when the pool drains.
    static TouchLayer* create(std::string name, std::vector<std::string>* asked, bool claim, bool swallow)
    {
        auto* layer = new TouchLayer();
        layer->init();
        layer->autorelease();
        layer->name = std::move(name);
        layer->asked = asked;
        layer->claim = claim;
        layer->setSwallowsTouches(swallow);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(kite::Touch*, kite::Event*) override
    {
        // Noted before answering, so a layer that declines the touch still shows up in the list.
        asked->push_back(name);
        return claim;
    }
    std::string name;
    std::vector<std::string>* asked = nullptr;
    bool claim = true;
};

struct TouchOrderCase {
    const char* name;
    int zA, zB, zC;  // A, B, C added in this order
    bool swallow;
    // Names in the order the layers were asked. With swallowing on, a single name shows that the
    // touch went no further than the top layer.
    std::vector<std::string> asked;
};
void PrintTo(const TouchOrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class TouchOrder : public NodeTreeTest, public ::testing::WithParamInterface<TouchOrderCase> {};

TEST_P(TouchOrder, WhatIsDrawnOnTopIsAskedFirst)
{
    const TouchOrderCase& c = GetParam();
    std::vector<std::string> asked;
    scene->addChild(TouchLayer::create("A", &asked, true, c.swallow), c.zA);
    scene->addChild(TouchLayer::create("B", &asked, true, c.swallow), c.zB);
    scene->addChild(TouchLayer::create("C", &asked, true, c.swallow), c.zC);
    harness.tap({768, 1024});
    EXPECT_EQ(asked, c.asked);
}

// Touch order is the reverse of draw order. In zThenArrival A and C share z 1, so C, the later
// arrival, is asked before A, and B at -1 comes last.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchOrder,
    ::testing::Values(TouchOrderCase{"lastArrivalSwallows", 0, 0, 0, true, {"C"}},
                      TouchOrderCase{"highestZSwallows", 5, 0, 0, true, {"A"}},
                      TouchOrderCase{
                          "withoutSwallowingAllInReverseDrawOrder", 0, 0, 0, false, {"C", "B", "A"}},
                      TouchOrderCase{"zThenArrival", 1, -1, 1, false, {"C", "A", "B"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(NodeTreeTest, ChildOfATopLayerIsAskedBeforeItsParent)
{
    std::vector<std::string> asked;
    // These layers neither claim nor swallow, so the touch travels on and the whole order becomes
    // visible.
    TouchLayer* parent = TouchLayer::create("parent", &asked, false, false);
    scene->addChild(parent);
    parent->addChild(TouchLayer::create("child", &asked, false, false));
    // Added last but at -1, so it is drawn under the parent and asked after it; arrival counts
    // only between equal z values.
    scene->addChild(TouchLayer::create("below", &asked, false, false), -1);
    harness.tap({768, 1024});
    EXPECT_EQ(asked, (std::vector<std::string>{"child", "parent", "below"}));
}

TEST_F(NodeTreeTest, DestroyedLayerTakesItsListenerWithIt)
{
    kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
    // Counted relative to this starting value, so listeners registered by others do not matter.
    const std::size_t before = dispatcher->getListenerCount();
    std::vector<std::string> asked;
    TouchLayer* layer = TouchLayer::create("gone", &asked, true, true);
    scene->addChild(layer);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1);
    layer->removeFromParent();
    harness.frame();  // the autorelease pool lets go of the last reference
    EXPECT_EQ(dispatcher->getListenerCount(), before);
    // A listener left behind would still be called here and put "gone" in the list.
    harness.tap({768, 1024});
    EXPECT_TRUE(asked.empty());
}

// --- enter and exit -----------------------------------------------------------------

class Recorder : public Node {
public:
    // The node writes to the caller's vector on entering and exiting, so it has to leave the stage
    // before that vector goes out of scope.
    static Recorder* create(std::string name, std::vector<std::string>* events)
    {
        auto* node = new Recorder();
        node->init();
        node->autorelease();
        node->name = std::move(name);
        node->events = events;
        return node;
    }
    void onEnter() override
    {
        // Noted before the base call, because Node::onEnter enters the children; the other way
        // round, "enter child" would come first.
        events->push_back("enter " + name);
        Node::onEnter();
    }
    void onExit() override
    {
        // Node::onExit takes the children off stage, so noting first puts the parent ahead of them
        // here too.
        events->push_back("exit " + name);
        Node::onExit();
    }
    std::string name;
    std::vector<std::string>* events = nullptr;
};

TEST_F(NodeTreeTest, SubtreeEntersWhenAddedToTheStageAndExitsWhenRemoved)
{
    std::vector<std::string> events;
    Recorder* parent = Recorder::create("parent", &events);
    Recorder* child = Recorder::create("child", &events);
    parent->addChild(child);
    // The parent is not on stage yet, so attaching a child to it enters neither of them.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child->isRunning());

    scene->addChild(parent);
    EXPECT_EQ(events, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(child->isRunning());

    // Drops the enter notes so that the next comparison sees the exits alone.
    events.clear();
    scene->removeChild(parent);
    EXPECT_EQ(events, (std::vector<std::string>{"exit parent", "exit child"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
}

// What a child sees of its parent while it enters and exits.
class ParentWatcher : public Node {
public:
    static ParentWatcher* create()
    {
        auto* node = new ParentWatcher();
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override
    {
        Node::onEnter();
        parentRunningAtEnter = getParent()->isRunning();
    }
    void onExit() override
    {
        // Asked before the base call, while this node has not yet finished its own exit.
        parentRunningAtExit = getParent()->isRunning();
        Node::onExit();
    }
    // Both start false, so a hook that never ran fails the test just as a parent that is not
    // running does.
    bool parentRunningAtEnter = false;
    bool parentRunningAtExit = false;
};

// Children may rely on their parent being on stage for their whole stay:
// it runs before they enter and until they have all exited.
TEST_F(NodeTreeTest, AParentRunsBeforeItsChildrenEnterAndUntilTheyHaveExited)
{
    Node* parent = Node::create();
    ParentWatcher* child = ParentWatcher::create();
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_TRUE(child->parentRunningAtEnter);
    scene->removeChild(parent);
    EXPECT_TRUE(child->parentRunningAtExit);
}

// A node that changes a child list from inside a walk of it.
class Meddler : public Node {
public:
    // Selects which walk of the parent's children the changes are made from: the drawing one or
    // the entering one.
    enum class When { Draw, Enter };
    static Meddler* create(When when)
    {
        auto* node = new Meddler();
        node->init();
        node->autorelease();
        node->when = when;
        return node;
    }
    void draw(const kite::DrawContext&) override
    {
        if (when == When::Draw) meddle();
    }
    void onEnter() override
    {
        // Running the base call first does not end the parent's walk; meddle() still runs inside
        // it.
        Node::onEnter();
        if (when == When::Enter) meddle();
    }
    // Tries one change that would grow the list and one that would empty it. A count of 1 with the
    // meddler still in front therefore means both were refused: a successful add alone would leave
    // 2, a successful clear 0.
    void meddle()
    {
        getParent()->addChild(Node::create());
        getParent()->removeAllChildren();
    }
    When when = When::Draw;
};

// Runs the same test once for each walk, on top of the fixture's running scene.
class WalkRefusal : public NodeTreeTest, public ::testing::WithParamInterface<Meddler::When> {};

TEST_P(WalkRefusal, ChangesToAListBeingWalkedAreLoggedAndRefused)
{
    // The meddler enters as part of its parent's entering walk.
    Node* parent = Node::create();
    Meddler* meddler = Meddler::create(GetParam());
    parent->addChild(meddler);
    scene->addChild(parent);
    // Looking at the screen draws it.
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    // The Draw meddler acts during this call, the Enter one already did in scene->addChild above.
    // The pixels themselves are not looked at.
    harness.screenshot(pixels, w, h);

    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren().front(), meddler);
    // -1 stands for not found, so an index of 0 or more proves that the refusal was logged.
    long refusedAdd = -1, refusedClear = -1;
    for (std::size_t i = 0; i < harness.log().size(); ++i) {
        if (harness.log()[i].find("addChild refused") != std::string::npos) refusedAdd = static_cast<long>(i);
        if (harness.log()[i].find("removeAllChildren refused") != std::string::npos) {
            refusedClear = static_cast<long>(i);
        }
    }
    EXPECT_GE(refusedAdd, 0);
    EXPECT_GE(refusedClear, 0);
    // Once the walk is over the same changes go through.
    parent->addChild(Node::create());
    // The meddler plus the new node: the refusal lasts only as long as the walk.
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkRefusal, ::testing::Values(Meddler::When::Draw, Meddler::When::Enter),
                         [](const auto& tested) {
                             return tested.param == Meddler::When::Draw ? "draw" : "enter";
                         });

TEST_F(NodeTreeTest, MisusedTreeCallsLogAndChangeNothing)
{
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    // Clears earlier lines so that the count of four below covers just these four calls.
    harness.clearLog();
    b->addChild(a);        // already has a parent
    a->addChild(a);        // itself
    b->removeChild(a);     // not b's child
    a->addChild(nullptr);  // nothing
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // One line per refused call. It is an ASSERT so that a wrong count ends the test before the
    // lines are examined.
    ASSERT_EQ(harness.log().size(), 4u);
    for (const std::string& line : harness.log()) EXPECT_NE(line.find("Node.cpp"), std::string::npos) << line;
}

// --- pausing --------------------------------------------------------------------------

TEST_F(NodeTreeTest, ActionsAndSchedulesStandStillOffStageAndResumeWhereTheyStood)
{
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(kite::MoveBy::create(1.0f, {120, 0}));
    float scheduled = 0;
    // Adds up the time handed to the callback, so the sum shows how long the schedule really ran.
    node->schedule("count", [&](float dt) { scheduled += dt; });
    harness.advance(0.5);
    // Half of the one-second move by 120.
    EXPECT_NEAR(node->getPositionX(), 60, 0.5f);
    EXPECT_NEAR(scheduled, 0.5f, 1e-3f);

    // Removal gives up the parent's reference, so the test holds its own until the scene has taken
    // the node back; releasing before addChild could destroy it.
    node->retain();
    scene->removeChild(node, false);  // off stage, actions kept
    harness.advance(2);
    // Had time passed for the node, the move would have ended at 120 and the sum would be 2.5.
    EXPECT_NEAR(node->getPositionX(), 60, 0.5f);
    EXPECT_NEAR(scheduled, 0.5f, 1e-3f);

    scene->addChild(node);
    node->release();
    harness.advance(0.25);
    // The move resumes at half way: 0.5 + 0.25 seconds of 120 per second is 90.
    EXPECT_NEAR(node->getPositionX(), 90, 0.5f);
    harness.advance(1);
    // Only 0.25 seconds of the move were left, so the rest of this second does not carry the node
    // past 120.
    EXPECT_FLOAT_EQ(node->getPositionX(), 120);
    // The schedule has no end, so it gets the full second: 0.5 + 0.25 + 1.
    EXPECT_NEAR(scheduled, 1.75f, 1e-3f);
}

TEST_F(NodeTreeTest, ActionsStartedOffStageWaitForTheStage)
{
    Node* node = Node::create();
    node->retain();
    node->runAction(kite::MoveBy::create(1.0f, {100, 0}));
    // Long enough to finish the whole move if it ran off stage.
    harness.advance(1);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    node->release();
    harness.advance(0.5);
    // Timing starts on entering the stage: half a second gives 50, with nothing carried over from
    // the second spent waiting.
    EXPECT_NEAR(node->getPositionX(), 50, 0.5f);
}

TEST_F(NodeTreeTest, StoppedAnimationPassesNoTimeAndResumesWhereItStood)
{
    Node* node = Node::create();
    scene->addChild(node);
    // 180 degrees per second, so half a second gives 90.
    node->runAction(kite::RotateBy::create(2.0f, 360));
    harness.advance(0.5);
    const float before = node->getRotation();
    EXPECT_NEAR(before, 90, 0.5f);

    kite::Director::getInstance()->stopAnimation();
    // Read after the stop, so a frame counted during the pause would show up as a difference.
    const unsigned long frames = kite::Director::getInstance()->getFrameCount();
    harness.advance(3);
    // Compared exactly, since a stopped director must not advance the action even by a tiny step.
    EXPECT_EQ(node->getRotation(), before);
    EXPECT_EQ(kite::Director::getInstance()->getFrameCount(), frames);

    kite::Director::getInstance()->startAnimation();
    harness.advance(0.5);
    // 90 + 90: the three stopped seconds are not made up for on restart.
    EXPECT_NEAR(node->getRotation(), 180, 0.5f);
}

TEST_F(NodeTreeTest, RemovingWithCleanupStopsActionsAndSchedules)
{
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(kite::MoveBy::create(1.0f, {100, 0}));
    node->schedule("tick", [](float) {});
    // Keeps the node alive after its removal so that it can still be asked about its actions and
    // schedules; the release at the end balances this.
    node->retain();
    // Leaving out the second argument means cleanup, whereas the pausing test passes false to keep
    // the actions.
    scene->removeChild(node);  // cleanup
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    node->release();
}

}  // namespace
