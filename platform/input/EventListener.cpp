#include "input/EventListener.h"

#include <new>

namespace kite {

namespace {
template <class T>
T* made(T* listener)
{
    if (listener) listener->autorelease();
    return listener;
}
}  // namespace

TouchListener* TouchListener::create()
{
    return made(new (std::nothrow) TouchListener());
}

KeyListener* KeyListener::create()
{
    return made(new (std::nothrow) KeyListener());
}

MouseScrollListener* MouseScrollListener::create()
{
    return made(new (std::nothrow) MouseScrollListener());
}

HoverListener* HoverListener::create()
{
    return made(new (std::nothrow) HoverListener());
}

}  // namespace kite
