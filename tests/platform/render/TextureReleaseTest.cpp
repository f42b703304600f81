#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/EngineTestSupport.h"
#include "backend/headless/HeadlessPlatform.h"
#include "backend/sdl/SdlRenderer.h"
#include "core/RefPtr.h"
#include "render/TextureCache.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Labels in a cached layer, as the wheel holds its titles.
kite::Layer* cachedTitles(kite::Scene* scene, int count)
{
    kite::Layer* layer = kite::Layer::create();
    for (int i = 0; i < count; ++i) {
        kite::Label* label = kite::Label::createWithSystemFont("Option " + std::to_string(i + 1), "Arial", 40);
        label->setPosition(300 + 200 * static_cast<float>(i % 5), 400 + 80 * static_cast<float>(i / 5));
        layer->addChild(label);
    }
    layer->setRenderCacheEnabled(true);
    scene->addChild(layer);
    return layer;
}

kite::testing::Harness::Options framed(float width, float height)
{
    kite::testing::Harness::Options options = kite::testing::Harness::drawingEveryFrame();
    options.framePixels = kite::Size(width, height);
    return options;
}

// Textures that nothing draws any more are let go: pictures nobody shows
// (beyond a small budget), the text of labels drawn into a render cache,
// and what a node held for drawing once it leaves the display tree.
class TextureRelease : public ::testing::Test {
protected:
    // At the design size pictures keep every pixel.
    explicit TextureRelease(kite::testing::Harness::Options options = framed(1536, 2048)) : harness(options) {}

    void SetUp() override
    {
        scene = kite::Scene::create();
        harness.runScene(scene);
    }

    std::vector<std::uint32_t> screen()
    {
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(harness.screenshot(rgba, w, h));
        return rgba;
    }

    kite::Sprite* show(const std::string& file)
    {
        kite::Sprite* sprite = kite::Sprite::create(file);
        sprite->setPosition(768, 1024);
        scene->addChild(sprite);
        return sprite;
    }

    kite::testing::Harness harness;
    kite::Scene* scene = nullptr;
};

struct Pictures {
    const char* name;
    std::vector<std::string> shown;  // one sprite each
    int removed;                     // how many of those sprites leave
    bool held;                       // whether the first file is still held
};
void PrintTo(const Pictures& c, std::ostream* os)
{
    *os << c.name;
}

class UnusedPictures : public TextureRelease, public ::testing::WithParamInterface<Pictures> {};

