#include "system/WindowGeometry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace kite {

namespace {

constexpr long largestSide = 32768;
// How much of the window's top edge must lie on a display for the user to
// take hold of it there and drag it (points).
constexpr float graspWidth = 100, graspHeight = 24;

// One whole number from the text at `p`, skipping single spaces between.
bool readNumber(const char*& p, long& value)
{
    if (*p == ' ') ++p;
    if (!(*p == '-' || (*p >= '0' && *p <= '9'))) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(p, &end, 10);
    if (errno != 0 || end == p) return false;
    p = end;
    return true;
}

float overlap(float a0, float a1, float b0, float b1)
{
    return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::string WindowGeometry::toString() const
{
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
           std::to_string(height) + " " + (maximised ? "1" : "0");
}

bool WindowGeometry::parse(const std::string& text, const Size& minimum, WindowGeometry& out)
{
    long v[5];
    const char* p = text.c_str();
    for (long& value : v) {
        if (!readNumber(p, value)) return false;
    }
    if (*p != '\0' || p != text.c_str() + text.size()) return false;
    if (v[2] < minimum.width || v[3] < minimum.height || v[2] > largestSide || v[3] > largestSide)
        return false;
    if (v[0] < -largestSide || v[0] > largestSide || v[1] < -largestSide || v[1] > largestSide) return false;
    if (v[4] != 0 && v[4] != 1) return false;
    out.x = static_cast<int>(v[0]);
    out.y = static_cast<int>(v[1]);
    out.width = static_cast<int>(v[2]);
    out.height = static_cast<int>(v[3]);
    out.maximised = v[4] == 1;
    return true;
}

WindowGeometry WindowGeometry::placedOn(const std::vector<Rect>& displays) const
{
    if (displays.empty()) return *this;
    const float left = static_cast<float>(x), top = static_cast<float>(y);
    const float right = left + static_cast<float>(width);
    for (const Rect& d : displays) {
        // The top edge (where the title bar is) is on this display.
        const bool topOn = top >= d.getMinY() && top + graspHeight <= d.getMaxY();
        if (topOn && overlap(left, right, d.getMinX(), d.getMaxX()) >= std::min<float>(graspWidth, width)) {
            return *this;
        }
    }
    // The display whose centre is nearest to the window's.
    const Vec2 centre(left + width / 2.0f, top + height / 2.0f);
    const Rect* nearest = &displays.front();
    float best = -1;
    for (const Rect& d : displays) {
        const float dx = d.getMidX() - centre.x, dy = d.getMidY() - centre.y;
        const float distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = &d;
        }
    }
    WindowGeometry moved = *this;
    moved.width = std::min(width, static_cast<int>(nearest->size.width));
    moved.height = std::min(height, static_cast<int>(nearest->size.height));
    moved.x = static_cast<int>(nearest->getMidX()) - moved.width / 2;
    moved.y = static_cast<int>(nearest->getMidY()) - moved.height / 2;
    return moved;
}

}  // namespace kite
