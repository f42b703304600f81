// ScrollView: a clipped view onto a larger container. Dragging with
// resistance past the ends, flicking with deceleration, bouncing back,
// animated offsets and the mouse wheel; a drag cancels the press of what lies
// under the finger.
//
// Sections: creation; geometry (offset range, visibility); offset (set,
// animated, spring back); touches; zoom, drawing, stage.

#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "render/Renderer.h"
#include "system/Director.h"
#include "system/Platform.h"

namespace kite {

namespace {

const char* const StepKey = "kite.ScrollView.step";

// Speed left after one second of coasting: the flick fades out over about
// half a second, as lists on phones do.
constexpr float DecayPerSecond = 0.135f;
// Below this speed (design units per second) coasting stops.
constexpr float StopSpeed = 20.0f;
// Only the finger's last tenth of a second counts for the release speed; a
// finger that rested longer than RestSeconds before lifting throws nothing.
constexpr double SpeedWindow = 0.1;
constexpr double RestSeconds = 0.05;
// Past an end the content follows the finger at half speed.
constexpr float Resistance = 0.5f;

double gestureClock()
{
    if (Platform* platform = Platform::get()) return platform->now();
    Director* director = Director::getInstance();
    return static_cast<double>(director->getFrameCount()) * director->getAnimationInterval();
}

float easeOut(float t)
{
    const float u = 1 - t;
    return 1 - u * u * u;
}

}  // namespace

struct ScrollView::Impl {
    RefPtr<TouchListener> touchListener;
    RefPtr<MouseScrollListener> wheelListener;
    bool touchEnabled = true;

    bool tracking = false;
    int touchId = -1;
    Vec2 startLocal;   // where the finger came down, in view coordinates
    Vec2 anchorLocal;  // where the drag took hold
    Vec2 anchorRaw;    // the offset at that moment, before resistance
    struct Sample {
        double time;
        Vec2 offset;
    };
    std::vector<Sample> samples;

    bool animating = false;
    Vec2 animFrom, animTo;
    float animElapsed = 0, animDuration = 0;

    bool decelerating = false;
    Vec2 velocity;

