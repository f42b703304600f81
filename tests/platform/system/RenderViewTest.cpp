#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "render/Renderer.h"
#include "scene/ColorLayer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/EngineTestSupport.h"

namespace {

using kite::Rect;
using kite::Size;
using kite::Vec2;

// A window size and where the 1536 x 2048 design area lands in it.
struct FrameCase {
    const char* name;
    Size frame;
    float scale;
    Size visible;
    Vec2 origin;
    // The design area in pixels: left, top (y down), width, height.
    Rect area;
};
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

bool near(const kite::Color4B& c, int r, int g, int b)
{
    return std::abs(c.r - r) < 8 && std::abs(c.g - g) < 8 && std::abs(c.b - b) < 8;
}

// A yellow picture covering the 1536 x 2048 design area: the backdrop.
void addBackdrop(kite::Scene* scene, kite::RenderView* view)
{
    const std::vector<std::uint32_t> yellow(16, kite::rgbaPixel(255, 255, 0, 255));
    kite::Sprite* picture = kite::Sprite::create();
    picture->setTexture(view->getRenderer()->createTexture(4, 4, yellow.data()).get());
    picture->setScaleX(1536.0f / 4);
    picture->setScaleY(2048.0f / 4);
    picture->setPosition(768, 1024);
    scene->addChild(picture);
}

class WindowShape : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WindowShape, TheDesignAreaFillsOrIsCentredAndTheBackdropFillsTheRest)
{
    const FrameCase& c = GetParam();
    kite::testing::Harness::Options options;
    options.framePixels = c.frame;
    kite::testing::Harness harness(options);

    // A yellow picture covering the design area (the backdrop), a green
    // design area over it with a red band along its left edge and a blue one
    // along its top, and magenta just outside its left and top edges.
    kite::Scene* scene = kite::Scene::create();
    harness.runScene(scene);
    kite::Director* director = kite::Director::getInstance();
    kite::RenderView* view = director->getRenderView();
    addBackdrop(scene, view);
    scene->addChild(kite::ColorLayer::create({0, 255, 0, 255}));
    scene->addChild(kite::ColorLayer::create({255, 0, 0, 255}, 100, 2048));
    kite::ColorLayer* top = kite::ColorLayer::create({0, 0, 255, 255}, 1536, 100);
    top->setPosition(0, 1948);
    scene->addChild(top);
    kite::ColorLayer* leftOutside = kite::ColorLayer::create({255, 0, 255, 255}, 4000, 2048);
    leftOutside->setPosition(-4000, 0);
    scene->addChild(leftOutside);
    kite::ColorLayer* topOutside = kite::ColorLayer::create({255, 0, 255, 255}, 1536, 4000);
    topOutside->setPosition(0, 2048);
    scene->addChild(topOutside);
    harness.frame();

    EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
    EXPECT_NEAR(director->getVisibleSize().width, c.visible.width, 0.01f);
    EXPECT_NEAR(director->getVisibleSize().height, c.visible.height, 0.01f);
    EXPECT_NEAR(director->getVisibleOrigin().x, c.origin.x, 0.01f);
    EXPECT_NEAR(director->getVisibleOrigin().y, c.origin.y, 0.01f);
    EXPECT_EQ(director->getWinSize(), Size(1536, 2048));
    const Rect area = view->getDesignAreaPixels();
    EXPECT_NEAR(area.origin.x, c.area.origin.x, 0.05f);
    EXPECT_NEAR(area.origin.y, c.area.origin.y, 0.05f);
    EXPECT_NEAR(area.size.width, c.area.size.width, 0.05f);
    EXPECT_NEAR(area.size.height, c.area.size.height, 0.05f);

    // Design points to pixels (touches and text fields use the same
    // mapping) and back.
    for (const Vec2 p : {Vec2(0, 0), Vec2(1536, 2048), Vec2(768, 1024), Vec2(100, 1900)}) {
        const Vec2 pixel = view->getDesignToPixels().apply(p);
        EXPECT_NEAR(pixel.x, c.area.origin.x + p.x * c.scale, 0.05f) << p.x << "," << p.y;
        EXPECT_NEAR(pixel.y, c.area.origin.y + (2048 - p.y) * c.scale, 0.05f) << p.x << "," << p.y;
        const Vec2 back = view->pixelsToDesign(pixel);
        EXPECT_NEAR(back.x, p.x, 0.05f);
        EXPECT_NEAR(back.y, p.y, 0.05f);
    }

