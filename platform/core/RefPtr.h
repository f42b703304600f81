/*
 * Smart pointer over the intrusive count in Ref: copying adds a reference, moving transfers it,
 * and destruction gives it up.
 */
#pragma once
#include <utility>

#include "core/Ref.h"

namespace kite {

// A held reference: retains what it points at and releases it when it lets go.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference and leaves the creator's alone: a new object goes from 1 to 2, and back to
    // 1 once its autoreleased reference is drained.
    RefPtr(T* object) : ptr(object) { if (ptr) ptr->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr) {}
    RefPtr(RefPtr&& other) noexcept : ptr(other.ptr) { other.ptr = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { if (ptr) ptr->release(); }

    RefPtr& operator=(T* object)
    {
        // Retaining first keeps the object alive when it is assigned to its own sole holder.
        if (object) object->retain();
        T* old = ptr;
        ptr = object;
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.ptr; }
    RefPtr& operator=(RefPtr&& other) noexcept
    {
        // Without this test, self-move would null the pointer and drop its reference.
        if (this != &other) {
            T* old = ptr;
            ptr = other.ptr;
            other.ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    [[nodiscard]] T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    operator T*() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    T* ptr = nullptr;
};

}  // namespace kite