    float zoom = 1;
    bool scheduled = false;
};

ScrollView* ScrollView::create(const Size& size, Node* content)
{
    return createWith(new (std::nothrow) ScrollView(),
                      [&](ScrollView& view) { return view.initWithViewSize(size, content); });
}

ScrollView::~ScrollView()
{
    delete impl;
}

bool ScrollView::initWithViewSize(const Size& size, Node* content)
{
    if (!Layer::init()) return false;
    impl = new (std::nothrow) Impl();
    if (!impl) return false;

    setContainer(content);
    if (!container) return false;
    setViewSize(size);

    // Asked before the buttons and fields inside, so a drag can take the
    // touch from them; swallowing keeps the touch from what lies below.
    impl->touchListener = TouchListener::create();
    impl->touchListener->setSwallowTouches(true);
    impl->touchListener->setInterceptsDescendants(true);
    impl->touchListener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    impl->touchListener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    impl->touchListener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    impl->touchListener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    // What is scrolled out of the view is cut off from touches too, also
    // while the view's own drag handling is off.

    impl->wheelListener = MouseScrollListener::create();
    impl->wheelListener->onScroll = [this](const Vec2& p, float dx, float dy) { return wheel(p, dx, dy); };

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addListenerWithSceneGraphPriority(impl->touchListener, this);
    dispatcher->addListenerWithSceneGraphPriority(impl->wheelListener, this);
    return true;
}

// --- geometry ---------------------------------------------------------------

void ScrollView::setViewSize(const Size& size)
{
    viewSize = size;
    Node::setContentSize(size);
    onLayoutChanged();
}

void ScrollView::setContainer(Node* node)
{
    if (!node) node = Node::create();
    if (!node || node == container) return;
    if (!KITE_CHECK(node->getParent() == nullptr,
                    "give ScrollView a container that is not in the tree yet (removeFromParent first)")) {
        return;
    }
    if (container) removeChild(container);
    container = node;
    // The container's position is the content offset: it must place the
    // container's lower-left corner whatever its anchor.
    container->setPositionByAnchor(false);
    if (impl) container->setScale(impl->zoom);
    addChild(container, 0);
}

void ScrollView::setContentSize(const Size& size)
{
    if (!container) {
        // Layer::init sizes the node before there is a container.
        Node::setContentSize(size);
        return;
    }
    container->setContentSize(size);
}

Size ScrollView::getContainerSize() const
{
    if (!container) return Size();
    const Size s = container->getContentSize();
    return Size(s.width * container->getScaleX(), s.height * container->getScaleY());
}

Vec2 ScrollView::getContentOffset() const
{
    return container ? container->getPosition() : Vec2();
}

Vec2 ScrollView::minContainerOffset() const
{
    const Size content = getContainerSize();
    return Vec2(std::min(0.0f, viewSize.width - content.width),
                std::min(0.0f, viewSize.height - content.height));
}

Vec2 ScrollView::maxContainerOffset() const
{
    return Vec2(0, 0);
}

Vec2 ScrollView::scrollAxes() const
{
    switch (direction) {
        case Direction::Horizontal:
            return Vec2(1, 0);
        case Direction::Vertical:
            return Vec2(0, 1);
        case Direction::Both:
            break;
    }
    return Vec2(1, 1);
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const
{
    // Only the axes the view scrolls along are held to the range; the other
    // axis stays where the app put it.
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset(), axes = scrollAxes();
    Vec2 out = offset;
    if (axes.x != 0) out.x = std::clamp(offset.x, lo.x, std::max(lo.x, hi.x));
    if (axes.y != 0) out.y = std::clamp(offset.y, lo.y, std::max(lo.y, hi.y));
    return out;
}

bool ScrollView::containsWorldPoint(const Vec2& world) const
{
    return letsDescendantsTakeInputAt(world) && isInputVisibleAt(world);
}

bool ScrollView::letsDescendantsTakeInputAt(const Vec2& worldPoint) const
{
    return Rect(0, 0, viewSize.width, viewSize.height).containsPoint(convertToNodeSpace(worldPoint));
}

void ScrollView::setDirection(Direction d)
{
    if (d == direction) return;
    direction = d;
    onLayoutChanged();
}

// --- offset -----------------------------------------------------------------

void ScrollView::moveContainerTo(const Vec2& offset)
{
    if (!container || container->getPosition() == offset) return;
    container->setPosition(offset);
    onOffsetChanged();
}

void ScrollView::onOffsetChanged()
{
    if (delegate) delegate->onScrolled(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, AnimationSeconds);
        return;
    }
    stopScrolling();
    moveContainerTo(bounceable ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds)
{
    stopScrolling();
    const Vec2 target = bounceable ? offset : clampOffset(offset);
    if (seconds <= 0) {
        moveContainerTo(target);
        return;
    }
    impl->animating = true;
    impl->animFrom = getContentOffset();
    impl->animTo = target;
    impl->animElapsed = 0;
    impl->animDuration = seconds;
    updateSchedule();
}

bool ScrollView::isScrolling() const
{
    return impl->animating || impl->decelerating;
}

void ScrollView::stopScrolling()
{
    impl->animating = false;
    impl->decelerating = false;
    impl->velocity = Vec2();
    updateSchedule();
}

void ScrollView::springBack()
{
    const Vec2 offset = getContentOffset(), target = clampOffset(offset);
    if (target == offset) return;
    setContentOffsetInDuration(target, BounceSeconds);
}

void ScrollView::updateSchedule()
{
    const bool wanted = impl->animating || impl->decelerating;
    if (wanted == impl->scheduled) return;
    impl->scheduled = wanted;
    if (wanted) {
        schedule(StepKey, [this](float dt) { step(dt); });
    } else {
        unschedule(StepKey);
    }
}

void ScrollView::step(float dt)
{
    if (impl->animating) {
        impl->animElapsed += dt;
        // Frame times add up with rounding: a hair short of the end is the end.
        const float t = impl->animElapsed / impl->animDuration;
        if (t >= 1 - 1e-4f) {
            impl->animating = false;
            moveContainerTo(impl->animTo);
        } else {
            moveContainerTo(impl->animFrom + (impl->animTo - impl->animFrom) * easeOut(t));
        }
    } else if (impl->decelerating) {
        Vec2 next = getContentOffset() + impl->velocity * dt;
        impl->velocity = impl->velocity * std::pow(DecayPerSecond, dt);
        const Vec2 held = clampOffset(next);
        bool stop = impl->velocity.length() < StopSpeed;
        if (held != next) {
            // Coasting into an end: a bouncing view springs back from where
            // it got to, another stops at the end.
            if (bounceable) {
                impl->decelerating = false;
                moveContainerTo(next);
                springBack();
                updateSchedule();
                return;
            }
            next = held;
            stop = true;
        }
        moveContainerTo(next);
        if (stop) {
            impl->decelerating = false;
            springBack();
        }
    }
    updateSchedule();
}

// --- touches ----------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled)
{
    if (impl->touchEnabled == enabled) return;
    impl->touchEnabled = enabled;
    impl->touchListener->setEnabled(enabled);
    impl->wheelListener->setEnabled(enabled);
    if (!enabled && impl->tracking) touchCancelled();
}

bool ScrollView::isTouchEnabled() const
{
    return impl->touchEnabled;
}

bool ScrollView::touchBegan(Touch* touch)
{
    if (!impl->touchEnabled || impl->tracking || !container) return false;
    if (!containsWorldPoint(touch->getLocation())) return false;
    impl->tracking = true;
    impl->touchId = touch->getId();
    dragging = false;
    // A finger on a moving list holds it where it is.
    stopScrolling();
    impl->startLocal = convertToNodeSpace(touch->getLocation());
    impl->samples.clear();
    return true;
}

void ScrollView::touchMoved(Touch* touch)
{
    if (!impl->tracking || touch->getId() != impl->touchId) return;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Vec2 axes = scrollAxes();
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();

    // Resistance past the ends, and its inverse (to pick up a view that was
    // still out of range when the finger came down).
    auto resist = [&](float raw, float a, float b) {
        if (!bounceable) return std::clamp(raw, a, std::max(a, b));
        if (raw < a) return a + (raw - a) * Resistance;
        if (raw > b) return b + (raw - b) * Resistance;
        return raw;
    };
    auto unresist = [&](float shown, float a, float b) {
        if (shown < a) return a + (shown - a) / Resistance;
        if (shown > b) return b + (shown - b) / Resistance;
        return shown;
    };

    if (!dragging) {
        const Vec2 moved = local - impl->startLocal;
        const float along = direction == Direction::Both       ? moved.length()
                            : direction == Direction::Vertical ? std::fabs(moved.y)
                                                               : std::fabs(moved.x);
        if (along <= DragThreshold) return;
        // The finger is scrolling: the press of whatever lies under it is
        // cancelled, and the content moves from here on (no jump).
        dragging = true;
        impl->anchorLocal = local;
        const Vec2 offset = getContentOffset();
        impl->anchorRaw = Vec2(unresist(offset.x, lo.x, hi.x), unresist(offset.y, lo.y, hi.y));
        impl->samples.push_back({gestureClock(), offset});
        Director::getInstance()->getEventDispatcher()->claimTouch(touch, impl->touchListener);
        return;
    }

    const Vec2 delta = local - impl->anchorLocal;
    const Vec2 offset = getContentOffset();
    Vec2 target = offset;
    if (axes.x != 0) target.x = resist(impl->anchorRaw.x + delta.x, lo.x, hi.x);
    if (axes.y != 0) target.y = resist(impl->anchorRaw.y + delta.y, lo.y, hi.y);
    moveContainerTo(target);

    const double now = gestureClock();
    impl->samples.push_back({now, getContentOffset()});
    while (impl->samples.size() > 2 && now - impl->samples.front().time > SpeedWindow) {
        impl->samples.erase(impl->samples.begin());
    }
}

void ScrollView::touchEnded(Touch* touch)
{
    if (!impl->tracking || touch->getId() != impl->touchId) return;
    impl->tracking = false;
    RefPtr<ScrollView> keep(this);
    if (!dragging) {
        springBack();
        onTapped(touch->getLocation());
        return;
    }
    dragging = false;

    Vec2 velocity;
    const double now = gestureClock();
    if (impl->samples.size() >= 2 && now - impl->samples.back().time <= RestSeconds) {
        const auto& first = impl->samples.front();
        const auto& last = impl->samples.back();
        const double span = last.time - first.time;
        if (span > 0) velocity = (last.offset - first.offset) / static_cast<float>(span);
    }
    impl->samples.clear();

    const Vec2 offset = getContentOffset();
    if (clampOffset(offset) != offset) {
        springBack();
    } else if (velocity.length() >= StopSpeed) {
        impl->decelerating = true;
        impl->velocity = velocity;
        updateSchedule();
    }
}

void ScrollView::touchCancelled()
{
    if (!impl->tracking) return;
    impl->tracking = false;
    dragging = false;
    impl->samples.clear();
    springBack();
}

bool ScrollView::wheel(const Vec2& location, float dx, float dy)
{
    if (!impl->touchEnabled || impl->tracking || !container) return false;
    if (!containsWorldPoint(location)) return false;
    // The wheel's distances are design units; dy > 0 moves the content up,
    // as a finger pushing it up would. A horizontal strip turns the ordinary
    // (vertical) wheel into sideways motion, content moving left as it would
    // move up.
    Vec2 delta;
    switch (direction) {
        case Direction::Vertical:
            delta = Vec2(0, dy);
            break;
        case Direction::Horizontal:
            delta = Vec2(dx != 0 ? -dx : -dy, 0);
            break;
        case Direction::Both:
            delta = Vec2(-dx, dy);
            break;
    }
    const Vec2 target = clampOffset(getContentOffset() + delta * WheelStep);
    stopScrolling();
    moveContainerTo(target);
    return true;
}

// --- zoom, drawing, stage ---------------------------------------------------

void ScrollView::setZoomScale(float scale)
{
    if (!KITE_CHECK(scale > 0, "give ScrollView::setZoomScale a scale above 0")) return;
    if (scale == impl->zoom) return;
    impl->zoom = scale;
    container->setScale(scale);
    if (delegate) delegate->onZoomed(this);
    if (!bounceable) moveContainerTo(clampOffset(getContentOffset()));
}

float ScrollView::getZoomScale() const
{
    return impl->zoom;
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToPixels)
{
    if (!isVisible()) return;
    const AffineTransform toPixels = parentToPixels.concat(getNodeToParentTransform());
    renderer.pushClip(toPixels.apply(Rect(0, 0, viewSize.width, viewSize.height)));
    Layer::visit(renderer, parentToPixels);
    renderer.popClip();
}

void ScrollView::onExit()
{
    // The dispatcher forgets a touch whose node leaves the stage.
    impl->tracking = false;
    dragging = false;
    impl->samples.clear();
    Layer::onExit();
}

}  // namespace kite
