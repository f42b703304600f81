/*
 * Drives the event dispatcher on a headless stage and checks which listeners hear a touch, key,
 * wheel turn or hover, and in what order. A test hangs listeners on nodes, and their callbacks
 * append short strings to one shared log. Input then comes in through the harness, or straight
 * into the dispatcher where a particular touch id is needed, and takeLog hands over the log for
 * comparison and empties it. Log and stage last for the whole test, so a loop over cases has to
 * take the log and remove its nodes and listeners before the next round.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "backend/headless/HeadlessPlatform.h"
#include "support/StageFixture.h"
#include "system/Platform.h"

using namespace kite;

namespace {

using Log = std::vector<std::string>;

// What a recording listener answers: claims is the result of its onTouchBegan, and swallows is set
// on the listener itself. By default it takes the touch and hides it from those below.
struct Behaviour {
    bool claims = true;
    bool swallows = true;
};

class Dispatch : public stage::StageTest {
protected:
    EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    // A listener that writes "name:began" and so on into `log`.
    TouchListener* recorder(const std::string& name, Behaviour b = {})
    {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(b.swallows);
        // The callbacks run long after recorder has returned, so name and b are captured by value.
        l->onTouchBegan = [this, name, b](Touch*, Event*) {
            log.push_back(name + ":began");
            return b.claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }

    // A node on stage with a recording listener ordered by its place in the tree.
    Node* listened(const std::string& name, Node* parent = nullptr, int z = 0, Behaviour b = {})
    {
        Node* node = addNode(parent, z);
        dispatcher().addListenerWithSceneGraphPriority(recorder(name, b), node);
        nodes[name] = node;
        return node;
    }

    Log takeLog()
    {
        // Swapping empties the log as it is handed over, so the next comparison sees only what
        // came after this call.
        Log out;
        out.swap(log);
        return out;
    }

    Log log;
    std::map<std::string, Node*> nodes;
    // The recorders do not look at the point, so they answer wherever the touch lands. The
    // observer test does expect this x, 300, in its log.
    const Vec2 somewhere{300, 400};
};

// Declines and does not swallow, so the dispatcher goes on to the next listener. Such a listener
// logs "began" and nothing more, which makes the log a plain list of who was asked.
Behaviour passThrough()
{
    return Behaviour{false, false};
}

// --- order ---------------------------------------------------------------------

struct OrderCase {
    const char* name;
    // Called with node A once the tree is built and before the tap.
    std::function<void(Node* a)> change;
    Log expected;
};

TEST_F(Dispatch, TouchesAreOfferedInReverseDrawOrderThenByFixedPriority)
{
    // Children with a negative z are drawn before their parent and the others after it, so the
    // tree as built is drawn C, scene, A2, A, A1, B. Read backwards, that is the first expected
    // order. Raising A moves its whole subtree in front of B, and hiding it takes A1 and A2 out
    // too.
    const std::vector<OrderCase> cases = {
        {"as built",
         [](Node*) {},
         {"B:began", "A1:began", "A:began", "A2:began", "scene:began", "C:began", "fixed1:began",
          "fixed2:began"}},
        {"A raised above B",
         [](Node* a) { a->setLocalZOrder(5); },
         {"A1:began", "A:began", "A2:began", "B:began", "scene:began", "C:began", "fixed1:began",
          "fixed2:began"}},
        {"A hidden",
         [](Node* a) { a->setVisible(false); },
         {"B:began", "scene:began", "C:began", "fixed1:began", "fixed2:began"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // scene { C(z -1), A(z 0) { A2(z -1), A1(z 1) }, B(z 0) }
        const std::vector<RefPtr<TouchListener>> unattached = {recorder("scene", passThrough()),
                                                               recorder("fixed2", passThrough()),
                                                               recorder("fixed1", passThrough())};
        dispatcher().addListenerWithSceneGraphPriority(unattached[0], scene());
        // Priority 2 is added before priority 1, so the expected order shows that the number
        // decides and not the time of arrival.
        dispatcher().addListenerWithFixedPriority(unattached[1], 2);
        dispatcher().addListenerWithFixedPriority(unattached[2], 1);
        Node* a = listened("A", nullptr, 0, passThrough());
        listened("B", nullptr, 0, passThrough());
        listened("C", nullptr, -1, passThrough());
        listened("A1", a, 1, passThrough());
        listened("A2", a, -1, passThrough());
        c.change(a);

        harness->tap(somewhere);
        EXPECT_EQ(takeLog(), c.expected);
        scene()->removeAllChildren();
        // The scene outlives the case and the fixed listeners belong to no node, so removing the
        // children does not reach these three. Left in place, they would log beside the next
        // case's own.
        for (const auto& l : unattached) dispatcher().removeListener(l);
    }
}

TEST_F(Dispatch, SiblingsOfEqualZOrderAreAskedLatestArrivalFirst)
{
    // Among equals the later child is drawn over the earlier ones, so this too is draw order read
    // backwards.
    for (const char* name : {"first", "second", "third"}) listened(name, nullptr, 0, passThrough());
    harness->tap(somewhere);
    EXPECT_EQ(takeLog(), (Log{"third:began", "second:began", "first:began"}));
}

// --- claiming and swallowing ------------------------------------------------------

TEST_F(Dispatch, ASwallowingClaimHidesTheTouchFromEverythingBelow)
{
    struct Case {
        const char* name;
        Behaviour top;
        Log expected;
    };
    // Each pair is claims, then swallows. Swallowing counts only together with a claim: in the
    // third case top declines, so bottom is still asked and takes the touch, and top hears nothing
    // after its "began".
    const std::vector<Case> cases = {
        {"claims and swallows", {true, true}, {"top:began", "top:moved", "top:ended"}},
        {"claims without swallowing",
         {true, false},
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"declines though swallowing",
         {false, true},
         {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bottom is added first so that it lies under top, and it keeps the default behaviour, so
        // it claims whenever it is asked.
        Node* bottom = listened("bottom");
        Node* top = listened("top", nullptr, 0, c.top);
        harness->touchDown(somewhere);
        harness->touchMove(somewhere + Vec2(5, 5));
        harness->touchUp(somewhere + Vec2(5, 5));
        EXPECT_EQ(takeLog(), c.expected);
        top->removeFromParent();
        bottom->removeFromParent();
    }
}

TEST_F(Dispatch, SeveralNonSwallowingListenersShareOneTouch)
{
    // Each row claims without swallowing, so all three own the touch and hear its end in the order
    // in which they were asked.
    for (const char* row : {"row1", "row2", "row3"}) listened(row, nullptr, 0, Behaviour{true, false});
    harness->tap(somewhere);
    EXPECT_EQ(takeLog(),
              (Log{"row3:began", "row2:began", "row1:began", "row3:ended", "row2:ended", "row1:ended"}));
}

TEST_F(Dispatch, TheOwnerKeepsTheTouchUntilItEnds)
{
    Node* owner = listened("owner");
    // A listener added while the touch is down is first asked at the next touch.
    Node* late = addNode();
    harness->touchDown(somewhere);
    dispatcher().addListenerWithSceneGraphPriority(recorder("late"), late);
    // The late node lies above the owner and would be asked first, but who gets this touch was
    // settled when it went down.
    harness->touchMove(Vec2(10, 10));
    // A second finger while one is down is ignored, moves and all.
    dispatcher().touchBegan(77, Vec2(20, 20));
    dispatcher().touchMoved(77, Vec2(25, 25));
    dispatcher().touchEnded(77, Vec2(25, 25));
    // This is far from where the touch began; the owner hears it all the same.
    harness->touchMove(Vec2(900, 1500));
    harness->touchUp(Vec2(900, 1500));
    // The two moves are the first finger's. Touch 77 added none, and its end did not end the touch
    // the owner holds.
    EXPECT_EQ(takeLog(), (Log{"owner:began", "owner:moved", "owner:moved", "owner:ended"}));
    EXPECT_FALSE(dispatcher().isTouchActive());

    // Now the late listener is asked first, claims and swallows, so the owner hears nothing of
    // this tap.
    harness->tap(somewhere);
    EXPECT_EQ(takeLog(), (Log{"late:began", "late:ended"}));
    owner->removeFromParent();
}

TEST_F(Dispatch, HiddenOffStageAndDisabledListenersAreSkipped)
{
    struct Case {
        const char* name;
        // keep lets a change hold on to a node that it takes off the stage.
        std::function<void(Node* top, TouchListener* listener, RefPtr<Node>& keep)> change;
    };
    const std::vector<Case> cases = {
        {"node invisible", [](Node* top, TouchListener*, RefPtr<Node>&) { top->setVisible(false); }},
        {"parent invisible",
         [](Node* top, TouchListener*, RefPtr<Node>&) { top->getParent()->setVisible(false); }},
        {"listener disabled", [](Node*, TouchListener* l, RefPtr<Node>&) { l->setEnabled(false); }},
        {"node off stage",
         [](Node* top, TouchListener*, RefPtr<Node>& keep) {
             // The reference is taken before the removal, which could otherwise destroy the holder
             // and top with it. The case is about a listener that still exists but whose node is
             // off stage.
             keep = top->getParent();
             keep->removeFromParent();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* bottom = listened("bottom");
        Node* holder = addNode();
        Node* top = addNode(holder);
        TouchListener* l = recorder("top");
        dispatcher().addListenerWithSceneGraphPriority(l, top);
        RefPtr<Node> keep;
        c.change(top, l, keep);
        harness->tap(somewhere);
        // Top would have claimed and swallowed, so bottom's two lines show that it was passed over
        // and did not merely decline.
        EXPECT_EQ(takeLog(), (Log{"bottom:began", "bottom:ended"}));
        bottom->removeFromParent();
        // In the off-stage case the holder has already left its parent; keep, which lasts to the
        // end of the round, is what makes the pointer still good here.
        holder->removeFromParent();
    }
}

TEST_F(Dispatch, AnOwnerDisabledDuringTheTouchIsCancelledOnce)
{
    Node* fieldNode = addNode();
    // Neither listener swallows, so the field and the table below it both own the touch.
    TouchListener* field = recorder("field", Behaviour{true, false});
    dispatcher().addListenerWithSceneGraphPriority(field, fieldNode);
    // The table below turns its fields' touches off once a drag gets going.
    Node* tableNode = addNode(nullptr, -1);
    TouchListener* table = recorder("table", Behaviour{true, false});
    table->onTouchMoved = [&, field](Touch* t, Event*) {
        log.push_back("table:moved");
        // The field, lying above, has already heard a move when the table handles it. At a
        // distance of 10 nothing happens. At 60 the field hears the move and is then disabled, so
        // it gets one "cancelled" and no move at 70, while the table carries on to the end.
        if (t->getLocation().y - t->getStartLocation().y >= 50) field->setEnabled(false);
    };
    dispatcher().addListenerWithSceneGraphPriority(table, tableNode);

    harness->touchDown(somewhere);
    harness->touchMove(somewhere + Vec2(0, 10));
    harness->touchMove(somewhere + Vec2(0, 60));
    harness->touchMove(somewhere + Vec2(0, 70));
    harness->touchUp(somewhere + Vec2(0, 70));
    EXPECT_EQ(takeLog(), (Log{"field:began", "table:began", "field:moved", "table:moved", "field:moved",
                              "table:moved", "field:cancelled", "table:moved", "table:ended"}));
}

// --- scroll views -------------------------------------------------------------------

TEST_F(Dispatch, AnInterceptingListenerIsAskedFirstAndMayTakeTheTouchOver)
{
    // The backdrop would claim if it were asked. It logs nothing, because the touch is swallowed
    // above it.
    listened("backdrop");
    Node* view = addNode();
    TouchListener* scroll = recorder("scroll");
    // The view is asked before the button inside it. Its claim does not hide the touch from that
    // button even though it swallows, so both own the touch at first.
    scroll->setInterceptsDescendants(true);
    int moves = 0;
    scroll->onTouchMoved = [&, scroll](Touch* t, Event*) {
        log.push_back("scroll:moved");
        // Taking over at the second move cancels the button in place of that move. From then on
        // the scroll listener is the only owner.
        if (++moves == 2) dispatcher().claimTouch(t, scroll);
    };
    dispatcher().addListenerWithSceneGraphPriority(scroll, view);
    listened("button", view);

    harness->touchDown(somewhere);
    harness->touchMove(somewhere + Vec2(0, 10));
    harness->touchMove(somewhere + Vec2(0, 30));
    harness->touchMove(somewhere + Vec2(0, 50));
    harness->touchUp(somewhere + Vec2(0, 50));
    EXPECT_EQ(takeLog(), (Log{"scroll:began", "button:began", "scroll:moved", "button:moved", "scroll:moved",
                              "button:cancelled", "scroll:moved", "scroll:ended"}));
}

// A view whose rows show only below y = 500.
class ClippingNode : public Node {
public:
    static ClippingNode* create() { return kite::createWithInit(new (std::nothrow) ClippingNode()); }
    // This limits the node's descendants only. The view's own listener is still asked at y = 600,
    // as the expected log shows.
    bool letsDescendantsTakeInputAt(const Vec2& p) const override { return p.y < 500; }
};

TEST_F(Dispatch, RowsOutsideAClippingViewTakeNoTouchesUnlessTheyFollowTheWholeGesture)
{
    Node* view = ClippingNode::create();
    scene()->addChild(view);
    TouchListener* clip = recorder("view", passThrough());
    dispatcher().addListenerWithSceneGraphPriority(clip, view);
    // The row claims without swallowing, so the forwarder on the same node and the view behind are
    // asked as well. Two listeners on one node are asked in the order they were added, unlike
    // sibling nodes.
    Node* row = listened("row", view, 0, Behaviour{true, false});
    // The row's forwarder follows a drag wherever it lands.
    TouchListener* forwarder = recorder("forwarder", Behaviour{true, false});
    forwarder->setFollowsWholeGesture(true);
    dispatcher().addListenerWithSceneGraphPriority(forwarder, row);
    // At 400 the row, its forwarder and the view are all asked. At 600 the row is clipped away,
    // but the forwarder is still asked and claims.
    for (float y : {400.0f, 600.0f}) {
        SCOPED_TRACE(y);
        harness->tap(Vec2(100, y));
    }
    EXPECT_EQ(takeLog(), (Log{"row:began", "forwarder:began", "view:began", "row:ended", "forwarder:ended",
                              "forwarder:began", "view:began", "forwarder:ended"}));
}

// --- changes during dispatch ----------------------------------------------------------

TEST_F(Dispatch, AListenerWhoseNodeIsDestroyedDuringATouchIsNeverCalledAgain)
{
    Node* lower = listened("lower", nullptr, 0, Behaviour{true, false});
    Node* owner = listened("owner", nullptr, 0, Behaviour{true, false});
    TouchListener* killer = recorder("killer", passThrough());
    killer->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("killer:began");
        // The killer's node was added last, so it is asked first and removes lower while the
        // dispatcher is still working through its listeners. Lower's turn must be dropped without
        // touching the destroyed node.
        lower->removeFromParent();
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(killer, addNode());
    frame(0);  // the scene holds the only references now

    harness->touchDown(somewhere);
    // The owner has claimed by now. Destroying its node ends its part without a word: no "moved",
    // no "ended" and no "cancelled" either.
    owner->removeFromParent();
    harness->touchMove(somewhere + Vec2(1, 1));
    harness->touchUp(somewhere + Vec2(1, 1));
    EXPECT_EQ(takeLog(), (Log{"killer:began", "owner:began"}));
}

TEST_F(Dispatch, AListenerRemovedDuringATouchIsNotCalledAgainAndAnAddedOneWaits)
{
    Node* node = addNode();
    TouchListener* self = recorder("self", Behaviour{true, false});
    // Although it returns true, the listener is no longer registered by then, so it never hears
    // the end of the touch it claimed.
    self->onTouchBegan = [&, self](Touch*, Event*) {
        log.push_back("self:began");
        // The listener and this lambda have to outlive their own removal, because the next line
        // still uses what the lambda captured.
        dispatcher().removeListener(self);
        dispatcher().addListenerWithSceneGraphPriority(recorder("added", passThrough()), addNode());
        return true;
    };
    dispatcher().addListenerWithSceneGraphPriority(self, node);
    listened("below", nullptr, -1, passThrough());
    harness->tap(somewhere);
    // The second tap shows both effects: self is gone, and the listener added during the first tap
    // is asked for the first time.
    harness->tap(somewhere);
    EXPECT_EQ(takeLog(), (Log{"self:began", "below:began", "added:began", "below:began"}));
}

TEST_F(Dispatch, TouchBeganObserversRunBeforeAnyListener)
{
    listened("button");
    // An observer returns nothing, so it cannot claim a touch or hold one back from the button. It
    // is told of the start only, and the handle is what removes it again.
    const int handle = dispatcher().addTouchBeganObserver([&](const Touch& t) {
        log.push_back("observer at " + std::to_string(static_cast<int>(t.getLocation().x)));
    });
    harness->tap(somewhere);
    dispatcher().removeTouchBeganObserver(handle);
    harness->tap(somewhere);
    EXPECT_EQ(takeLog(),
              (Log{"observer at 300", "button:began", "button:ended", "button:began", "button:ended"}));
}

// --- keys ---------------------------------------------------------------------------

TEST_F(Dispatch, TheKeyInterceptorSeesKeysFirstAndMayConsumeThem)
{
    Node* node = addNode();
    KeyListener* keys = KeyListener::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) {
        log.push_back("pressed " + std::to_string(static_cast<int>(k)));
    };
    keys->onKeyReleased = [&](KeyCode k, Event*) {
        log.push_back("released " + std::to_string(static_cast<int>(k)));
    };
    dispatcher().addListenerWithSceneGraphPriority(keys, node);

    struct Case {
        const char* name;
        // Whether the case installs an interceptor; without one the keys go straight to the
        // listener.
        bool interceptor;
        KeyCode key;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"no interceptor: the back key is code 6", false, KeyCode::Back, {"pressed 6", "released 6"}},
        {"escape is the back key", false, KeyCode::Escape, {"pressed 6", "released 6"}},
        {"interceptor consumes escape", true, KeyCode::Escape, {"intercepted 6", "intercepted 6"}},
        {"interceptor passes enter on",
         true,
         KeyCode::Enter,
         {"intercepted 10", "pressed 10", "intercepted 10", "released 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.interceptor) {
            dispatcher().setKeyInterceptor([&](KeyCode k, bool) {
                log.push_back("intercepted " + std::to_string(static_cast<int>(k)));
                // Back and Escape share the code 6, so this comparison consumes either of them.
                // The interceptor is asked for the press and again for the release, and consuming
                // both leaves the listener nothing.
                return k == KeyCode::Escape;
            });
        }
        harness->key(c.key);
        EXPECT_EQ(takeLog(), c.expected);
        // Cleared after each case, so that one without an interceptor does not inherit the last
        // one.
        dispatcher().setKeyInterceptor(nullptr);
    }

    // A field that ends editing on Escape removes the interceptor while it
    // runs, and goes on using what the interceptor holds.
    dispatcher().setKeyInterceptor(
        [this, what = std::string("editing ended, and then some more")](KeyCode, bool) {
            // This replaces the very function that is running. The dispatcher must keep the old
            // one alive until it returns, since the string read on the next line is stored inside
            // it.
            dispatcher().setKeyInterceptor(nullptr);
            log.push_back(what.substr(0, 13));
            return true;
        });
    harness->key(KeyCode::Escape);
    // The press was consumed, but the interceptor was gone by the time of the release, so that
    // reached the listener. The first 13 characters of the string are "editing ended".
    EXPECT_EQ(takeLog(), (Log{"editing ended", "released 6"}));
}

// --- the mouse wheel ----------------------------------------------------------------

TEST_F(Dispatch, TheWheelGoesToTheTopmostScrollListenerUnderThePoint)
{
    auto scroller = [&](const std::string& name, const Rect& box, bool takes) {
        Node* node = addNode();
        // With the anchor at (0, 0) the position is the node's corner, so the node covers exactly
        // the given box.
        node->setAnchorPoint(Vec2(0, 0));
        node->setPosition(box.origin);
        node->setContentSize(box.size);
        MouseScrollListener* l = MouseScrollListener::create();
        l->onScroll = [this, name, takes](const Vec2&, float, float dy) {
            log.push_back(name + " " + std::to_string(static_cast<int>(dy)));
            // Returning false passes the wheel on to the next listener below whose box holds the
            // point.
            return takes;
        };
        dispatcher().addListenerWithSceneGraphPriority(l, node);
    };
    scroller("big", Rect(0, 0, 1000, 1000), true);
    scroller("small", Rect(100, 100, 200, 200), true);
    scroller("declining", Rect(500, 500, 200, 200), false);

    // (150, 150) lies in both small and big, and small is on top and takes it. (50, 50) lies in
    // big alone. At (600, 600) declining is asked first and passes it on to big. (1200, 1200) is
    // outside all the boxes and logs nothing.
    harness->mouseScroll(Vec2(150, 150), 3);
    harness->mouseScroll(Vec2(50, 50), 2);
    harness->mouseScroll(Vec2(600, 600), 1);
    harness->mouseScroll(Vec2(1200, 1200), 1);
    EXPECT_EQ(takeLog(), (Log{"small 3", "big 2", "declining 1", "big 1"}));
}

// --- modifiers, the navigator and hover ----------------------------------------------

TEST_F(Dispatch, KeysCarryTheirModifiersAndTheNavigatorComesBeforeListeners)
{
    Node* node = addNode();
    KeyListener* keys = KeyListener::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) {
        // The modifiers are not passed to the callback; they are read from the dispatcher, which
        // holds them only while the key event runs.
        log.push_back("pressed " + std::to_string(static_cast<int>(k)) + " mods " +
                      std::to_string(static_cast<unsigned>(dispatcher().getKeyModifiers())));
    };
    dispatcher().addListenerWithSceneGraphPriority(keys, node);
    dispatcher().setKeyNavigator([&](KeyCode k, bool pressed) {
        if (pressed) log.push_back("navigator " + std::to_string(static_cast<int>(k)));
        // Only Tab, code 11, is consumed, so the listener never logs it. C, code 67, goes on to
        // the listener, where Ctrl and Shift together read as 3.
        return k == KeyCode::Tab;
    });
    harness->keyPress(KeyCode::Tab, KeyModifiers::Shift);
    harness->keyPress(KeyCode::C, KeyModifiers::Ctrl | KeyModifiers::Shift);
    EXPECT_EQ(takeLog(), (Log{"navigator 11", "navigator 67", "pressed 67 mods 3"}));
    // Outside a key event no modifier is held.
    EXPECT_EQ(dispatcher().getKeyModifiers(), KeyModifiers::None);
    dispatcher().setKeyNavigator(nullptr);
}

TEST_F(Dispatch, TheTopmostHoverListenerUnderThePointTakesTheHoverAndShapesThePointer)
{
    auto hoverBox = [&](const std::string& name, const Rect& box, PointerShape shape, int z) {
        Node* node = addNode(nullptr, z);
        node->setAnchorPoint(Vec2(0, 0));
        node->setPosition(box.origin);
        node->setContentSize(box.size);
        HoverListener* l = HoverListener::create();
        // The listener does its own hit test: it turns the point into the node's coordinates and
        // answers with a shape if the point is inside. None means that it does not want the hover,
        // and the next listener below is asked.
        l->onHover = [this, node, name, shape](const Vec2& p) {
            const Vec2 local = node->convertToNodeSpace(p);
            const Size s = node->getContentSize();
            return Rect(0, 0, s.width, s.height).containsPoint(local) ? shape : PointerShape::None;
        };
        l->onHoverEnded = [this, name] { log.push_back(name + " left"); };
        dispatcher().addListenerWithSceneGraphPriority(l, node);
        return node;
    };
    hoverBox("field", Rect(0, 0, 400, 400), PointerShape::IBeam, 0);
    // The button lies wholly inside the field's box, and its z of 1 puts it on top, so a point
    // such as (150, 150) belongs to the button.
    hoverBox("button", Rect(100, 100, 100, 100), PointerShape::Hand, 1);

    struct Step {
        const char* name;
        Vec2 at;
        Platform::Cursor cursor;
        Log log;
    };
    // The steps build on one another: a listener logs that it was left when the hover moves away
    // from it, so each expected log depends on where the step before ended.
    const std::vector<Step> steps = {
        {"over the field", {50, 50}, Platform::Cursor::IBeam, {}},
        {"onto the button drawn above it", {150, 150}, Platform::Cursor::Hand, {"field left"}},
        {"off both", {900, 900}, Platform::Cursor::Arrow, {"button left"}},
        {"back on the field", {300, 300}, Platform::Cursor::IBeam, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        harness->hover(step.at);
        EXPECT_EQ(harness->platform().getCursor(), step.cursor);
        EXPECT_EQ(takeLog(), step.log);
    }
    // A press dragged from the button to the field: once let go, the hover
    // is worked out where the button came up.
    harness->hover(Vec2(150, 150));
    // Throws away the "field left" that moving onto the button has just logged.
    takeLog();
    harness->touchDown(Vec2(150, 150));
    harness->touchMove(Vec2(300, 300));
    harness->touchUp(Vec2(300, 300));
    EXPECT_EQ(harness->platform().getCursor(), Platform::Cursor::IBeam);
    // The button is left once for the whole drag, not once for each event in it.
    EXPECT_EQ(takeLog(), (Log{"button left"}));
    // A press the keyboard makes elsewhere leaves the pointer where it is.
    dispatcher().touchBegan(EventDispatcher::KeyboardTouchId, Vec2(150, 150));
    dispatcher().touchEnded(EventDispatcher::KeyboardTouchId, Vec2(150, 150));
    // The keyboard's press was over the button. Had the hover followed it, the cursor would now be
    // a hand and the field would have logged that it was left.
    EXPECT_EQ(harness->platform().getCursor(), Platform::Cursor::IBeam);
    EXPECT_EQ(takeLog(), Log{});

    // Leaving the window ends the hover just as moving off a listener does, and the arrow comes
    // back.
    harness->mouseLeave();
    EXPECT_EQ(harness->platform().getCursor(), Platform::Cursor::Arrow);
    EXPECT_EQ(takeLog(), (Log{"field left"}));
    EXPECT_EQ(dispatcher().getHoveredListener(), nullptr);
}

}  // namespace
