#pragma once
#include "scene/Layer.h"

namespace kite {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void onScrolled(ScrollView*) {}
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
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return container; }
    // The container's size.
    void setContentSize(const Size& size) override;
    Size getContainerSize() const;

    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves the offset to the target over the given seconds.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(Direction d) { direction = d; }
    Direction getDirection() const { return direction; }
    void setBounceable(bool value) { bounceable = value; }
    bool isBounceable() const { return bounceable; }
    void setDelegate(ScrollViewDelegate* d) { delegate = d; }
    ScrollViewDelegate* getDelegate() const { return delegate; }
    // The view's own drag handling on or off (the mouse wheel goes with it).
    void setTouchEnabled(bool enabled);
    bool isDragging() const { return dragging; }

    void visit(Renderer& renderer, const AffineTransform& parentToPixels) override;

    // Seconds of the animated offset change (setContentOffset animated).
    static constexpr float AnimationSeconds = 0.15f;

protected:
    ScrollView() = default;
    ~ScrollView() override;
    // Called whenever the offset changes.
    virtual void onOffsetChanged();

    Size viewSize;
    Node* container = nullptr;  // child
    Direction direction = Direction::Both;
    bool bounceable = true;
    bool dragging = false;
    ScrollViewDelegate* delegate = nullptr;

private:
    struct Impl;
    Impl* impl = nullptr;
};

}  // namespace kite
