#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/RefPtr.h"
#include "input/EventListener.h"

namespace kite {

class Node;

// Routes touches, keys and mouse-wheel events to listeners. Listeners with
// scene-graph priority are asked in reverse draw order (what is drawn on top
// first); listeners of nodes that are not running or not visible (themselves
// or an ancestor) are skipped. Fixed-priority listeners come after them,
// lowest priority value first. Adding or removing listeners from inside a
// handler is safe; it takes effect for the next event.
class EventDispatcher {
public:
    // The dispatcher holds a reference on each listener until it is removed.
    void addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addListenerWithFixedPriority(EventListener* listener, int priority);
    void removeListener(EventListener* listener);
    // Called when a node is destroyed.
    void removeListenersForNode(Node* node);

    // Input from the backend (locations in design units).
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void mouseScroll(const Vec2& location, float dx, float dy);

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

    std::size_t getListenerCount() const;
    bool isTouchActive() const;

private:
    struct Impl;
    Impl* impl();
    std::shared_ptr<Impl> state;
};

}  // namespace kite
