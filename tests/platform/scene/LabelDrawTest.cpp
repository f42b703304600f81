#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "render/Renderer.h"
#include "render/Utf8.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/RenderView.h"
#include "testing/Harness.h"

using kite::Label;
using kite::Vec2;

namespace {

// An app whose one scene is built by the test, in the app's 1536 × 2048
// design area.
class SceneApp : public kite::Application {
public:
    explicit SceneApp(std::function<void(kite::Scene*)> builder) : build(std::move(builder)) {}
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        kite::RenderView* view = kite::RenderView::create("Rotaselect");
        director->setRenderView(view);
        view->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        kite::Scene* scene = kite::Scene::create();
        build(scene);
        director->runWithScene(scene);
        return true;
    }

private:
    std::function<void(kite::Scene*)> build;
};

struct Frame {
    std::vector<std::uint32_t> rgba;
    int width = 0, height = 0;
    kite::Color4B at(int x, int y) const
    {
        return kite::pixelColor(rgba[static_cast<std::size_t>(y) * width + x]);
    }
};

// The design-unit rectangle of a glyph box of `label`, in frame pixels.
kite::Rect boxInPixels(const Label* label, const kite::Rect& box)
{
    kite::AffineTransform toPixels =
        kite::Director::getInstance()->getRenderView()->getDesignToPixels().concat(
            label->getNodeToWorldTransform());
    return toPixels.apply(box);
}

// Pixels in the rectangle (shrunk a little, so neighbours do not count) that
// match `ink`.
int inkIn(const Frame& frame, const kite::Rect& r, const std::function<bool(kite::Color4B)>& ink)
{
    int count = 0;
    int x0 = std::max(0, static_cast<int>(r.getMinX() + 1)),
        x1 = std::min(frame.width, static_cast<int>(r.getMaxX() - 1));
    int y0 = std::max(0, static_cast<int>(r.getMinY() + 1)),
        y1 = std::min(frame.height, static_cast<int>(r.getMaxY() - 1));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) count += ink(frame.at(x, y));
    }
    return count;
}

bool whiteInk(kite::Color4B c)
{
    return c.r > 128 && c.g > 128 && c.b > 128;
}

class LabelDraw : public ::testing::Test {
protected:
    Frame run(std::function<void(kite::Scene*)> build)
    {
        SceneApp app(std::move(build));
        EXPECT_TRUE(harness.launch(app));
        harness.frame();
        Frame frame;
        EXPECT_TRUE(harness.screenshot(frame.rgba, frame.width, frame.height));
        return frame;
    }
    // One label of the app's font at 70, in the middle of the screen.
    Frame runTitle(const std::string& title, Label*& label)
    {
        return run([&](kite::Scene* scene) {
            label = Label::createWithTTF(title, "fonts/DroidSansFallback.ttf", 70);
            label->setPosition(768, 1024);
            scene->addChild(label);
        });
    }
    kite::testing::Harness harness;
};

// Every glyph of a title mixing five scripts leaves ink where the layout put
// it: no glyph is missing or drawn as an empty box.
TEST_F(LabelDraw, AMixedScriptTitleDrawsEveryGlyph)
{
    const std::string title = "Pizza Ωμέγα Жук 中文字 日本語 한국어";
    Label* label = nullptr;
    Frame frame = runTitle(title, label);
    ASSERT_NE(label, nullptr);
    auto glyphs = label->getGlyphs();
    ASSERT_EQ(glyphs.size(), kite::decodeUtf8(title).size());
    for (const Label::Glyph& g : glyphs) {
        if (g.codepoint == ' ') continue;
        SCOPED_TRACE(static_cast<unsigned>(g.codepoint));
        EXPECT_GT(inkIn(frame, boxInPixels(label, g.box), whiteInk), 3) << g.fontFile;
    }
    // Between the words there is nothing.
    for (const Label::Glyph& g : glyphs) {
        if (g.codepoint == ' ') {
            EXPECT_EQ(inkIn(frame, boxInPixels(label, g.box), whiteInk), 0);
        }
    }
}

