/*
 * Small float value types for positions, extents, boxes and 2D transforms, with no shared state. A
 * box is stored as an origin and a size; its far edges are derived on demand, and the containment
 * and overlap tests compare those derived edges. Transforms carry points, directions and boxes
 * from one coordinate space to another.
 */
#pragma once
#include <cmath>

namespace kite {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison without tolerance: results reached by different arithmetic may differ in
    // the last bit, and a NaN is unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

// The tests expect a size that is not negative: with x 0 and width -10 the maximum is -10, below
// the minimum, so no point is inside.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    // Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Edges count as inside.
    constexpr bool containsRect(const Rect& r) const
    {
        return r.getMinX() >= getMinX() && r.getMaxX() <= getMaxX() && r.getMinY() >= getMinY() &&
               r.getMaxY() <= getMaxY();
    }
    // Boxes miss each other when one ends before the other begins on either axis. The comparisons
    // are strict, so touching counts: x from 0 to 10 meets x from 10 to 20.
    constexpr bool intersectsRect(const Rect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWith(const Rect& r) const;
    Rect intersection(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// 2D affine transform mapping (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    // The defaults form the identity. translation() fills these fields by position, so their order
    // matters.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    // With a = 2, tx = 5 and the other defaults, (3, 4) becomes (11, 4).
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (for directions and sizes).
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Rect apply(const Rect& r) const;
    // this ∘ other: first other, then this.
    AffineTransform concat(const AffineTransform& other) const;
    // Mathematically an inverse exists only while a * d - b * c is not zero.
    AffineTransform inverse() const;
};

}  // namespace kite