TEST_P(UnusedPictures, GoWhenTheyOutgrowTheBudget)
{
    const Pictures& c = GetParam();
    std::vector<kite::Sprite*> sprites;
    for (const std::string& file : c.shown) sprites.push_back(show(file));
    harness.frame();
    ASSERT_TRUE(kite::TextureCache::getInstance()->holds(c.shown.front()));
    const long live = kite::Texture::getLiveCount();

    for (int i = 0; i < c.removed; ++i) scene->removeChild(sprites[static_cast<std::size_t>(i)]);
    harness.frame();
    EXPECT_EQ(kite::TextureCache::getInstance()->holds(c.shown.front()), c.held);
    EXPECT_EQ(kite::Texture::getLiveCount(), c.held ? live : live - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusedPictures,
    ::testing::Values(
        // 1536 x 2048: four times the budget.
        Pictures{"largeOneNobodyShows", {"images/default/bg.jpg"}, 1, false},
        Pictures{"largeOneStillShownElsewhere", {"images/default/bg.jpg", "images/default/bg.jpg"}, 1, true},
        Pictures{"largeOneShown", {"images/default/bg.jpg"}, 0, true},
        // A button comes back with its view: it stays.
        Pictures{"smallOneNobodyShows", {"images/default/btn-ok.png"}, 1, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// In a half-size window large pictures are held at half size (the shadow
// 2.4 MB, the background 3.1 MB): the budget keeps the one shown last.
class HalfSizeTextureRelease : public TextureRelease {
protected:
    HalfSizeTextureRelease() : TextureRelease(framed(768, 1024)) {}
};

TEST_F(HalfSizeTextureRelease, TheLongestUnusedPictureGoesFirst)
{
    kite::TextureCache* cache = kite::TextureCache::getInstance();
    for (const char* file : {"images/default/wheel-long-shadow.png", "images/default/bg.jpg"}) {
        kite::Sprite* sprite = show(file);
        harness.frame();
        scene->removeChild(sprite);
        harness.frame();
        EXPECT_TRUE(cache->holds(file)) << file;
    }
    EXPECT_FALSE(cache->holds("images/default/wheel-long-shadow.png"));
    EXPECT_LE(cache->getHeldBytes(), kite::TextureCache::unusedBudget);
}

// Once the cache is drawn, nothing under it is: its labels keep no texture,
// and when the cache is drawn again they are made again, to the same pixels.
TEST_F(TextureRelease, LabelsDrawnIntoACacheKeepNoTexture)
{
    const long before = kite::Texture::getLiveCount();
    kite::Layer* titles = cachedTitles(scene, 20);
    harness.frame();
    // The cache's own picture only.
    EXPECT_EQ(kite::Texture::getLiveCount(), before + 1);
    const std::vector<std::uint32_t> first = screen();

    titles->markContentDirty();
    harness.frame();
    EXPECT_EQ(titles->getRenderCacheRedraws(), 2u);
    // Still frames, so the director keeps no layer of its own either.
    harness.advance(2.0);
    EXPECT_EQ(kite::Texture::getLiveCount(), before + 1);
    EXPECT_EQ(screen(), first);
}

// While a cache is drawn its labels' textures share one larger texture (a
// software GL keeps memory for every texture it ever drew), and look as
// textures of their own do: the draw view's golden pictures hold them.
TEST_F(TextureRelease, TheLabelsOfACacheShareATexture)
{
    auto* renderer = dynamic_cast<kite::SdlRenderer*>(kite::Director::getInstance()->getRenderView()->getRenderer());
    ASSERT_NE(renderer, nullptr);
    const unsigned long pages = renderer->getSharedPagesMade();
    kite::Layer* titles = cachedTitles(scene, 20);
    harness.frame();
    EXPECT_EQ(renderer->getSharedPagesMade(), pages + 1);
    // Labels outside a cache keep textures of their own.
    scene->removeChild(titles);
    scene->addChild(kite::Label::createWithSystemFont("Alone", "Arial", 40));
    harness.frame();
    EXPECT_EQ(renderer->getSharedPagesMade(), pages + 1);
}

// Freed memory goes back to the system half a second after a cache was drawn
// (a new wheel: its labels' textures and the GL's work are freed by then)
// and when the screen goes still, not every frame.
TEST_F(TextureRelease, FreedMemoryGoesBackAfterACacheIsDrawnAndWhenStill)
{
    kite::HeadlessPlatform& platform = harness.platform();
    kite::Label* moving = kite::Label::createWithSystemFont("Moving", "Arial", 40);
    scene->addChild(moving);
    harness.advance(2.0);
    const int atStart = platform.getMemoryReturns();

    // A label moving every frame: frames are drawn, nothing is given back.
    auto move = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            moving->setPosition(100 + static_cast<float>(i % 50) * 10, 300);
            harness.frame();
        }
    };
    move(120);
    EXPECT_EQ(platform.getMemoryReturns(), atStart);

    cachedTitles(scene, 10);
    move(25);
    EXPECT_EQ(platform.getMemoryReturns(), atStart);
    move(10);
    EXPECT_EQ(platform.getMemoryReturns(), atStart + 1);
    move(120);
    EXPECT_EQ(platform.getMemoryReturns(), atStart + 1);

    // Still.
    harness.advance(1.5);
    EXPECT_EQ(platform.getMemoryReturns(), atStart + 2);
}

struct Leaving {
    const char* name;
    std::function<kite::Node*(kite::Scene*)> make;
};
void PrintTo(const Leaving& c, std::ostream* os)
{
    *os << c.name;
}

class LeavingTheTree : public TextureRelease, public ::testing::WithParamInterface<Leaving> {};

// A node kept off stage holds no texture for drawing; back on stage it
// looks as it did.
TEST_P(LeavingTheTree, ReleasesWhatWasKeptForDrawing)
{
    const long before = kite::Texture::getLiveCount();
    kite::RefPtr<kite::Node> node(GetParam().make(scene));
    harness.frame();
    ASSERT_GT(kite::Texture::getLiveCount(), before);
    const std::vector<std::uint32_t> shown = screen();

    scene->removeChild(node.get());
    harness.frame();
    EXPECT_EQ(kite::Texture::getLiveCount(), before);

    scene->addChild(node.get());
    harness.frame();
    EXPECT_EQ(screen(), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingTheTree,
    ::testing::Values(Leaving{"label",
                              [](kite::Scene* scene) -> kite::Node* {
                                  kite::Label* label = kite::Label::createWithSystemFont("Result", "Arial", 60);
                                  label->setPosition(768, 1024);
                                  scene->addChild(label);
                                  return label;
                              }},
                      Leaving{"cachedLayer", [](kite::Scene* scene) -> kite::Node* { return cachedTitles(scene, 5); }}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