// Scripts drawn by glyph id leave ink in every cluster's box; emoji keep
// their own colours in a white label.
TEST_F(LabelDraw, ShapedScriptsAndColourEmojiDraw)
{
    Label* label = nullptr;
    Frame frame = runTitle("مرحبا שלום नमस्ते สวัสดี 🍕", label);
    ASSERT_NE(label, nullptr);
    for (const Label::Glyph& g : label->getGlyphs()) {
        if (g.codepoint == ' ') continue;
        SCOPED_TRACE(static_cast<unsigned>(g.codepoint));
        const kite::Rect box = boxInPixels(label, g.box);
        if (g.codepoint == U'🍕') {
            // Orange and brown: far from the white of the text.
            EXPECT_GT(inkIn(frame, box, [](kite::Color4B c) { return c.r > 150 && c.b < 100; }), 10);
        } else {
            EXPECT_GT(inkIn(frame, box, whiteInk), 3) << g.fontFile;
        }
    }
}

// Text in low contrast with what it is drawn over gets a thin outline in a
// darker shade of that colour; text that reads well does not.
TEST_F(LabelDraw, LowContrastTextGetsADarkerOutline)
{
    EXPECT_NEAR(Label::contrastRatio(kite::Color3B::white(), kite::Color3B(0, 0, 0)), 21, 0.01);
    EXPECT_NEAR(Label::contrastRatio(kite::Color3B::white(), kite::Color3B::white()), 1, 0.01);

    struct Case {
        const char* name;
        kite::Color3B ground, text;
        bool outlined;
    };
    const Case cases[] = {
        {"white on a pale wedge", {250, 214, 140}, kite::Color3B::white(), true},
        {"red on a red wedge", {230, 40, 40}, kite::Color3B::red(), true},
        {"white on a dark wedge", {40, 60, 120}, kite::Color3B::white(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = nullptr;
        Frame frame = run([&](kite::Scene* scene) {
            scene->addChild(kite::ColorLayer::create(kite::Color4B(c.ground.r, c.ground.g, c.ground.b, 255)));
            label = Label::createWithSystemFont("HHHH", "Arial-BoldMT", 120);
            label->setColor(c.text);
            label->setBackdropColor(c.ground);
            label->setPosition(768, 1024);
            scene->addChild(label);
        });
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isOutlined(), c.outlined);
        // Pixels a fifth darker than both the ground and the text: the outline.
        const int dark = inkIn(frame, boxInPixels(label, kite::Rect(kite::Vec2(), label->getContentSize())),
                               [&](kite::Color4B p) {
                                   const int ground = c.ground.r + c.ground.g + c.ground.b;
                                   const int text = c.text.r + c.text.g + c.text.b;
                                   return (p.r + p.g + p.b) * 5 < std::min(ground, text) * 4;
                               });
        if (c.outlined) {
            EXPECT_GT(dark, 50);
        } else {
            EXPECT_EQ(dark, 0);
        }
    }
}

// An outlined label is drawn as one picture of text and outline; when its
// colour changes it shows the new colour, and loses the outline when the new
// colour reads well on the ground.
TEST_F(LabelDraw, AnOutlinedLabelFollowsItsColourChanges)
{
    const kite::Color3B ground(250, 214, 140);
    Label* label = nullptr;
    Frame frame = run([&](kite::Scene* scene) {
        scene->addChild(kite::ColorLayer::create(kite::Color4B(ground.r, ground.g, ground.b, 255)));
        label = Label::createWithSystemFont("HHHH", "Arial-BoldMT", 120);
        label->setBackdropColor(ground);
        label->setPosition(768, 1024);
        scene->addChild(label);
    });
    ASSERT_NE(label, nullptr);
    const kite::Rect box = boxInPixels(label, kite::Rect(kite::Vec2(), label->getContentSize()));
    // The outline's shade: three fifths of the ground.
    auto outline = [](kite::Color4B p) {
        return std::abs(p.r - 150) < 20 && std::abs(p.g - 128) < 20 && std::abs(p.b - 84) < 20;
    };
    EXPECT_TRUE(label->isOutlined());
    EXPECT_GT(inkIn(frame, box, whiteInk), 100);
    EXPECT_GT(inkIn(frame, box, outline), 50);

    struct Step {
        const char* name;
        kite::Color3B text;
        bool outlined;
        std::function<bool(kite::Color4B)> ink;
    };
    const Step steps[] = {
        {"pale yellow, still outlined",
         {255, 255, 0},
         true,
         [](kite::Color4B p) { return p.r > 200 && p.g > 200 && p.b < 60; }},
        {"dark blue, no outline",
         {20, 20, 110},
         false,
         [](kite::Color4B p) { return p.r < 50 && p.g < 50 && p.b > 80; }},
        {"white again", kite::Color3B::white(), true, whiteInk},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        label->setColor(step.text);
        harness.frame();
        ASSERT_TRUE(harness.screenshot(frame.rgba, frame.width, frame.height));
        EXPECT_EQ(label->isOutlined(), step.outlined);
        EXPECT_GT(inkIn(frame, box, step.ink), 100);
        if (step.outlined) {
            EXPECT_GT(inkIn(frame, box, outline), 50);
        } else {
            EXPECT_EQ(inkIn(frame, box, outline), 0);
        }
    }
}

TEST_F(LabelDraw, TextTakesTheDisplayedColourAndOpacity)
{
    struct Case {
        const char* name;
        kite::Color3B parentColour;
        std::uint8_t parentOpacity;
        kite::Color3B labelColour;
        std::function<bool(kite::Color4B)> ink;
    };
    const Case cases[] = {
        {"own colour", kite::Color3B::white(), 255, kite::Color3B(255, 0, 0),
         [](kite::Color4B c) { return c.r > 128 && c.g < 40 && c.b < 40; }},
        {"colour passed down", kite::Color3B(0, 255, 0), 255, kite::Color3B::white(),
         [](kite::Color4B c) { return c.g > 128 && c.r < 40 && c.b < 40; }},
        {"faded out", kite::Color3B::white(), 0, kite::Color3B::white(),
         [](kite::Color4B c) { return c.r > 20 || c.g > 20 || c.b > 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = nullptr;
        Frame frame = run([&](kite::Scene* scene) {
            kite::Node* parent = kite::Node::create();
            parent->setCascadeColorEnabled(true);
            parent->setCascadeOpacityEnabled(true);
            parent->setColor(c.parentColour);
            parent->setOpacity(c.parentOpacity);
            label = Label::createWithSystemFont("HHHH", "Arial-BoldMT", 120);
            label->setColor(c.labelColour);
            label->setPosition(768, 1024);
            parent->addChild(label);
            scene->addChild(parent);
        });
        kite::Rect all = boxInPixels(label, kite::Rect(kite::Vec2(), label->getContentSize()));
        int inked = inkIn(frame, all, c.ink);
        if (c.parentOpacity == 0) {
            EXPECT_EQ(inked, 0);
        } else {
            EXPECT_GT(inked, 100);
        }
        harness.shutdown();
    }
}

TEST_F(LabelDraw, AnEmptyLabelDrawsNothing)
{
    Label* label = nullptr;
    Frame frame = run([&](kite::Scene* scene) {
        label = Label::createWithTTF("", "fonts/DroidSansFallback.ttf", 65);
        label->setPosition(768, 1024);
        scene->addChild(label);
    });
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_EQ(
        inkIn(frame, kite::Rect(0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)),
              whiteInk),
        0);
}

}  // namespace
