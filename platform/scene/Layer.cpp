/*
 * Provides a full-window node that can take touch and key input through listeners it creates on
 * demand. Enabling either kind of input builds a listener whose callbacks forward to this object's
 * own handler methods, then registers it with the director's dispatcher against this node. The
 * stored listener pointer doubles as the on/off state, so disabling removes the listener and
 * clears the pointer.
 */
#include "scene/Layer.h"

#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "system/Director.h"

namespace kite {

Layer* Layer::create()
{
    return createWithInit(new (std::nothrow) Layer());
}

Layer::Layer() = default;

Layer::~Layer()
{
    // The listeners call back into this layer: they go before it does.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (dispatcher && touchListener) dispatcher->removeListener(touchListener);
    if (dispatcher && keyListener) dispatcher->removeListener(keyListener);
}

bool Layer::init()
{
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setPositionByAnchor(false);
    // The window size is read once here; this code does not follow later changes to it.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*)
{
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

void Layer::setTouchEnabled(bool enabled)
{
    // Keeps at most one touch listener: a second enable would overwrite the pointer, leaving the
    // first registered with nothing here able to remove it.
    if (enabled == isTouchEnabled()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeListener(touchListener);
        touchListener = nullptr;
        return;
    }
    TouchListener* listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // Each enable makes a new listener, so the stored choice is applied again, including one set
    // while touch was off.
    listener->setSwallowTouches(swallowsTouches);
    touchListener = listener;
    dispatcher->addListenerWithSceneGraphPriority(listener, this);
}

bool Layer::isTouchEnabled() const
{
    return touchListener != nullptr;
}

void Layer::setSwallowsTouches(bool swallow)
{
    swallowsTouches = swallow;
    if (touchListener) touchListener->setSwallowTouches(swallow);
}

void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

void Layer::setKeyboardEnabled(bool enabled)
{
    // Equal states return early, so disabling below always has a listener to remove.
    if (enabled == (keyListener != nullptr)) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeListener(keyListener);
        keyListener = nullptr;
        return;
    }
    KeyListener* listener = KeyListener::create();
    listener->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    listener->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
    keyListener = listener;
    dispatcher->addListenerWithSceneGraphPriority(listener, this);
}

}  // namespace kite
