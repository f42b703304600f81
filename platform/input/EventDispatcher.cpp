// EventDispatcher: hands touches, keys and mouse-wheel events to listeners.
// Scene-graph listeners are asked in reverse draw order, within the clipping
// of scroll views; fixed-priority ones after; one owner per touch.
//
// Sections: ordering and clipping of scene-graph listeners; registration;
// touches (began, moved, ended, claims); keys and the mouse wheel.

#include "input/EventDispatcher.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "core/Log.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "system/Director.h"
#include "system/Platform.h"

namespace kite {

namespace {

constexpr std::size_t NoLimit = std::numeric_limits<std::size_t>::max();

// One listener in the order it is asked, with the end (exclusive) of its
// node's subtree in that order: an intercepting listener that swallows hides
// the touch from what comes after its subtree, not from the subtree itself.
struct Asked {
    RefPtr<EventListener> listener;
    std::size_t subtreeEnd = 0;
};

bool runningNode(const EventListener* l)
{
    return l->getNode() == nullptr || l->getNode()->isRunning();
}

}  // namespace

struct EventDispatcher::Impl {
    std::vector<RefPtr<EventListener>> listeners;  // in the order they were added

    RefPtr<Touch> touch;  // the finger that is down
    std::vector<RefPtr<TouchListener>> owners;

    struct Observer {
        int handle;
        TouchObserver fn;
    };
    std::vector<Observer> observers;
    int nextObserver = 1;

    KeyInterceptor keyInterceptor;
    KeyInterceptor keyNavigator;
    KeyModifiers modifiers = KeyModifiers::None;

    RefPtr<HoverListener> hovered;
    bool pointerInside = false;
    Vec2 pointer;
    PointerShape shownShape = PointerShape::Arrow;

    bool isOwner(const TouchListener* l) const
    {
        return std::any_of(owners.begin(), owners.end(), [l](const auto& o) { return o.get() == l; });
    }
    void dropOwner(const TouchListener* l)
    {
        owners.erase(
            std::remove_if(owners.begin(), owners.end(), [l](const auto& o) { return o.get() == l; }),
            owners.end());
    }

