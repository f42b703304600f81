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

// Two-phase creation, the one way every engine and app class is made:
//
//     return createWith(new (std::nothrow) Sprite(), [&](Sprite& s) { return s.initWithFile(file); });
//
// `init` runs on the new object; on success the object is autoreleased and
// returned, on failure (or when the allocation failed) the creator's
// reference is released, which destroys it, and null is returned. Releasing
// rather than deleting works with the protected destructors, and leaves
// alone an object that `init` had already handed to someone who retained it.
template <class T, class Init>
[[nodiscard]] T* createWith(T* object, Init&& init)
{
    if (!object) return nullptr;
    if (!init(*object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The same for a class whose init is called `init`.
template <class T, class... Args>
[[nodiscard]] T* createWithInit(T* object, Args&&... args)
{
    return createWith(object, [&](T& o) { return o.init(std::forward<Args>(args)...); });
}

template <class T, class... Args>
[[nodiscard]] T* create(Args&&... args)
{
    return createWithInit(new (std::nothrow) T(), std::forward<Args>(args)...);
}

}  // namespace kite