    // The frame's left-middle and top-middle pixels: the design area's edge
    // band where that edge is on screen, the darkened picture where the
    // frame reaches past the design area, never what lies outside it.
    std::vector<std::uint32_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(harness.screenshot(rgba, w, h));
    ASSERT_EQ(w, static_cast<int>(c.frame.width));
    const kite::Color4B left = kite::pixelColor(rgba[static_cast<std::size_t>(h / 2) * w + 1]);
    const kite::Color4B topMiddle = kite::pixelColor(rgba[static_cast<std::size_t>(1) * w + w / 2]);
    const bool sideBorders = c.area.origin.x > 1, topBorders = c.area.origin.y > 1;
    EXPECT_EQ(view->hasBorders(), sideBorders || topBorders);
    auto describe = [](const kite::Color4B& p) {
        return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
    };
    if (sideBorders) {
        EXPECT_TRUE(near(left, 150, 150, 0)) << "left border " << describe(left);
    } else if (c.origin.x == 0) {
        EXPECT_TRUE(near(left, 255, 0, 0)) << "left edge " << describe(left);
    } else {
        EXPECT_TRUE(near(left, 0, 255, 0)) << "left cut " << describe(left);
    }
    if (topBorders) {
        EXPECT_TRUE(near(topMiddle, 150, 150, 0)) << "top border " << describe(topMiddle);
    } else if (c.origin.y == 0) {
        EXPECT_TRUE(near(topMiddle, 0, 0, 255)) << "top edge " << describe(topMiddle);
    } else {
        EXPECT_TRUE(near(topMiddle, 0, 255, 0)) << "top cut " << describe(topMiddle);
    }
}