    // The listeners of one kind in the order they are asked: scene-graph ones
    // in reverse draw order of the running scene (only where `point`, when
    // given, passes every clipping ancestor), then fixed-priority ones.
    template <class Kind>
    std::vector<Asked> order(const Vec2* point) const
    {
        std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
        std::vector<EventListener*> fixed;
        for (const auto& l : listeners) {
            if (!l->isRegistered()) continue;
            if (!dynamic_cast<Kind*>(l.get())) continue;
            if (l->getNode())
                byNode[l->getNode()].push_back(l.get());
            else
                fixed.push_back(l.get());
        }

        std::vector<Asked> result;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (scene && !byNode.empty()) visit(scene, byNode, point, result);

        std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
            return a->getFixedPriority() < b->getFixedPriority();
        });
        for (EventListener* l : fixed) result.push_back(Asked{RefPtr<EventListener>(l), result.size() + 1});
        return result;
    }

    // Reverse of the draw order: the node draws its children of negative
    // z-order, then itself, then the rest; so the rest (last drawn first) is
    // asked before the node, and the negative ones after it. An intercepting
    // listener (a scroll view) goes before its node's whole subtree. Below a
    // clipping ancestor that rejects the point only listeners that ignore
    // clipping are taken.
    void visit(Node* node, const std::unordered_map<const Node*, std::vector<EventListener*>>& byNode,
               const Vec2* point, std::vector<Asked>& out, bool clipped = false) const
    {
        if (!node->isVisible() || !node->isRunning()) return;
        const std::vector<EventListener*>* own = nullptr;
        if (auto it = byNode.find(node); it != byNode.end()) own = &it->second;
        const auto take = [clipped](EventListener* l, bool intercepting) {
            auto* t = dynamic_cast<TouchListener*>(l);
            if ((t && t->interceptsDescendants()) != intercepting) return false;
            return !clipped || (t && t->followsWholeGesture());
        };

        const std::size_t first = out.size();
        if (own) {
            for (EventListener* l : *own)
                if (take(l, true)) out.push_back(Asked{RefPtr<EventListener>(l), 0});
        }
        const std::size_t interceptorsEnd = out.size();

        bool childrenClipped = clipped;
        if (point && !clipped) childrenClipped = !node->letsDescendantsTakeInputAt(*point);
        const std::vector<Node*> children = node->getSortedChildren();
        auto firstNonNegative = std::find_if(children.begin(), children.end(),
                                             [](const Node* c) { return c->getLocalZOrder() >= 0; });
        for (auto it = children.rbegin(); it != std::make_reverse_iterator(firstNonNegative); ++it)
            visit(*it, byNode, point, out, childrenClipped);
        if (own) {
            for (EventListener* l : *own)
                if (take(l, false)) out.push_back(Asked{RefPtr<EventListener>(l), out.size() + 1});
        }
        for (auto it = std::make_reverse_iterator(firstNonNegative); it != children.rend(); ++it)
            visit(*it, byNode, point, out, childrenClipped);

        for (std::size_t i = first; i < interceptorsEnd; ++i) out[i].subtreeEnd = out.size();
    }

    // Works out which hover listener has the point and shows its pointer.
    void hover(const Vec2& location);
    void setHovered(const RefPtr<HoverListener>& taker);
    void showShape(PointerShape shape);

    enum class Phase { Moved, Ended, Cancelled };

    // Hands a move, end or cancellation to the owners, in the order they
    // claimed the touch. `mustStillOwn`: skip owners that lost the touch in
    // the meantime (claimTouch from an earlier owner's handler).
    void deliver(const RefPtr<Touch>& t, const std::vector<RefPtr<TouchListener>>& to, Phase phase,
                 bool mustStillOwn)
    {
        Event event;
        for (const auto& l : to) {
            if (!l->isRegistered()) continue;
            if (mustStillOwn && (touch != t || !isOwner(l.get()))) continue;
            // Disabled or off stage while owning: cancelled once, then left alone.
            if (!l->isEnabled() || !runningNode(l.get())) {
                dropOwner(l.get());
                if (l->onTouchCancelled) l->onTouchCancelled(t, &event);
                continue;
            }
            switch (phase) {
                case Phase::Moved:
                    if (l->onTouchMoved) l->onTouchMoved(t, &event);
                    break;
                case Phase::Ended:
                    if (l->onTouchEnded) l->onTouchEnded(t, &event);
                    break;
                case Phase::Cancelled:
                    if (l->onTouchCancelled) l->onTouchCancelled(t, &event);
                    break;
            }
            if (event.isStopped()) break;
        }
    }

    void deliverKey(KeyCode key, bool pressed)
    {
        // A copy: the interceptor usually removes itself (editing ends) while it runs.
        const KeyInterceptor interceptor = keyInterceptor;
        if (interceptor && interceptor(key, pressed)) return;
        const KeyInterceptor navigator = keyNavigator;
        if (navigator && navigator(key, pressed)) return;
        const std::vector<Asked> asked = order<KeyListener>(nullptr);
        Event event;
        for (const Asked& a : asked) {
            auto* l = static_cast<KeyListener*>(a.listener.get());
            if (!l->isRegistered() || !l->isEnabled() || !runningNode(l)) continue;
            const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
            if (handler) handler(key, &event);
            if (event.isStopped()) break;
        }
    }
};

void EventDispatcher::Impl::hover(const Vec2& location)
{
    const std::vector<Asked> asked = order<HoverListener>(&location);
    RefPtr<HoverListener> taker;
    PointerShape shape = PointerShape::None;
    for (const Asked& a : asked) {
        auto* l = static_cast<HoverListener*>(a.listener.get());
        if (!l->isRegistered() || !l->isEnabled() || !runningNode(l) || !l->onHover) continue;
        shape = l->onHover(location);
        if (shape != PointerShape::None) {
            taker = l;
            break;
        }
    }
    setHovered(taker);
    showShape(shape);
}

void EventDispatcher::Impl::setHovered(const RefPtr<HoverListener>& taker)
{
    if (hovered == taker) return;
    RefPtr<HoverListener> previous = hovered;
    hovered = taker;
    if (previous && previous->isRegistered() && previous->onHoverEnded) previous->onHoverEnded();
}

void EventDispatcher::Impl::showShape(PointerShape shape)
{
    if (shape == PointerShape::None) shape = PointerShape::Arrow;
    if (shape == shownShape) return;
    shownShape = shape;
    Platform* platform = Platform::get();
    if (!platform) return;
    switch (shape) {
        case PointerShape::Hand:
            platform->setCursor(Platform::Cursor::Hand);
            break;
        case PointerShape::IBeam:
            platform->setCursor(Platform::Cursor::IBeam);
            break;
        default:
            platform->setCursor(Platform::Cursor::Arrow);
            break;
    }
}

EventDispatcher::Impl* EventDispatcher::impl()
{
    if (!state) state = std::make_shared<Impl>();
    return state.get();
}

EventDispatcher::~EventDispatcher()
{
    if (!state) return;
    for (const auto& l : state->listeners) l->registered = false;
    state->listeners.clear();
}

// --- registration ------------------------------------------------------------

