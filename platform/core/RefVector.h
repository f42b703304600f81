/*
 * Keeps raw pointers in a std::vector and pairs each stored slot with one reference. Adding
 * retains, removing releases, and moves or swaps pass the references along without touching the
 * counts. Null is refused on the way in, which is why the release loops don't check for it. Code
 * using raw() may reorder elements, but adding or dropping one there would unbalance the counts.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/Ref.h"

namespace kite {

// A vector that holds one reference on each element it contains.
template <class T>
class RefVector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& other) : items(other.items) { retainAll(); }
    // The source must end up empty, or both destructors would release the same references.
    RefVector(RefVector&& other) noexcept : items(std::move(other.items)) { other.items.clear(); }
    RefVector& operator=(const RefVector& other)
    {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released as it goes out of
            // scope, so elements in both lists survive.
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept
    {
        if (this != &other) {
            clear();
            items.swap(other.items);
        }
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* object)
    {
        if (!object) return;
        object->retain();
        items.push_back(object);
    }
    void insert(std::size_t index, T* object)
    {
        if (!object) return;
        object->retain();
        // The index may equal size(), which appends.
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    void erase(std::size_t index)
    {
        T* object = items[index];
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
        // Released last, so a destructor that looks at this vector no longer finds the object.
        object->release();
    }
    // Removes the first occurrence of the object; returns whether it was there.
    bool eraseObject(T* object)
    {
        auto it = std::find(items.begin(), items.end(), object);
        if (it == items.end()) return false;
        // Only one slot goes: an object added twice holds two references here and keeps the
        // second.
        items.erase(it);
        object->release();
        return true;
    }
    void replace(std::size_t index, T* object)
    {
        if (!object) return;
        // Retain before release, or replacing an element with itself could destroy it.
        object->retain();
        items[index]->release();
        items[index] = object;
    }
    void clear()
    {
        std::vector<T*> old;
        // Emptying the member first means destructors that reach back into this vector don't
        // disturb the loop.
        old.swap(items);
        for (T* object : old) object->release();
    }
    void swap(RefVector& other) noexcept { items.swap(other.items); }

    // Throws std::out_of_range for a bad index, whereas operator[] does no check.
    T* at(std::size_t index) const { return items.at(index); }
    T* operator[](std::size_t index) const { return items[index]; }
    T* front() const { return items.front(); }
    T* back() const { return items.back(); }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    bool contains(T* object) const { return std::find(items.begin(), items.end(), object) != items.end(); }
    std::ptrdiff_t indexOf(T* object) const
    {
        auto it = std::find(items.begin(), items.end(), object);
        return it == items.end() ? -1 : it - items.begin();
    }
    void reserve(std::size_t n) { items.reserve(n); }

    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    // Reorders the elements in place (references are unchanged by a permutation).
    std::vector<T*>& raw() { return items; }
    const std::vector<T*>& raw() const { return items; }

private:
    void retainAll() { for (T* object : items) object->retain(); }
    std::vector<T*> items;
};

}  // namespace kite
