#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "support/EngineTestSupport.h"
#include "scene/ColorLayer.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace {

using kite::Vec2;

// A cached disc of coloured wedges around the layer's origin, turned by the
// tests as a spin turns the app's wheel.
kite::Layer* makeWheel()
{
    kite::Layer* wheel = kite::Layer::create();
    wheel->setAnchorPoint({0, 0});
    constexpr int count = 12, segments = 8;
    constexpr float radius = 400;
    for (int i = 0; i < count; ++i) {
        std::vector<Vec2> points{{0, 0}};
        for (int s = 0; s <= segments; ++s) {
            const float a = (30.0f * static_cast<float>(i) + 30.0f * static_cast<float>(s) / segments) *
                            3.14159265f / 180.0f;
            points.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
        kite::DrawNode* wedge = kite::DrawNode::create();
        const kite::Color4F colour =
            i % 2 ? kite::Color4F(0.9f, 0.8f, 0.1f, 1) : kite::Color4F(0.1f, 0.4f, 0.9f, 1);
        wedge->drawPolygon(points.data(), static_cast<int>(points.size()), colour, 0, colour);
        wheel->addChild(wedge);
    }
    wheel->setPosition(768, 1100);
    wheel->setRenderCacheEnabled(true);
    return wheel;
}

kite::Label* makeLabel(const std::string& text, Vec2 at)
{
    kite::Label* label = kite::Label::createWithSystemFont(text, "Arial", 60);
    label->setPosition(at.x, at.y);
    return label;
}

// A screen as the app's draw view builds it: a background, a label and a
// translucent panel under the wheel, the wheel, and a label and a hub over it.
class LayerComposition : public ::testing::Test {
public:
    void SetUp() override
    {
        scene = kite::Scene::create();
        harness.runScene(scene);
        scene->addChild(kite::ColorLayer::create(kite::Color4B(40, 90, 60, 255), 1536, 2048));
        under = makeLabel("Drawn: 0", {400, 1800});
        scene->addChild(under);
        panel = kite::ColorLayer::create(kite::Color4B(200, 30, 30, 120), 900, 300);
        panel->setPosition(300, 300);
        scene->addChild(panel);
        wheel = makeWheel();
        scene->addChild(wheel);
        over = makeLabel("Repeat: Yes", {1100, 1800});
        scene->addChild(over);
        hub = kite::ColorLayer::create(kite::Color4B(250, 250, 250, 200), 80, 80);
        hub->setPosition(728, 1060);
        scene->addChild(hub);
        harness.frame();
    }

    // Frames of a spin: the wheel turns a little each frame.
    void spin(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            wheel->setRotation(wheel->getRotation() + 7.3f);
            harness.frame();
        }
    }

    std::vector<std::uint32_t> screen()
    {
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(harness.screenshot(rgba, w, h));
        return rgba;
    }

    // The same frame drawn directly, as without any kept layer.
    std::vector<std::uint32_t> drawnDirectly()
    {
        kite::Director::getInstance()->requestRedraw();
        harness.frame();
        EXPECT_FALSE(kite::Director::getInstance()->isFrameComposed());
        return screen();
    }

    // The cases change these.
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    kite::Scene* scene = nullptr;
    kite::Label* under = nullptr;
    kite::ColorLayer* panel = nullptr;
    kite::Layer* wheel = nullptr;
    kite::Label* over = nullptr;
    kite::ColorLayer* hub = nullptr;
};

std::size_t differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size()) return a.size() + b.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

struct Change {
    const char* name;
    std::function<void(LayerComposition& t)> apply;
};
void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.name;
}

class ComposedFrames : public LayerComposition, public ::testing::WithParamInterface<Change> {};

// A spin frame is composed over the kept layer, and whatever changes in the
// frame (under the wheel, over it, the wheel itself) shows exactly as a
// directly drawn frame shows it.
TEST_P(ComposedFrames, LookExactlyLikeDirectlyDrawnFrames)
{
    spin(4);
    ASSERT_TRUE(kite::Director::getInstance()->isFrameComposed());
    GetParam().apply(*this);
    spin(1);
    const std::vector<std::uint32_t> composed = screen();
    EXPECT_EQ(differingPixels(composed, drawnDirectly()), 0u);
    // And again once the change has been taken into a new layer.
    spin(3);
    EXPECT_TRUE(kite::Director::getInstance()->isFrameComposed());
    const std::vector<std::uint32_t> later = screen();
    EXPECT_EQ(differingPixels(later, drawnDirectly()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposedFrames,
    ::testing::Values(
        Change{"turningOnly", [](LayerComposition&) {}},
        Change{"textUnderTheWheel", [](LayerComposition& test) { test.under->setString("Drawn: 17"); }},
        Change{"panelUnderTheWheelFades", [](LayerComposition& test) { test.panel->setOpacity(30); }},
        Change{"panelUnderTheWheelHidden", [](LayerComposition& test) { test.panel->setVisible(false); }},
        Change{"newPictureUnderTheWheel",
               [](LayerComposition& test) {
                   auto* spot = kite::ColorLayer::create(kite::Color4B(0, 0, 250, 255), 200, 200);
                   spot->setPosition(100, 900);
                   test.scene->addChild(spot, -1);
               }},
        Change{"everythingMoves", [](LayerComposition& test) { test.scene->setPosition(-40, 30); }},
        Change{"textOverTheWheelMoves", [](LayerComposition& test) { test.over->setPosition(300, 600); }},
        Change{"hubOverTheWheelHidden", [](LayerComposition& test) { test.hub->setVisible(false); }},
        Change{"wheelMovesAway", [](LayerComposition& test) { test.wheel->setPosition(500, 500); }},
        Change{"wheelReplaced",
               [](LayerComposition& test) {
                   test.scene->removeChild(test.wheel);
                   test.wheel = makeWheel();
                   test.wheel->setScale(0.7f);
                   test.scene->addChild(test.wheel);
               }}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The layer is a picture of the whole frame: drawn once for a spin, and let
// go when the screen under the wheel changes or the screen stays still.
TEST_F(LayerComposition, TheLayerIsDrawnOnceAndReleasedWhenNoLongerDrawn)
{
    const long before = kite::Texture::getLiveCount();
    spin(3);
    const unsigned long drawn = kite::Director::getInstance()->getLayerRedraws();
    spin(20);
    EXPECT_EQ(kite::Director::getInstance()->getLayerRedraws(), drawn);
    EXPECT_EQ(kite::Texture::getLiveCount(), before + 1);

    // A new view: what lay under the wheel goes, and the wheel with it.
    scene->removeChild(under);
    scene->removeChild(wheel);
    harness.frame();
    EXPECT_EQ(kite::Texture::getLiveCount(), before - 2);

    // A still screen keeps no layer either.
    over->setPosition(1000, 1000);
    hub->setPosition(100, 100);
    for (int i = 0; i < 4; ++i) {
        hub->setPositionX(hub->getPositionX() + 20);
        harness.frame();
    }
    EXPECT_TRUE(kite::Director::getInstance()->isFrameComposed());
    EXPECT_EQ(kite::Texture::getLiveCount(), before - 1);
    harness.advance(2.0);
    EXPECT_EQ(kite::Texture::getLiveCount(), before - 2);
}

}  // namespace
