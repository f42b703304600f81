#include "input/Touch.h"

#include <new>

namespace kite {

Touch* Touch::create(int id, const Vec2& location)
{
    auto* touch = new (std::nothrow) Touch();
    if (!touch) return nullptr;
    touch->id = id;
    touch->location = touch->previous = touch->start = location;
    touch->autorelease();
    return touch;
}

}  // namespace kite