void EventDispatcher::addListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!KITE_CHECK(listener != nullptr, "pass a listener to add")) return;
    if (!KITE_CHECK(node != nullptr, "scene-graph priority needs the node the listener belongs to")) return;
    if (!KITE_CHECK(!listener->registered, "a listener is added once; remove it before adding it again"))
        return;
    if (!KITE_CHECK(!listener->dead, "this listener's node was destroyed; make a new listener")) return;
    listener->node = node;
    listener->registered = true;
    impl()->listeners.emplace_back(listener);
}

void EventDispatcher::addListenerWithFixedPriority(EventListener* listener, int priority)
{
    if (!KITE_CHECK(listener != nullptr, "pass a listener to add")) return;
    if (!KITE_CHECK(!listener->registered, "a listener is added once; remove it before adding it again"))
        return;
    if (!KITE_CHECK(!listener->dead, "this listener's node was destroyed; make a new listener")) return;
    listener->node = nullptr;
    listener->fixedPriority = priority;
    listener->registered = true;
    impl()->listeners.emplace_back(listener);
}

void EventDispatcher::removeListener(EventListener* listener)
{
    if (!listener || !listener->registered || !state) return;
    auto keep = state;
    RefPtr<EventListener> hold(listener);
    listener->registered = false;
    if (auto* t = dynamic_cast<TouchListener*>(listener)) keep->dropOwner(t);
    auto& all = keep->listeners;
    all.erase(
        std::remove_if(all.begin(), all.end(), [listener](const auto& l) { return l.get() == listener; }),
        all.end());
}

void EventDispatcher::removeListenersForNode(Node* node)
{
    if (!node || !state) return;
    auto keep = state;
    std::vector<RefPtr<EventListener>> gone;
    auto& all = keep->listeners;
    for (const auto& l : all) {
        if (l->node != node) continue;
        l->dead = true;
        l->registered = false;
        l->node = nullptr;
        gone.push_back(l);
    }
    for (const auto& l : gone)
        if (auto* t = dynamic_cast<TouchListener*>(l.get())) keep->dropOwner(t);
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& l) { return l->dead; }), all.end());
}

std::size_t EventDispatcher::getListenerCount() const
{
    return state ? state->listeners.size() : 0;
}

bool EventDispatcher::isTouchActive() const
{
    return state && state->touch;
}

Touch* EventDispatcher::getActiveTouch() const
{
    return state ? state->touch.get() : nullptr;
}

// --- touches -----------------------------------------------------------------

void EventDispatcher::touchBegan(int id, const Vec2& location)
{
    impl();
    auto keep = state;
    Impl& s = *keep;
    if (s.touch) return;  // one finger at a time
    Touch* created = Touch::create(id, location);
    if (!created) return;
    RefPtr<Touch> touch(created);
    s.touch = touch;
    s.owners.clear();

    // Observers first: a focused text field ends editing here, so whatever
    // the tap reaches sees the edited value.
    const auto observers = s.observers;
    for (const auto& o : observers) {
        const bool stillThere = std::any_of(s.observers.begin(), s.observers.end(),
                                            [&](const Impl::Observer& x) { return x.handle == o.handle; });
        if (stillThere && o.fn) o.fn(*touch);
    }
    if (s.touch != touch) return;  // an observer cancelled it

    const std::vector<Asked> asked = s.order<TouchListener>(&location);
    Event event;
    std::size_t stopAt = NoLimit;
    for (std::size_t i = 0; i < asked.size() && i < stopAt; ++i) {
        auto* l = static_cast<TouchListener*>(asked[i].listener.get());
        if (!l->isRegistered() || !l->isEnabled() || !runningNode(l) || !l->onTouchBegan) continue;
        const bool claimed = l->onTouchBegan(touch, &event);
        if (s.touch != touch) return;  // cancelled from inside the handler
        if (claimed && l->isRegistered() && !s.isOwner(l)) s.owners.emplace_back(l);
        if (event.isStopped()) break;
        if (claimed && l->isSwallowTouches()) {
            if (!l->interceptsDescendants()) break;
            stopAt = std::min(stopAt, asked[i].subtreeEnd);
        }
    }
}

void EventDispatcher::touchMoved(int id, const Vec2& location)
{
    if (!state || !state->touch || state->touch->getId() != id) return;
    auto keep = state;
    RefPtr<Touch> touch = keep->touch;
    touch->moveTo(location);
    const auto owners = keep->owners;
    keep->deliver(touch, owners, Impl::Phase::Moved, true);
}

void EventDispatcher::touchEnded(int id, const Vec2& location)
{
    if (!state || !state->touch || state->touch->getId() != id) return;
    auto keep = state;
    RefPtr<Touch> touch = keep->touch;
    if (touch->getLocation() != location) touch->moveTo(location);
    // The touch is over before the handlers run: whatever they start (a new
    // scene, a popup) begins with no finger down.
    const auto owners = keep->owners;
    keep->touch = nullptr;
    keep->owners.clear();
    keep->deliver(touch, owners, Impl::Phase::Ended, false);
    // A mouse button let go: the pointer is where the touch ended.
    if (keep->pointerInside && id != KeyboardTouchId) keep->pointer = location;
    if (keep->pointerInside && !keep->touch) keep->hover(keep->pointer);
}

