#include <gtest/gtest.h>

#include <ostream>

#include "support/EngineTestSupport.h"
#include "scene/ColorLayer.h"
#include "scene/Scene.h"

namespace {

using kite::Size;
using kite::Vec2;

struct FrameCase {
    const char* name;
    Size frame;
    float scale;
    Size visible;
    Vec2 origin;
};
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoBorder : public ::testing::TestWithParam<FrameCase> {};

TEST_P(NoBorder, DesignAreaFillsTheFrameAndTheOverflowIsCut)
{
    const FrameCase& c = GetParam();
    kite::testing::Harness::Options options;
    options.framePixels = c.frame;
    kite::testing::Harness harness(options);

    // A green design area with a red band along its left edge and a blue one
    // along its top.
    kite::Scene* scene = kite::Scene::create();
    harness.runScene(scene);
    scene->addChild(kite::ColorLayer::create({0, 255, 0, 255}));
    scene->addChild(kite::ColorLayer::create({255, 0, 0, 255}, 100, 2048));
    kite::ColorLayer* top = kite::ColorLayer::create({0, 0, 255, 255}, 1536, 100);
    top->setPosition(0, 1948);
    scene->addChild(top);
    harness.frame();

    kite::Director* director = kite::Director::getInstance();
    kite::RenderView* view = director->getRenderView();
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
    EXPECT_NEAR(director->getVisibleSize().width, c.visible.width, 0.01f);
    EXPECT_NEAR(director->getVisibleSize().height, c.visible.height, 0.01f);
    EXPECT_NEAR(director->getVisibleOrigin().x, c.origin.x, 0.01f);
    EXPECT_NEAR(director->getVisibleOrigin().y, c.origin.y, 0.01f);
    EXPECT_EQ(director->getWinSize(), Size(1536, 2048));

    // The centre of the frame is the centre of the design area.
    const Vec2 centre = view->pixelsToDesign({c.frame.width / 2, c.frame.height / 2});
    EXPECT_NEAR(centre.x, 768, 0.01f);
    EXPECT_NEAR(centre.y, 1024, 0.01f);

    // The frame's left-middle and top-middle pixels show a band only where
    // that edge of the design area is on screen.
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(harness.screenshot(rgba, w, h));
    ASSERT_EQ(w, static_cast<int>(c.frame.width));
    const kite::Color4B left = kite::pixelColor(rgba[static_cast<std::size_t>(h / 2) * w + 1]);
    const kite::Color4B topMiddle = kite::pixelColor(rgba[static_cast<std::size_t>(1) * w + w / 2]);
    EXPECT_EQ(left.r > 128, c.origin.x == 0) << "left edge " << int(left.r) << "," << int(left.g);
    EXPECT_EQ(topMiddle.b > 128, c.origin.y == 0) << "top edge " << int(topMiddle.b);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, NoBorder,
    ::testing::Values(FrameCase{"sameShape", {768, 1024}, 0.5f, {1536, 2048}, {0, 0}},
                      FrameCase{"narrow", {600, 1024}, 0.5f, {1200, 2048}, {168, 0}},
                      FrameCase{"wide", {1024, 1024}, 1024.0f / 1536, {1536, 1536}, {0, 256}},
                      FrameCase{"landscape", {1280, 720}, 1280.0f / 1536, {1536, 864}, {0, 592}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderView, ResizingKeepsTheNoBorderPolicy)
{
    kite::testing::Harness harness;
    harness.runScene(kite::Scene::create());
    kite::RenderView* view = kite::Director::getInstance()->getRenderView();
    view->setFrameSize({1536, 1024});
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_NEAR(view->getVisibleSize().height, 1024, 0.01f);
    view->setFrameSize({300, 2048});
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_NEAR(view->getVisibleSize().width, 300, 0.01f);
    EXPECT_NEAR(view->getVisibleOrigin().x, 618, 0.01f);
}

}  // namespace
