#pragma once
#include <cstddef>
#include <new>
#include <utility>

namespace kite {

// Intrusive reference count. Objects start with one reference owned by their
// creator; `autorelease` hands that reference to the pool, which gives it up
// at the end of the frame. A parent holds its children with a reference each.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    // Gives the caller's reference to the autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return refCount; }

    // Number of live Ref objects; tests use it to find leaks.
    static long liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned int refCount = 1;
};

// The pool of references given away with `autorelease`. The director drains
// it once per frame, after the frame has been drawn.
class AutoreleasePool {
public:
    static void add(Ref* object);
    static void drain();
    static std::size_t pending();
};

// Two-phase creation: allocate, construct, `init(args...)`; on failure delete
// and return null; on success autorelease and return the object.
template <class T, class... Args>
T* createWithInit(T* object, Args&&... args)
{
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

template <class T, class... Args>
T* create(Args&&... args)
{
    return createWithInit(new (std::nothrow) T(), std::forward<Args>(args)...);
}

}  // namespace kite