// Between 9 : 16 and 3 : 4 the design area covers the frame and the overflow
// is cut; wider frames show its whole height, narrower ones the width a
// 9 : 16 frame shows, centred with the backdrop around.
INSTANTIATE_TEST_SUITE_P(
    Frames, WindowShape,
    ::testing::Values(
        FrameCase{"sameShape", {768, 1024}, 0.5f, {1536, 2048}, {0, 0}, {0, 0, 768, 1024}},
        FrameCase{"between", {600, 1024}, 0.5f, {1200, 2048}, {168, 0}, {-84, 0, 768, 1024}},
        FrameCase{"nineBySixteen", {900, 1600}, 0.78125f, {1152, 2048}, {192, 0}, {-150, 0, 1200, 1600}},
        FrameCase{"landscape", {1600, 900}, 900.0f / 2048, {1536, 2048}, {0, 0}, {462.5f, 0, 675, 900}},
        FrameCase{"square", {1024, 1024}, 0.5f, {1536, 2048}, {0, 0}, {128, 0, 768, 1024}},
        FrameCase{"ultrawide", {2560, 1080}, 1080.0f / 2048, {1536, 2048}, {0, 0}, {875, 0, 810, 1080}},
        FrameCase{"phone",
                  {390, 844},
                  390.0f / 1152,
                  {1152, 2048},
                  {192, 0},
                  {-65, (844 - 2048 * 390.0f / 1152) / 2, 520, 2048 * 390.0f / 1152}},
        FrameCase{"veryTall",
                  {300, 2048},
                  300.0f / 1152,
                  {1152, 2048},
                  {192, 0},
                  {-50, (2048 - 2048 * 300.0f / 1152) / 2, 400, 2048 * 300.0f / 1152}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A popup's dimming veil covers the design area; where the window leaves
// borders it must dim them too, also while something under it keeps moving
// (frames composed from a kept layer) and once it goes again.
struct VeilCase {
    const char* name;
    Size frame;
    // A pixel of the frame beside the design area.
    int borderX, borderY;
};

void PrintTo(const VeilCase& c, std::ostream* os)
{
    *os << c.name;
}

class BorderVeil : public ::testing::TestWithParam<VeilCase> {};

TEST_P(BorderVeil, ATranslucentLayerOverTheDesignAreaDimsTheBordersToo)
{
    const VeilCase& c = GetParam();
    kite::testing::Harness::Options options = kite::testing::Harness::drawingEveryFrame();
    options.framePixels = c.frame;
    kite::testing::Harness harness(options);
    kite::Scene* scene = kite::Scene::create();
    harness.runScene(scene);
    kite::RenderView* view = kite::Director::getInstance()->getRenderView();
    // Opaque before the backdrop: never reaches the borders.
    scene->addChild(kite::ColorLayer::create({0, 0, 255, 255}));
    addBackdrop(scene, view);
    kite::ColorLayer* mover = kite::ColorLayer::create({255, 0, 0, 255}, 200, 200);
    scene->addChild(mover);
    kite::Node* popup = kite::Node::create();
    scene->addChild(popup);

    auto border = [&] {
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(harness.screenshot(rgba, w, h));
        return kite::pixelColor(rgba[static_cast<std::size_t>(c.borderY) * w + c.borderX]);
    };
    auto shows = [&](int level) {
        const kite::Color4B p = border();
        return ::testing::AssertionResult(near(p, level, level, 0))
               << "border " << int(p.r) << "," << int(p.g) << "," << int(p.b) << ", not " << level;
    };
    auto moveFor = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            mover->setPosition(mover->getPosition().x + 7, 900);
            harness.frame();
        }
    };
    ASSERT_TRUE(view->hasBorders());
    moveFor(3);
    EXPECT_TRUE(shows(150)) << "the darkened backdrop";

    kite::ColorLayer* veil = kite::ColorLayer::create({0, 0, 0, 128});
    popup->addChild(veil);
    harness.frame();
    EXPECT_TRUE(shows(75)) << "veiled when it opens";
    moveFor(4);
    EXPECT_TRUE(shows(75)) << "veiled while what is under it moves";
    veil->setOpacity(64);
    moveFor(2);
    EXPECT_TRUE(shows(112)) << "following the veil's opacity";
    veil->removeFromParent();
    moveFor(2);
    EXPECT_TRUE(shows(150)) << "bright again once it is gone";
}

INSTANTIATE_TEST_SUITE_P(Frames, BorderVeil,
                         ::testing::Values(VeilCase{"phone", {390, 844}, 195, 20},
                                           VeilCase{"landscape", {1600, 900}, 100, 450}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Something moving out over the design area's edge: the frames composed
// while it moves show the borders beside it as the frame drawn whole does
// (the kept picture under it then reaches into a border, where the backdrop
// shows; a backdrop of two halves shows where it is placed).
TEST(BorderFrames, APartMovingPastTheDesignAreaLeavesTheBorderAsDrawnWhole)
{
    kite::testing::Harness::Options options = kite::testing::Harness::drawingEveryFrame();
    options.framePixels = {1600, 900};
    kite::testing::Harness harness(options);
    kite::Scene* scene = kite::Scene::create();
    harness.runScene(scene);
    kite::RenderView* view = kite::Director::getInstance()->getRenderView();
    ASSERT_TRUE(view->hasBorders());
    // (Magnified 8 times: SDL's software renderer draws a sliver of a far
    // more magnified picture under a narrow clip as nothing.)
    constexpr int pictureW = 192, pictureH = 256;
    std::vector<std::uint32_t> halves(static_cast<std::size_t>(pictureW) * pictureH);
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = i % pictureW < pictureW / 2 ? kite::rgbaPixel(250, 40, 40, 255) : kite::rgbaPixel(40, 250, 40, 255);
    kite::Sprite* picture = kite::Sprite::create();
    picture->setTexture(view->getRenderer()->createTexture(pictureW, pictureH, halves.data()).get());
    picture->setScaleX(1536.0f / pictureW);
    picture->setScaleY(2048.0f / pictureH);
    picture->setPosition(768, 1024);
    scene->addChild(picture);
    kite::ColorLayer* mover = kite::ColorLayer::create({0, 0, 255, 255}, 200, 200);
    mover->setPosition(1400, 1000);
    scene->addChild(mover);
    auto screen = [&] {
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(harness.screenshot(rgba, w, h));
        return rgba;
    };
    for (int i = 0; i < 6; ++i) {
        mover->setPosition(mover->getPosition().x + 23, 1000);
        harness.frame();
    }
    ASSERT_TRUE(kite::Director::getInstance()->isFrameComposed());
    const std::vector<std::uint32_t> composed = screen();
    kite::Director::getInstance()->requestRedraw();
    harness.frame();
    const std::vector<std::uint32_t> whole = screen();
    ASSERT_EQ(composed.size(), whole.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += composed[i] != whole[i];
    EXPECT_EQ(differing, 0u);
}

TEST(RenderView, ResizingReappliesTheShapeRuleAndWithoutLimitsTheDesignAreaAlwaysFills)
{
    kite::testing::Harness harness;
    harness.runScene(kite::Scene::create());
    kite::RenderView* view = kite::Director::getInstance()->getRenderView();
    view->setFrameSize({1536, 1024});
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
    EXPECT_NEAR(view->getVisibleSize().height, 2048, 0.01f);
    view->setFrameSize({300, 2048});
    EXPECT_FLOAT_EQ(view->getScaleX(), 300.0f / 1152);
    EXPECT_NEAR(view->getVisibleSize().width, 1152, 0.01f);

    view->setShapeLimits(0, 0);
    view->setFrameSize({1536, 1024});
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_NEAR(view->getVisibleSize().height, 1024, 0.01f);
    view->setFrameSize({300, 2048});
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_NEAR(view->getVisibleSize().width, 300, 0.01f);
    EXPECT_NEAR(view->getVisibleOrigin().x, 618, 0.01f);
    EXPECT_FALSE(view->hasBorders());
}

}  // namespace
