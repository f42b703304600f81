#include "core/Ref.h"

#include <cassert>
#include <vector>

#include "core/Log.h"

namespace kite {

namespace {
long live = 0;
std::vector<Ref*>& pool()
{
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::Ref() { ++live; }
Ref::~Ref() { --live; }

void Ref::retain()
{
    assert(refCount > 0 && "retain of a released object");
    ++refCount;
}

void Ref::release()
{
    assert(refCount > 0 && "release of a released object");
    if (--refCount == 0) delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::add(this);
    return this;
}

long Ref::liveCount() { return live; }

void AutoreleasePool::add(Ref* object)
{
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain()
{
    // Releasing may destroy objects whose destructors autorelease others:
    // swap the list out first so those land in the next round.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* object : batch) object->release();
    }
}

std::size_t AutoreleasePool::pending() { return pool().size(); }

}  // namespace kite
