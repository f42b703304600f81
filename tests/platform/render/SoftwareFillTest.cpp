// An upright opaque rectangle on whole pixels is filled as a rectangle in
// software, and one that holds all the target reaches as a clear: the same
// pixels as its two triangles drawn as geometry, also under a clip and in a
// target texture.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend/headless/MemoryDevice.h"
#include "render/Renderer.h"

namespace {

struct FillCase {
    const char* name;
    kite::Vec2 from, to;  // opposite corners, in pixels
    kite::Color4B colour;
    kite::Rect clip{};    // none when empty
    bool target = false;  // drawn into a 40 x 30 target texture, shown at (8, 6)
};
void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::uint32_t> drawn(const FillCase& c, const int* indices)
{
    std::unique_ptr<kite::Renderer> renderer = kite::createMemoryRenderer(64, 48);
    renderer->clear({10, 20, 30, 255});
    kite::RefPtr<kite::Texture> target;
    if (c.target) {
        target = renderer->createTargetTexture(40, 30);
        renderer->setTarget(target.get());
        renderer->clear({10, 20, 30, 255});
    }
    const bool clipped = c.clip.size.width > 0;
    if (clipped) renderer->pushClip(c.clip);
    // Corners round the rectangle: from, (to.x, from.y), to, (from.x, to.y).
    const kite::Vertex v[4] = {{c.from, c.colour},
                               {kite::Vec2(c.to.x, c.from.y), c.colour},
                               {c.to, c.colour},
                               {kite::Vec2(c.from.x, c.to.y), c.colour}};
    renderer->drawTriangles(v, 4, indices, 6);
    if (clipped) renderer->popClip();
    if (target) {
        renderer->setTarget(nullptr);
        renderer->drawTexture(target.get(), kite::Rect(0, 0, 40, 30), kite::AffineTransform{40, 0, 0, 30, 8, 6},
                              {255, 255, 255, 255});
    }
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(renderer->readPixels(pixels, width, height));
    return pixels;
}

class SoftwareFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(SoftwareFill, CoversWhatItsTrianglesCover)
{
    // 0 1 2, 0 2 3 is how a colour layer draws; 0 1 3, 1 2 3 the same
    // rectangle cut along the other diagonal, always drawn as geometry.
    static const int layer[6] = {0, 1, 2, 0, 2, 3};
    static const int otherCut[6] = {0, 1, 3, 1, 2, 3};
    const std::vector<std::uint32_t> fast = drawn(GetParam(), layer);
    const std::vector<std::uint32_t> geometry = drawn(GetParam(), otherCut);
    ASSERT_EQ(fast.size(), geometry.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fast.size(); ++i) differing += fast[i] != geometry[i];
    EXPECT_EQ(differing, 0u);
    std::size_t covered = 0;
    for (std::uint32_t p : fast) covered += p != kite::rgbaPixel(10, 20, 30, 255);
    EXPECT_GT(covered, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, SoftwareFill,
    ::testing::Values(FillCase{"Inside", {4, 6}, {40, 30}, {200, 100, 50, 255}},
                      FillCase{"WholeFrame", {0, 0}, {64, 48}, {1, 2, 3, 255}},
                      FillCase{"PastTheEdges", {-10, -5}, {70, 20}, {9, 99, 199, 255}},
                      FillCase{"CornersSwapped", {40, 30}, {4, 6}, {200, 100, 50, 255}},
                      FillCase{"HalfPixels", {4.5f, 6.5f}, {40.5f, 30.5f}, {200, 100, 50, 255}},
                      FillCase{"WholeFrameUnderAClip", {0, 0}, {64, 48}, {1, 2, 3, 255}, kite::Rect(5, 7, 30, 20)},
                      FillCase{"WholeTarget", {0, 0}, {40, 30}, {1, 2, 3, 255}, {}, true},
                      FillCase{"PastTheTarget", {-4, -4}, {64, 48}, {1, 2, 3, 255}, {}, true},
                      FillCase{"WholeTargetUnderAClip", {0, 0}, {40, 30}, {1, 2, 3, 255}, kite::Rect(3, 2, 20, 10),
                               true}),
    [](const ::testing::TestParamInfo<FillCase>& each) { return std::string(each.param.name); });

}  // namespace
