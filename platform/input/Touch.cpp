/*
 * Builds a touch whose three locations start at the same point, so getDelta is zero until the
 * first moveTo.
 */
#include "input/Touch.h"

#include <new>

namespace kite {

Touch* Touch::create(int id, const Vec2& location)
{
    return createWith(new (std::nothrow) Touch(), [&](Touch& touch) {
        touch.id = id;
        touch.location = touch.previous = touch.start = location;
        return true;
    });
}

}  // namespace kite