void EventDispatcher::touchCancelled(int id)
{
    if (!state || !state->touch || state->touch->getId() != id) return;
    auto keep = state;
    RefPtr<Touch> touch = keep->touch;
    const auto owners = keep->owners;
    keep->touch = nullptr;
    keep->owners.clear();
    keep->deliver(touch, owners, Impl::Phase::Cancelled, false);
    if (keep->pointerInside && !keep->touch) keep->hover(keep->pointer);
}

void EventDispatcher::claimTouch(Touch* touch, TouchListener* owner)
{
    if (!KITE_CHECK(owner != nullptr, "claimTouch needs the listener that takes the touch")) return;
    if (!state || !touch || state->touch.get() != touch) {
        KITE_CHECK(false, "claimTouch takes only the touch that is down, from a touch handler");
        return;
    }
    auto keep = state;
    RefPtr<Touch> hold(touch);
    std::vector<RefPtr<TouchListener>> others;
    std::vector<RefPtr<TouchListener>> kept;
    for (const auto& o : keep->owners) {
        if (o.get() == owner) continue;
        (o->followsWholeGesture() ? kept : others).push_back(o);
    }
    keep->owners.clear();
    keep->owners.emplace_back(owner);
    for (const auto& o : kept) keep->owners.push_back(o);
    Event event;
    for (const auto& o : others)
        if (o->isRegistered() && o->onTouchCancelled) o->onTouchCancelled(hold, &event);
}

int EventDispatcher::addTouchBeganObserver(TouchObserver observer)
{
    Impl* s = impl();
    const int handle = s->nextObserver++;
    s->observers.push_back(Impl::Observer{handle, std::move(observer)});
    return handle;
}

void EventDispatcher::removeTouchBeganObserver(int handle)
{
    if (!state) return;
    auto& list = state->observers;
    list.erase(
        std::remove_if(list.begin(), list.end(), [handle](const auto& o) { return o.handle == handle; }),
        list.end());
}

// --- keys and the mouse wheel ------------------------------------------------

void EventDispatcher::setKeyInterceptor(KeyInterceptor interceptor)
{
    impl()->keyInterceptor = std::move(interceptor);
}

void EventDispatcher::setKeyNavigator(KeyInterceptor navigator)
{
    impl()->keyNavigator = std::move(navigator);
}

void EventDispatcher::keyPressed(KeyCode key, KeyModifiers modifiers)
{
    impl();
    auto keep = state;
    const KeyModifiers outer = keep->modifiers;
    keep->modifiers = modifiers;
    keep->deliverKey(key, true);
    keep->modifiers = outer;
}

void EventDispatcher::keyReleased(KeyCode key, KeyModifiers modifiers)
{
    impl();
    auto keep = state;
    const KeyModifiers outer = keep->modifiers;
    keep->modifiers = modifiers;
    keep->deliverKey(key, false);
    keep->modifiers = outer;
}

KeyModifiers EventDispatcher::getKeyModifiers() const
{
    return state ? state->modifiers : KeyModifiers::None;
}

void EventDispatcher::mouseMoved(const Vec2& location)
{
    impl();
    auto keep = state;
    keep->pointerInside = true;
    keep->pointer = location;
    // While a button is down the pointer drags: hover waits for the release.
    if (keep->touch) return;
    keep->hover(location);
}

void EventDispatcher::mouseLeft()
{
    if (!state) return;
    auto keep = state;
    keep->pointerInside = false;
    keep->setHovered(nullptr);
    keep->showShape(PointerShape::Arrow);
}

HoverListener* EventDispatcher::getHoveredListener() const
{
    return state ? state->hovered.get() : nullptr;
}

void EventDispatcher::mouseScroll(const Vec2& location, float dx, float dy)
{
    impl();
    auto keep = state;
    const std::vector<Asked> asked = keep->order<MouseScrollListener>(&location);
    for (const Asked& a : asked) {
        auto* l = static_cast<MouseScrollListener*>(a.listener.get());
        if (!l->isRegistered() || !l->isEnabled() || !runningNode(l) || !l->onScroll) continue;
        if (Node* node = l->getNode()) {
            const Vec2 p = node->convertToNodeSpace(location);
            const Size size = node->getContentSize();
            if (!Rect(0, 0, size.width, size.height).containsPoint(p)) continue;
        }
        if (l->onScroll(location, dx, dy)) return;
    }
}

}  // namespace kite
