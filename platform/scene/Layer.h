#pragma once
#include "input/KeyCode.h"
#include "scene/Node.h"

namespace kite {

class Event;
class TouchListener;
class KeyListener;

// A full-window container, positioned by its lower-left corner, that can
// receive touches (one at a time) and key events through overridable handlers.
class Layer : public Node {
public:
    [[nodiscard]] static Layer* create();
    bool init() override;

    // Single-touch handlers, called while touches are enabled. onTouchBegan
    // claims the touch by answering true; the default answers false.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Registers (or removes) a listener calling the handlers above, ordered by
    // this layer's place in the display tree.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;
    // Whether a claimed touch is hidden from everything below (default true).
    void setSwallowsTouches(bool swallow);
    // The listener made by setTouchEnabled(true), or null.
    [[nodiscard]] TouchListener* getTouchListener() const { return touchListener; }

    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);
    void setKeyboardEnabled(bool enabled);

protected:
    Layer();
    ~Layer() override;

private:
    RefPtr<TouchListener> touchListener;
    RefPtr<KeyListener> keyListener;
    bool swallowsTouches = true;
};

}  // namespace kite
