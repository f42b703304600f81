#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/DrawViewScene.h"
#include "support/EngineTestSupport.h"
#include "support/PresentedScreen.h"

namespace {

using kite::testing::DrawView;
using kite::testing::makeWheel;

class LayerComposition : public ::testing::Test, public DrawView {
public:
    void SetUp() override
    {
        build();
        harness.runScene(scene);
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

    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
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
    std::function<void(DrawView& view)> apply;
};
void PrintTo(const Change& c, std::ostream* os)
{
    *os << c.name;
}

// What may change during a spin, under the wheel, over it and the wheel itself.
const std::vector<Change>& changes()
{
    static const std::vector<Change> all{
        Change{"turningOnly", [](DrawView&) {}},
        Change{"textUnderTheWheel", [](DrawView& test) { test.under->setString("Drawn: 17"); }},
        Change{"panelUnderTheWheelFades", [](DrawView& test) { test.panel->setOpacity(30); }},
        Change{"panelUnderTheWheelHidden", [](DrawView& test) { test.panel->setVisible(false); }},
        Change{"newPictureUnderTheWheel",
               [](DrawView& test) {
                   auto* spot = kite::ColorLayer::create(kite::Color4B(0, 0, 250, 255), 200, 200);
                   spot->setPosition(100, 900);
                   test.scene->addChild(spot, -1);
               }},
        Change{"everythingMoves", [](DrawView& test) { test.scene->setPosition(-40, 30); }},
        Change{"textOverTheWheelMoves", [](DrawView& test) { test.over->setPosition(300, 600); }},
        Change{"hubOverTheWheelHidden", [](DrawView& test) { test.hub->setVisible(false); }},
        Change{"wheelMovesAway", [](DrawView& test) { test.wheel->setPosition(500, 500); }},
        // Past the ring on one side only: the wheel's picture is no longer
        // centred on the point it turns around.
        Change{"knobPastTheRim",
               [](DrawView& test) {
                   auto* knob = kite::DrawNode::create();
                   const kite::Vec2 square[] = {{-30, 450}, {30, 450}, {30, 510}, {-30, 510}};
                   const kite::Color4F red(0.9f, 0.2f, 0.3f, 1);
                   knob->drawPolygon(square, 4, red, 0, red);
                   test.wheel->addChild(knob, 4);
               }},
        Change{"wheelReplaced", [](DrawView& test) {
                   test.scene->removeChild(test.wheel);
                   test.wheel = makeWheel(test.ring.get());
                   test.wheel->setScale(0.7f);
                   test.scene->addChild(test.wheel);
               }}};
    return all;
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

INSTANTIATE_TEST_SUITE_P(Cases, ComposedFrames, ::testing::ValuesIn(changes()),
                         [](const auto& tested) { return std::string(tested.param.name); });

using kite::testing::PresentedScreen;
using Screens = std::vector<std::vector<std::uint32_t>>;

// What a window shows through a spin of eight frames, the change made before
// the fourth. Drawn directly, every frame is drawn whole and the window
// swaps.
Screens shownThroughSpin(const Change& change, PresentedScreen::Kind kind, bool direct, int& composedFrames)
{
    kite::testing::Harness harness{kite::testing::Harness::drawingEveryFrame()};
    DrawView view;
    view.build();
    harness.runScene(view.scene);
    kite::Director* director = kite::Director::getInstance();
    kite::RenderView* window = director->getRenderView();
    kite::Renderer* drawing = window->getRenderer();
    PresentedScreen screen(*drawing, kind);
    window->setRenderer(&screen);
    director->requestRedraw();
    Screens shown;
    composedFrames = 0;
    for (int i = 0; i < 8; ++i) {
        if (i == 3) change.apply(view);
        view.wheel->setRotation(view.wheel->getRotation() + 7.3f);
        if (direct) director->requestRedraw();
        harness.frame();
        composedFrames += director->isFrameComposed();
        shown.push_back(screen.shown());
    }
    window->setRenderer(drawing);
    return shown;
}

class PresentedFrames : public ::testing::TestWithParam<std::tuple<Change, PresentedScreen::Kind>> {};

// Frame after frame of a spin, what the window shows equals what it shows
// when every frame is drawn whole: where the window keeps its frame and only
// the changed box is drawn and presented, and where each frame is composed
// whole over the kept layer and swapped.
TEST_P(PresentedFrames, ShowNothingStale)
{
    const auto& [change, kind] = GetParam();
    int composedFrames = 0, directFrames = 0;
    const Screens composed = shownThroughSpin(change, kind, false, composedFrames);
    const Screens direct = shownThroughSpin(change, PresentedScreen::Kind::Swaps, true, directFrames);
    EXPECT_GE(composedFrames, 4);
    EXPECT_EQ(directFrames, 0);
    ASSERT_EQ(composed.size(), direct.size());
    for (std::size_t i = 0; i < composed.size(); ++i) {
        ASSERT_FALSE(direct[i].empty());
        EXPECT_EQ(differingPixels(composed[i], direct[i]), 0u) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentedFrames,
    ::testing::Combine(::testing::ValuesIn(changes()),
                       ::testing::Values(PresentedScreen::Kind::CopiesRegions, PresentedScreen::Kind::Swaps)),
    [](const auto& tested) {
        return std::string(std::get<0>(tested.param).name) +
               (std::get<1>(tested.param) == PresentedScreen::Kind::Swaps ? "_swapped" : "_copiedRegions");
    });

// The layer is a picture of the whole frame: drawn once for a spin, and let
// go when the screen under the wheel changes or the screen stays still;
// where the output keeps its frame, it holds only where things change.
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

    // A small change (the hub moving) keeps a picture only of where it moves.
    over->setPosition(1000, 1000);
    hub->setPosition(100, 100);
    auto moveHub = [&] {
        for (int i = 0; i < 4; ++i) {
            hub->setPositionX(hub->getPositionX() + 20);
            harness.frame();
        }
    };
    moveHub();
    kite::Director* director = kite::Director::getInstance();
    EXPECT_TRUE(director->isFrameComposed());
    EXPECT_EQ(kite::Texture::getLiveCount(), before - 1);
    const kite::Size output = director->getRenderView()->getRenderer()->getOutputSize();
    const kite::Size small = director->getLayerSize();
    EXPECT_GT(small.width * small.height, 0);
    EXPECT_LT(small.width * small.height, output.width * output.height / 20);
    // Grown large, so does the picture (showing nothing stale on the way),
    // and a still screen keeps no layer either.
    hub->setContentSize({900, 900});
    moveHub();
    EXPECT_TRUE(director->isFrameComposed());
    EXPECT_EQ(kite::Texture::getLiveCount(), before - 1);
    EXPECT_GT(director->getLayerSize().width * director->getLayerSize().height, 4 * small.width * small.height);
    const std::vector<std::uint32_t> composed = screen();
    EXPECT_EQ(differingPixels(composed, drawnDirectly()), 0u);
    harness.advance(2.0);
    EXPECT_EQ(kite::Texture::getLiveCount(), before - 2);
}

}  // namespace
