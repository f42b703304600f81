#pragma once
#include <functional>

#include "core/Geometry.h"
#include "core/Ref.h"
#include "input/KeyCode.h"
#include "input/Touch.h"

namespace kite {

class Node;

class EventListener : public Ref {
public:
    void setEnabled(bool value) { enabled = value; }
    [[nodiscard]] bool isEnabled() const { return enabled; }
    // The node the listener is ordered by (scene-graph priority), or null.
    [[nodiscard]] Node* getNode() const { return node; }
    [[nodiscard]] bool isRegistered() const { return registered; }
    [[nodiscard]] int getFixedPriority() const { return fixedPriority; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    bool enabled = true;
    Node* node = nullptr;   // not held: the dispatcher forgets listeners of destroyed nodes
    int fixedPriority = 0;  // used when node is null; lower is asked first
    bool registered = false;
    // Set by EventDispatcher::removeListenersForNode: the node is gone and the
    // listener is never called again.
    bool dead = false;
};

// Touches one at a time. The listener that answers true to onTouchBegan owns
// the touch until it ends or is cancelled; when it swallows, no listener
// below it sees the touch at all.
class TouchListener : public EventListener {
public:
    [[nodiscard]] static TouchListener* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool value) { swallow = value; }
    [[nodiscard]] bool isSwallowTouches() const { return swallow; }

    // A scroll view's listener: it is asked about a touch before the listeners
    // of the node's descendants (and never hides the touch from them), gets
    // every move of touches it claimed, and may take the touch over with
    // EventDispatcher::claimTouch, which cancels it for every other owner.
    void setInterceptsDescendants(bool value) { intercepts = value; }
    bool interceptsDescendants() const { return intercepts; }

    // A listener that follows its gesture wherever it goes, whatever a
    // scroll view around it does: it is offered touches outside the clips of
    // its ancestors (see Node::letsDescendantsTakeInputAt), and it keeps a
    // touch it owns when a scroll view takes the gesture over with
    // EventDispatcher::claimTouch. Rows that forward a drag to their table
    // follow it from anywhere; a tile in a scrolling strip judges tap or drag
    // by the whole movement while the strip scrolls.
    void setFollowsWholeGesture(bool value) { followsGesture = value; }
    bool followsWholeGesture() const { return followsGesture; }

private:
    TouchListener() = default;
    bool swallow = false;
    bool intercepts = false;
    bool followsGesture = false;
};

class KeyListener : public EventListener {
public:
    [[nodiscard]] static KeyListener* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyListener() = default;
};

// The mouse wheel over a point: dy > 0 scrolls the content up (as a finger
// pushing the content up would). The first listener under the point, in
// touch order, that answers true takes it.
class MouseScrollListener : public EventListener {
public:
    [[nodiscard]] static MouseScrollListener* create();
    std::function<bool(const Vec2& location, float dx, float dy)> onScroll;

private:
    MouseScrollListener() = default;
};

// What the mouse pointer is over, as a hover listener answers it: None
// when nothing of the listener's is under the point.
enum class PointerShape { None, Arrow, Hand, IBeam };

// The mouse moving with no button down. The first listener under the point,
// in touch order, that answers a shape takes the hover (nothing below it is
// asked); the listener that had it before and lost it gets onHoverEnded.
class HoverListener : public EventListener {
public:
    [[nodiscard]] static HoverListener* create();
    std::function<PointerShape(const Vec2& location)> onHover;
    std::function<void()> onHoverEnded;

private:
    HoverListener() = default;
};

}  // namespace kite
