/*
 * Checks a layer's render cache, the picture its subtree is drawn into once and then shown again,
 * against direct drawing, and counts how often it is redrawn. Wheels built by makeWheel supply
 * most of the subtrees, and frames drawn by the harness fill the cache. Some tests compare
 * screenshots, one measures the drawn bounds, and the parameterised counting test applies a single
 * change and reads the redraw counter on either side of it. Counters are compared as differences
 * there, because the fixture has already drawn the cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "core/RefPtr.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "support/EngineTestSupport.h"

namespace {

using kite::Vec2;

// A small wheel: `count` wedges of `segments` rim segments around the
// layer's origin, in alternating colours.
kite::Layer* makeWheel(int count, int segments, float radius)
{
    kite::Layer* wheel = kite::Layer::create();
    // The hub is each wedge's first point, so with the anchor at the origin the whole layer is
    // placed and turned by its hub.
    wheel->setAnchorPoint({0, 0});
    const float step = 360.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        std::vector<Vec2> points{{0, 0}};
        // The inclusive bound gives segments + 1 rim points, the last at the angle where the next
        // wedge starts, so neighbours meet without a gap. With 24 wedges, wedge 2 runs from 30 to
        // 45 degrees.
        for (int s = 0; s <= segments; ++s) {
            const float a =
                (step * static_cast<float>(i) + step * static_cast<float>(s) / static_cast<float>(segments)) *
                3.14159265f / 180.0f;
            points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        kite::DrawNode* wedge = kite::DrawNode::create();
        const kite::Color4F colour = i % 3 == 0   ? kite::Color4F(0.9f, 0.2f, 0.2f, 1)
                                     : i % 3 == 1 ? kite::Color4F(0.2f, 0.8f, 0.3f, 1)
                                                  : kite::Color4F(0.2f, 0.3f, 0.9f, 1);
        wedge->drawPolygon(points.data(), static_cast<int>(points.size()), colour, 0, colour);
        wheel->addChild(wedge);
    }
    wheel->setPosition(768, 1024);
    return wheel;
}

class RenderCache : public ::testing::Test {
protected:
    // Draws one frame with the cache enabled, so every test starts from a filled cache and a
    // counter that has already moved.
    void SetUp() override
    {
        scene = kite::Scene::create();
        harness.runScene(scene);
        wheel = makeWheel(24, 16, 600);
        scene->addChild(wheel);
        wheel->setRenderCacheEnabled(true);
        harness.frame();
    }
    // Redraws are counted as frames are drawn.
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    kite::Scene* scene = nullptr;
    kite::Layer* wheel = nullptr;
};

TEST_F(RenderCache, CachedWheelLooksLikeTheDirectlyDrawnOne)
{
    // The turn comes after the cache was filled, so the stored picture itself is shown turned. 33
    // is no multiple of the 15 degree wedge, so the turned wheel does not fall back onto its own
    // edges.
    wheel->setRotation(33);
    harness.frame();
    std::vector<std::uint32_t> cached, direct;
    int w = 0, h = 0;
    ASSERT_TRUE(harness.screenshot(cached, w, h));
    wheel->setRenderCacheEnabled(false);
    harness.frame();
    ASSERT_TRUE(harness.screenshot(direct, w, h));

    // Edges differ a little (the cached picture is filtered when turned).
    std::size_t bad = 0;
    // Both shots come from the same window, so one index names the same pixel in each.
    for (std::size_t i = 0; i < cached.size(); ++i) {
        const kite::Color4B a = kite::pixelColor(cached[i]), b = kite::pixelColor(direct[i]);
        if (!enginetest::near(a, b, 24)) ++bad;
    }
    // The share is taken of the whole screenshot, background included, not of the wheel alone.
    EXPECT_LT(static_cast<double>(bad) / static_cast<double>(cached.size()), 0.01);
    // And the wheel is there at all: the centre region is not black.
    EXPECT_FALSE(enginetest::near(enginetest::pixelAt(harness, {768 + 300, 1024}), {0, 0, 0, 255}));
}

// The cache is sized to what is drawn: wedges turned about the hub keep
// the picture to the disc (their turned boxes would reach 41% past it).
TEST(RenderCacheBounds, TurnedWedgesKeepToTheDisc)
{
    kite::testing::Harness harness;
    // The disc is never added to a scene, so this reference keeps it alive for the test.
    kite::RefPtr<kite::Layer> disc(kite::Layer::create());
    for (int i = 0; i < 4; ++i) {
        std::vector<Vec2> arc{{0, 0}};
        for (int s = 0; s <= 16; ++s) {
            const float a = static_cast<float>(s) / 16 * 3.14159265f / 2;
            arc.push_back({500 * std::cos(a), 500 * std::sin(a)});
        }
        kite::DrawNode* wedge = kite::DrawNode::create();
        wedge->drawPolygon(arc.data(), static_cast<int>(arc.size()), {1, 0, 0, 1}, 0, {});
        // The quarters are centred on the axes: the arc's middle point, at 45 degrees, lands on an
        // axis after a turn of 45, 135, 225 or 315. Each side of the bounds should therefore reach
        // the full 500.
        wedge->setRotation(45.0f + 90.0f * static_cast<float>(i));
        disc->addChild(wedge);
    }
    kite::Rect bounds;
    ASSERT_TRUE(disc->getSubtreeDrawBounds(bounds));
    EXPECT_GE(bounds.getMinX(), -500.5f);
    EXPECT_GE(bounds.getMinY(), -500.5f);
    EXPECT_LE(bounds.getMaxX(), 500.5f);
    EXPECT_LE(bounds.getMaxY(), 500.5f);
    // A lower limit too, so bounds that are too small do not pass.
    EXPECT_GE(bounds.getMaxY(), 499.0f);
}

// A cached picture is drawn as far as the screen shows it, the rest as it
// comes into view: wherever the subtree slides in from, in steps, the end
// frame equals the same subtree cached at once where it ends.
struct SlideIn {
    const char* name;
    Vec2 from;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const SlideIn& c, std::ostream* os)
{
    *os << c.name;
}

class CacheSlidingIn : public ::testing::TestWithParam<SlideIn> {
protected:
    // Wedges with a turned label on each, as a wheel has.
    static kite::Layer* labelledWheel()
    {
        kite::Layer* layer = makeWheel(24, 16, 600);
        for (int i = 0; i < 24; ++i) {
            kite::Label* label =
                kite::Label::createWithTTF("Option " + std::to_string(i), "fonts/DroidSansFallback.ttf", 40);
            // The middle of wedge i: for i = 2 the angle is 37.5 degrees and the label sits near
            // (357, 274).
            const float a = (15.0f * static_cast<float>(i) + 7.5f) * 3.14159265f / 180.0f;
            label->setPosition(450 * std::cos(a), 450 * std::sin(a));
            // Positive rotation is clockwise while the angle above runs counterclockwise, hence
            // the minus sign that points the text along its radius.
            label->setRotation(-(15.0f * static_cast<float>(i) + 7.5f));
            layer->addChild(label, 1);
        }
        layer->setRenderCacheEnabled(true);
        return layer;
    }
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
};

TEST_P(CacheSlidingIn, DrawsWhatComesIntoViewAsIfDrawnAtOnce)
{
    kite::Scene* scene = kite::Scene::create();
    harness.runScene(scene);
    kite::Layer* sliding = labelledWheel();
    const Vec2 end(768, 1024);
    sliding->setPosition(GetParam().from);
    scene->addChild(sliding);
    for (int step = 0; step <= 6; ++step) {
        const float t = static_cast<float>(step) / 6;
        // Squaring t makes the steps grow: 1/36 of the way, then 4/36, up to 25/36 and 1. The last
        // step lands exactly on the end position, which the pixel for pixel comparison needs.
        sliding->setPosition(GetParam().from + (end - GetParam().from) * (t * t));
        harness.frame();
    }
    std::vector<std::uint32_t> slid, atOnce;
    int w = 0, h = 0;
    ASSERT_TRUE(harness.screenshot(slid, w, h));
    // The first wheel must leave before the second is drawn, or the second shot would show both.
    scene->removeChild(sliding);
    kite::Layer* placed = labelledWheel();
    placed->setPosition(end);
    scene->addChild(placed);
    harness.frame();
    ASSERT_TRUE(harness.screenshot(atOnce, w, h));
    EXPECT_EQ(placed->getRenderCacheRedraws(), 1u);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < slid.size(); ++i) differ += slid[i] != atOnce[i];
    // No tolerance here, since both wheels end at the same place and unturned.
    EXPECT_EQ(differ, 0u);
    EXPECT_FALSE(enginetest::near(enginetest::pixelAt(harness, {768 + 300, 1024}), {0, 0, 0, 255}));
}

// The starts differ in what is visible at first. From below, the rim already reaches y = 300; from
// out of sight the hub is still at -656 in step 4, with the rim at -56, and the wheel first shows
// in step 5, with the hub at 100.
INSTANTIATE_TEST_SUITE_P(Directions, CacheSlidingIn,
                         ::testing::Values(SlideIn{"fromBelow", {768, -300}},
                                           SlideIn{"fromTheLeft", {-400, 1024}},
                                           SlideIn{"fromAboveRight", {1900, 2500}},
                                           SlideIn{"fromOutOfSight", {768, -2000}}),
                         [](const auto& param) { return std::string(param.param.name); });

struct Change {
    const char* name;
    std::function<void(kite::Layer* wheel, kite::Scene* scene)> apply;
    unsigned long redraws;  // expected redraws caused by it
};
void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.name;
}

// RenderCache is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CacheRedraws : public RenderCache, public ::testing::WithParamInterface<Change> {};

TEST_P(CacheRedraws, RedrawsOnlyWhenSomethingInsideChanges)
{
    const unsigned long before = wheel->getRenderCacheRedraws();
    // Without a first drawing, an expected count of 0 would prove nothing.
    ASSERT_GE(before, 1u);
    GetParam().apply(wheel, scene);
    harness.frame();
    // The second frame catches a cache that stays dirty: it would be redrawn twice where one
    // redraw is expected.
    harness.frame();
    EXPECT_EQ(wheel->getRenderCacheRedraws() - before, GetParam().redraws) << GetParam().name;
}

kite::Node* firstWedge(kite::Layer* wheel)
{
    // Needs a wheel with at least one child.
    return wheel->getChildren().front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CacheRedraws,
    ::testing::Values(
        Change{"nothing", [](kite::Layer*, kite::Scene*) {}, 0},
        Change{"turningTheWheel", [](kite::Layer* w, kite::Scene*) { w->setRotation(123); }, 0},
        Change{"movingTheWheel", [](kite::Layer* w, kite::Scene*) { w->setPosition(700, 900); }, 0},
        Change{"somethingElseInTheScene",
               [](kite::Layer*, kite::Scene* s) { s->addChild(kite::DrawNode::create()); }, 0},
        Change{"addingAChild", [](kite::Layer* w, kite::Scene*) { w->addChild(kite::DrawNode::create()); },
               1},
        Change{"removingAChild", [](kite::Layer* w, kite::Scene*) { w->removeChild(firstWedge(w)); }, 1},
        Change{"childColour",
               [](kite::Layer* w, kite::Scene*) {
                   firstWedge(w)->setColor({10, 20, 30});
               },
               1},
        Change{"childMoved", [](kite::Layer* w, kite::Scene*) { firstWedge(w)->setRotation(5); }, 1},
        Change{"childHidden", [](kite::Layer* w, kite::Scene*) { firstWedge(w)->setVisible(false); }, 1},
        Change{"newPolygon",
               [](kite::Layer* w, kite::Scene*) {
                   const Vec2 tri[3] = {{0, 0}, {10, 0}, {0, 10}};
                   // The cast holds because makeWheel adds nothing but DrawNodes.
                   static_cast<kite::DrawNode*>(firstWedge(w))->drawPolygon(tri, 3, {1, 1, 1, 1}, 0, {});
               },
               1},
        Change{"cascadedFade",
               [](kite::Layer* w, kite::Scene*) {
                   // Without cascading, the layer's opacity would not reach the wedges. The two
                   // setters run before the same frame and together cost one redraw.
                   w->setCascadeOpacityEnabled(true);
                   w->setOpacity(100);
               },
               1},
        Change{"pixelScale", [](kite::Layer* w, kite::Scene*) { w->setScale(0.5f); }, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
