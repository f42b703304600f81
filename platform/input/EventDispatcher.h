#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/RefPtr.h"
#include "input/EventListener.h"

namespace kite {

class Node;

// Routes touches, keys and mouse-wheel events to listeners. Listeners with
// scene-graph priority are asked in reverse draw order of the running scene
// (what is drawn on top first; several listeners of one node in the order
// they were added); listeners of nodes that are not running or not visible
// (themselves or an ancestor) and disabled listeners are skipped.
// Fixed-priority listeners come after them, lowest priority value first.
//
// Adding or removing listeners from inside a handler is safe: a listener
// added during an event is first asked at the next event; a removed one is
// not called again, not even later in the same event.
//
// Touches: one at a time (a second finger while one is down is ignored).
// The listeners that answer true to onTouchBegan own the touch and get its
// moves and its end or cancellation; a swallowing claim hides the touch from
// every listener after it. An owner that is disabled, or whose node leaves
// the stage, while it owns the touch gets onTouchCancelled and nothing more.
// Keys go to the key interceptor first, then to the key navigator, then to
// every key listener in order (Event::stopPropagation ends that).
//
// Hover: the mouse moving with no button down goes to the hover listeners
// (one takes it, see HoverListener), and the platform's pointer takes the
// shape the taker answers. After a touch ends under a mouse pointer the
// hover is worked out again, as what lies under it may have changed.
class EventDispatcher {
public:
    EventDispatcher() = default;
    // Listeners still registered become free to be added to another dispatcher.
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher holds a reference on each listener until it is removed.
    void addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addListenerWithFixedPriority(EventListener* listener, int priority);
    void removeListener(EventListener* listener);
    // Node's destructor calls this: every listener of the node is marked dead
    // and never called again, even in the middle of an event.
    void removeListenersForNode(Node* node);

    // Input from the backend (locations in design units).
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id);
    void keyPressed(KeyCode key, KeyModifiers modifiers = KeyModifiers::None);
    void keyReleased(KeyCode key, KeyModifiers modifiers = KeyModifiers::None);
    void mouseScroll(const Vec2& location, float dx, float dy);
    // The mouse pointer moved to `location` with no button down.
    void mouseMoved(const Vec2& location);
    // The pointer left the window: nothing is hovered.
    void mouseLeft();

    // The modifiers held with the key being delivered (None outside a key event).
    KeyModifiers getKeyModifiers() const;

    // The id of presses the keyboard makes (Enter on a button): they do not
    // move the mouse pointer.
    static constexpr int KeyboardTouchId = 1000;

    // Makes `owner` the only owner of a touch: every other listener that
    // claimed it gets onTouchCancelled and sees no more of it.
    void claimTouch(Touch* touch, TouchListener* owner);

    // Runs before a touch-began is offered to any listener (text fields end
    // editing here, so a tap elsewhere sees the edited value).
    using TouchObserver = std::function<void(const Touch&)>;
    int addTouchBeganObserver(TouchObserver observer);
    void removeTouchBeganObserver(int handle);

    // Key events go first to this handler when set (the focused text field);
    // when it answers true, the listeners do not see the key.
    using KeyInterceptor = std::function<bool(KeyCode, bool pressed)>;
    void setKeyInterceptor(KeyInterceptor interceptor);
    // Keys the interceptor did not take go next to this handler (keyboard
    // navigation between controls); when it answers true, the listeners do
    // not see the key.
    void setKeyNavigator(KeyInterceptor navigator);

    // The listener that has the hover, or null.
    HoverListener* getHoveredListener() const;

    std::size_t getListenerCount() const;
    // Whether a finger is down (claimed or not).
    bool isTouchActive() const;
    // The touch of the finger that is down, or null.
    Touch* getActiveTouch() const;

private:
    struct Impl;
    Impl* impl();
    std::shared_ptr<Impl> state;
};

}  // namespace kite
