/*
 * Helpers for engine tests that check a drawn frame by its colours: one samples a design-space
 * point from a harness screenshot, the other compares two colours loosely.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "core/Color.h"
#include "render/Renderer.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

namespace enginetest {

// The colour the last frame shows at a point of the design area.
inline kite::Color4B pixelAt(kite::testing::Harness& harness, kite::Vec2 design)
{
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    if (!harness.screenshot(rgba, w, h)) return {};
    const kite::Vec2 p = kite::Director::getInstance()->getRenderView()->getDesignToPixels().apply(design);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    // A point off the picture gives the same default colour as a failed screenshot.
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    return kite::pixelColor(rgba[static_cast<std::size_t>(y) * w + x]);
}

// Alpha is not compared; the tolerance is inclusive, so 100 and 108 match but 100 and 109 do not.
inline bool near(const kite::Color4B& a, const kite::Color4B& b, int tolerance = 8)
{
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

}  // namespace enginetest
