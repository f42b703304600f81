/*
 * Each factory allocates its listener with the non-throwing new and hands it to createWith along
 * with an initialiser that accepts it unchanged, so a new listener starts enabled, unregistered
 * and without callbacks.
 */
#include "input/EventListener.h"

#include <new>

namespace kite {

namespace {
// Listeners need no more than their constructor.
constexpr auto nothingMore = [](EventListener&) { return true; };
}  // namespace

TouchListener* TouchListener::create()
{
    return createWith(new (std::nothrow) TouchListener(), nothingMore);
}

KeyListener* KeyListener::create()
{
    return createWith(new (std::nothrow) KeyListener(), nothingMore);
}

MouseScrollListener* MouseScrollListener::create()
{
    return createWith(new (std::nothrow) MouseScrollListener(), nothingMore);
}

HoverListener* HoverListener::create()
{
    return createWith(new (std::nothrow) HoverListener(), nothingMore);
}

}  // namespace kite
