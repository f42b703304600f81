/*
 * Creates shared strings that are already autoreleased, so whoever keeps one beyond the next drain
 * must retain it.
 */
#include "core/RefString.h"

#include <cstdarg>

#include "core/Log.h"

namespace kite {

RefString* RefString::create(std::string text)
{
    return createWith(new (std::nothrow) RefString(), [&](RefString& object) {
        object.text = std::move(text);
        return true;
    });
}

RefString* RefString::createWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return create(std::move(text));
}

void RefString::initWithFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The new text is complete before the old is replaced, so arguments may point into the current
    // contents.
    text = vformat(format, args);
    va_end(args);
}

}  // namespace kite
