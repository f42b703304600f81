/*
 * Colours with byte or float channels, and the rounding that takes floats to bytes. Each type
 * starts as white, opaque where it has alpha. Float colours keep values outside [0, 1] until a
 * conversion clamps them.
 */
#pragma once
#include <cstdint>

namespace kite {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color3B can be given wherever a Color4B is expected and comes out opaque.
    constexpr Color4B(Color3B c, std::uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Exact float comparison: colours that round to the same bytes may still differ here.
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static constexpr Color4F white() { return {1, 1, 1, 1}; }
};

// Channels clamped to [0, 1] and rounded to the nearest byte.
constexpr std::uint8_t toColorByte(float v)
{
    // Clamping comes first because converting a float beyond the byte's range is undefined. Adding
    // 0.5 makes the truncating cast round: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to
    // 255.
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

constexpr Color4B toColor4B(const Color4F& c)
{
    return {toColorByte(c.r), toColorByte(c.g), toColorByte(c.b), toColorByte(c.a)};
}

// The colour without its alpha.
constexpr Color3B toColor3B(const Color4F& c)
{
    return {toColorByte(c.r), toColorByte(c.g), toColorByte(c.b)};
}

}  // namespace kite
