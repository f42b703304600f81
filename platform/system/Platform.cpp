/*
 * Keeps one process-wide platform pointer, null until set and replaced without deletion.
 */
#include "system/Platform.h"

namespace kite {

namespace {
Platform* current = nullptr;
}

Platform* Platform::get()
{
    return current;
}

void Platform::set(Platform* platform)
{
    current = platform;
}

}  // namespace kite
