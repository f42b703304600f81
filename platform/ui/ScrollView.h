#pragma once
#include "scene/Layer.h"

namespace kite {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset.
    virtual void onScrolled(ScrollView*) {}
    // After every change of the zoom scale.
    virtual void onZoomed(ScrollView*) {}
};

// Shows a window of view size onto a container that can be larger. The
// content offset is the container's position inside the view: (0, 0) puts the
// container's lower-left corner at the view's lower-left corner; an offset of
// (0, viewHeight - containerHeight) shows the container's top. Drawing is
// clipped to the view. A drag scrolls (with deceleration after release) and,
// once it moves, cancels the press of any button or field inside; bouncing
// views may be pulled past their ends and spring back. The mouse wheel
// scrolls too.
//
// The node's own content size is the view size; setContentSize sizes the
// container.
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    [[nodiscard]] static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    [[nodiscard]] const Size& getViewSize() const { return viewSize; }
    // The container becomes a child placed by its lower-left corner; its
    // position is the content offset. Null gives an empty node.
    void setContainer(Node* container);
    [[nodiscard]] Node* getContainer() const { return container; }
    // The container's size.
    void setContentSize(const Size& size) override;
    Size getContainerSize() const;

    // Not animated: the offset is set at once, ending any running scroll
    // animation or deceleration; a view that does not bounce keeps it within
    // [minContainerOffset, maxContainerOffset]. Animated: over AnimationSeconds.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves the offset to the target over the given seconds (eased out).
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    // The range the offset rests in: min = viewSize - containerSize per axis
    // (never above 0), max = 0.
    virtual Vec2 minContainerOffset() const;
    virtual Vec2 maxContainerOffset() const;
    // Whether an offset animation or a deceleration is running.
    bool isScrolling() const;

    void setDirection(Direction d);
    [[nodiscard]] Direction getDirection() const { return direction; }
    void setBounceable(bool value) { bounceable = value; }
    [[nodiscard]] bool isBounceable() const { return bounceable; }
    void setDelegate(ScrollViewDelegate* d) { delegate = d; }
    [[nodiscard]] ScrollViewDelegate* getDelegate() const { return delegate; }
    // The view's own drag handling on or off (the mouse wheel goes with it).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;
    [[nodiscard]] bool isDragging() const { return dragging; }

    // Scales the container (1 = natural size) and tells the delegate.
    void setZoomScale(float scale);
    float getZoomScale() const;

    void visit(Renderer& renderer, const AffineTransform& parentToPixels) override;
    void onExit() override;

    // What is scrolled out of the view takes no input.
    bool letsDescendantsTakeInputAt(const Vec2& worldPoint) const override;

    // Seconds of the animated offset change (setContentOffset animated).
    static constexpr float AnimationSeconds = 0.15f;
    // Seconds of the spring back after a pull past an end.
    static constexpr float BounceSeconds = 0.25f;
    // Design units a finger must move in the scroll direction before the
    // view takes the touch over from a button or field under it.
    static constexpr float DragThreshold = 15.0f;
    // Scroll distance per unit of mouse-wheel distance. The backends hand
    // the wheel over in design units already (the SDL one 120 a notch), so
    // the content moves just as far.
    static constexpr float WheelStep = 1.0f;

protected:
    ScrollView() = default;
    ~ScrollView() override;
    // Called whenever the offset changes.
    virtual void onOffsetChanged();
    // Called when the direction or the view size changes.
    virtual void onLayoutChanged() {}
    // A touch on the view that ended without becoming a drag.
    virtual void onTapped(const Vec2& /*worldLocation*/) {}
    // Sets the offset without stopping animations (the view's own motion).
    void moveContainerTo(const Vec2& offset);
    // Stops an offset animation and a deceleration.
    void stopScrolling();

    Size viewSize;
    Node* container = nullptr;  // child
    Direction direction = Direction::Both;
    bool bounceable = true;
    bool dragging = false;
    ScrollViewDelegate* delegate = nullptr;

private:
    struct Impl;
    Impl* impl = nullptr;

    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();
    bool wheel(const Vec2& location, float dx, float dy);
    void step(float dt);
    void springBack();
    Vec2 clampOffset(const Vec2& offset) const;
    Vec2 scrollAxes() const;
    bool containsWorldPoint(const Vec2& world) const;
    void updateSchedule();
};

}  // namespace kite
