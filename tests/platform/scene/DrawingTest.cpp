#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <thread>

#include "render/ImageDecoder.h"
#include "render/TextureCache.h"
#include "scene/ColorLayer.h"
#include "scene/DrawNode.h"
#include "scene/NineSliceSprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/EngineTestSupport.h"

namespace {

using enginetest::near;
using enginetest::pixelAt;
using kite::Color4B;
using kite::Vec2;

class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = kite::Scene::create();
        harness.runScene(scene);
    }
    // A picture written for the test: `w` x `h`, coloured by `paint(x, y)`.
    template <class Paint>
    std::string writePicture(const std::string& name, int w, int h, Paint paint)
    {
        kite::Image image;
        image.width = w;
        image.height = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B c = paint(x, y);
                image.pixels.push_back(kite::rgbaPixel(c.r, c.g, c.b, c.a));
            }
        const std::string path = harness.dataHome() + "/" + name;
        EXPECT_TRUE(kite::ImageDecoder::getInstance()->savePng(path, image));
        return path;
    }
    std::size_t countLog(const std::string& part) const
    {
        std::size_t n = 0;
        for (const std::string& line : harness.log()) n += line.find(part) != std::string::npos;
        return n;
    }
    kite::testing::Harness harness;
    kite::Scene* scene = nullptr;
};

TEST_F(Drawing, SpriteShowsItsPictureTurnedAboutItsCentre)
{
    // Left half red, right half blue, 200 x 100 pixels.
    const std::string file = writePicture("halves.png", 200, 100, [](int x, int) {
        return x < 100 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });
    kite::Sprite* sprite = kite::Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), kite::Size(200, 100));
    sprite->setPosition(768, 1024);
    scene->addChild(sprite);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {700, 1024}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {836, 1024}), {0, 0, 255, 255}));

    // A quarter turn clockwise puts the left half on top.
    sprite->setRotation(90);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1090}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768, 958}), {0, 0, 255, 255}));

    sprite->setFlippedX(true);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1090}), {0, 0, 255, 255}));
}

TEST_F(Drawing, AnOpaquePictureCoversWhatIsUnderItOnlyAtFullOpacity)
{
    scene->addChild(kite::ColorLayer::create({0, 0, 255, 255}));
    const std::string opaque = writePicture("opaque.png", 200, 100, [](int, int) { return Color4B(255, 0, 0, 255); });
    // Opaque but for its right half.
    const std::string holed = writePicture("holed.png", 200, 100, [](int x, int) {
        return x < 100 ? Color4B(0, 255, 0, 255) : Color4B(0, 255, 0, 0);
    });
    // Opaque but for its lower half: what shows the transparency comes
    // thousands of pixels in.
    const std::string lowHoled = writePicture("low-holed.png", 200, 100, [](int, int y) {
        return y < 50 ? Color4B(0, 255, 0, 255) : Color4B(0, 255, 0, 0);
    });
    kite::Sprite* cover = kite::Sprite::create(opaque);
    kite::Sprite* window = kite::Sprite::create(holed);
    kite::Sprite* lowWindow = kite::Sprite::create(lowHoled);
    ASSERT_TRUE(cover && window && lowWindow);
    cover->setPosition(768, 1024);
    window->setPosition(768, 600);
    lowWindow->setPosition(768, 1400);
    scene->addChild(cover);
    scene->addChild(window);
    scene->addChild(lowWindow);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {718, 600}), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {818, 600}), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768, 1425}), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768, 1375}), {0, 0, 255, 255}));

    // Faded, the same picture lets half of the blue through.
    cover->setOpacity(128);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), {128, 0, 127, 255}));
    cover->setOpacity(255);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), {255, 0, 0, 255}));
}

TEST(TextureReduction, LargePicturesAreHalvedOnlyWhenShownAtHalfSizeOrLess)
{
    struct Case {
        int width, height;
        float scale;
        int reduction;
    };
    for (const Case& c : {Case{1536, 2048, 0.5f, 2}, Case{1536, 2048, 0.25f, 2}, Case{1536, 2048, 0.51f, 1},
                          Case{1536, 2048, 1.0f, 1}, Case{300, 511, 0.25f, 1}, Case{512, 10, 0.5f, 2}}) {
        EXPECT_EQ(kite::TextureCache::reductionFor(c.width, c.height, c.scale), c.reduction)
            << c.width << "x" << c.height << " at " << c.scale;
    }
}

// A picture of `w` x `h` pixels, rows top first.
kite::Image imageOf(int w, int h, std::vector<std::uint32_t> pixels)
{
    kite::Image image;
    image.width = w;
    image.height = h;
    image.pixels = std::move(pixels);
    return image;
}

TEST(TextureReduction, AveragesBlocksWeightedByAlpha)
{
    // 3 x 2: a red and a transparent green pixel, then an odd column.
    const kite::Image image = imageOf(3, 2, {kite::rgbaPixel(255, 0, 0, 255), kite::rgbaPixel(0, 255, 0, 0),
                                             kite::rgbaPixel(0, 0, 255, 255), kite::rgbaPixel(255, 0, 0, 255),
                                             kite::rgbaPixel(0, 255, 0, 0),   kite::rgbaPixel(0, 0, 255, 255)});
    const kite::Image half = kite::TextureCache::reduce(image, 2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    // The transparent green lends no colour, only transparency.
    EXPECT_EQ(kite::pixelColor(half.pixels[0]), Color4B(255, 0, 0, 128));
    EXPECT_EQ(kite::pixelColor(half.pixels[1]), Color4B(0, 0, 255, 255));
}

TEST(TextureReduction, OpaqueBlocksRoundAsTheWeightedRuleDoes)
{
    // 4 x 2, opaque: the left block's reds 0 + 1 + 2 + 3 (weighted rule:
    // (255 * 6 + 510) / 1020 = 2), the right one's greens 255 three times
    // and 254; then the same with one pixel a little transparent.
    kite::Image image = imageOf(4, 2, {kite::rgbaPixel(0, 9, 0, 255),   kite::rgbaPixel(1, 9, 0, 255),
                                       kite::rgbaPixel(0, 255, 7, 255), kite::rgbaPixel(0, 255, 7, 255),
                                       kite::rgbaPixel(2, 9, 0, 255),   kite::rgbaPixel(3, 9, 0, 255),
                                       kite::rgbaPixel(0, 255, 7, 255), kite::rgbaPixel(0, 254, 8, 255)});
    kite::Image half = kite::TextureCache::reduce(image, 2);
    ASSERT_EQ(half.pixels.size(), 2u);
    EXPECT_EQ(kite::pixelColor(half.pixels[0]), Color4B(2, 9, 0, 255));
    EXPECT_EQ(kite::pixelColor(half.pixels[1]), Color4B(0, 255, 7, 255));
    image.pixels[1] = kite::rgbaPixel(1, 9, 0, 254);
    half = kite::TextureCache::reduce(image, 2);
    EXPECT_EQ(kite::pixelColor(half.pixels[0]), Color4B(2, 9, 0, 255));
}

TEST(TextureReduction, OpaqueBlocksAverageEachChannelOnItsOwn)
{
    // Opaque pixels of every kind of value (extremes in each channel, so a
    // sum spilling into its neighbour shows), 9 x 5: odd, so the last
    // column and row take the weighted rule.
    const std::uint8_t levels[] = {0, 255, 254, 1, 128, 127, 3, 252};
    kite::Image image;
    image.width = 9;
    image.height = 5;
    for (int i = 0; i < image.width * image.height; ++i) {
        image.pixels.push_back(kite::rgbaPixel(levels[i % 8], levels[(i / 2) % 8], levels[(i * 5 + 3) % 8], 255));
    }
    const kite::Image half = kite::TextureCache::reduce(image, 2);
    ASSERT_EQ(half.width, 5);
    ASSERT_EQ(half.height, 3);
    for (int oy = 0; oy < half.height; ++oy) {
        for (int ox = 0; ox < half.width; ++ox) {
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int y = oy * 2; y < std::min(image.height, oy * 2 + 2); ++y) {
                for (int x = ox * 2; x < std::min(image.width, ox * 2 + 2); ++x) {
                    const Color4B c = kite::pixelColor(image.pixels[static_cast<std::size_t>(y) * image.width + x]);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    ++n;
                }
            }
            const auto mean = [n](unsigned total) { return static_cast<std::uint8_t>((total + n / 2) / n); };
            EXPECT_EQ(kite::pixelColor(half.pixels[static_cast<std::size_t>(oy) * half.width + ox]),
                      Color4B(mean(sum[0]), mean(sum[1]), mean(sum[2]), 255))
                << "block " << ox << ", " << oy;
        }
    }
}

// A disc of a shadow's colour whose edge fades out over `edge` pixels (0: a
// hard edge), optionally with one sharp dot near its bottom.
kite::Image fadingDisc(int size, float edge, bool dot = false)
{
    kite::Image image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float out = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) - size * 0.35f;
            const float cover = edge <= 0 ? (out < 0 ? 1.0f : 0.0f) : std::clamp(0.5f - out / edge, 0.0f, 1.0f);
            image.pixels[static_cast<std::size_t>(y) * size + x] =
                kite::rgbaPixel(20, 40, 30, static_cast<std::uint8_t>(std::lround(cover * 255)));
        }
    }
    if (dot) image.pixels[static_cast<std::size_t>(size - size / 8) * size + size / 2] = kite::rgbaPixel(255, 255, 255, 255);
    return image;
}

struct SoftCase {
    const char* name;
    kite::Image picture;
    int softness;
};

// A picture is held reduced only by what still shows the same magnified back:
// a wide fade survives quartering, a narrower one halving, a hard edge or a
// single sharp dot nothing, and a small picture is never reduced.
TEST(TextureReduction, SoftPicturesAreReducedAsFarAsTheyShowTheSame)
{
    const SoftCase cases[] = {{"a hard edge", fadingDisc(600, 0), 1},
                              {"a fade over 32 pixels", fadingDisc(600, 32), 2},
                              {"a fade over 96 pixels", fadingDisc(600, 96), 4},
                              {"a fade over 96 pixels with a sharp dot", fadingDisc(600, 96, true), 1},
                              {"a small picture", fadingDisc(400, 96), 1}};
    for (const SoftCase& c : cases) {
        kite::Image reduced;
        EXPECT_EQ(kite::TextureCache::softReduction(c.picture, &reduced), c.softness) << c.name;
        if (c.softness > 1) {
            // Every row made, as reduce makes them.
            const kite::Image expected = kite::TextureCache::reduce(c.picture, c.softness);
            EXPECT_EQ(reduced.width, expected.width) << c.name;
            EXPECT_TRUE(reduced.pixels == expected.pixels) << c.name;
        }
    }
}

TEST_F(Drawing, HalvedPictureKeepsItsSizeAndLooksTheSameAndComesBackWhenTheWindowGrows)
{
    // 1024 x 512: left half red, right half blue; shown at half size.
    const std::string file = writePicture("large.png", 1024, 512, [](int x, int) {
        return x < 512 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });
    kite::Sprite* sprite = kite::Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), kite::Size(1024, 512));
    EXPECT_EQ(sprite->getTexture()->getPixelWidth(), 512);
    sprite->setPosition(768, 1024);
    scene->addChild(sprite);
    EXPECT_TRUE(near(pixelAt(harness, {768 - 500, 1024}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768 - 20, 1024}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768 + 20, 1024}), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768 + 540, 1024}), {0, 0, 0, 255}));

    // Drawn at full size the picture has all its pixels again.
    kite::Director::getInstance()->getRenderView()->setFrameSize({1536, 2048});
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    harness.screenshot(pixels, w, h);
    EXPECT_EQ(sprite->getTexture()->getPixelWidth(), 1024);
    EXPECT_EQ(sprite->getContentSize(), kite::Size(1024, 512));
}

// A large picture drawn into a render cache lets its texture go once the
// cache holds it (the cache shows it still), and is loaded again when
// something else in the cache changes and the cache draws anew.
TEST_F(Drawing, ALargePictureInACacheGoesWhileCachedAndComesBackForARedraw)
{
    // Held at half size in this half-size window: still large.
    const std::string file = writePicture("ring.png", 1500, 1500, [](int x, int) {
        return x < 750 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });
    kite::Node* cached = kite::Node::create();
    kite::Sprite* ring = kite::Sprite::create(file);
    ASSERT_NE(ring->getTexture(), nullptr);
    ring->setPosition(768, 1024);
    cached->addChild(ring);
    kite::ColorLayer* mark = kite::ColorLayer::create(Color4B(0, 255, 0, 255), 40, 40);
    mark->setPosition(748, 1004);
    cached->addChild(mark);
    cached->setRenderCacheEnabled(true);
    scene->addChild(cached);
    auto shows = [&](const Color4B& middle) {
        return near(pixelAt(harness, {768 - 400, 1024}), {255, 0, 0, 255}) &&
               near(pixelAt(harness, {768 + 400, 1024}), {0, 0, 255, 255}) &&
               near(pixelAt(harness, {768, 1024}), middle);
    };
    EXPECT_TRUE(shows({0, 255, 0, 255}));
    // Nothing but the texture cache holds it now (which keeps it while
    // its unused pictures fit their budget).
    EXPECT_EQ(ring->getTexture(), nullptr) << "kept while the cache shows it";
    EXPECT_TRUE(shows({0, 255, 0, 255}));

    mark->setColor(kite::Color3B(255, 255, 0));
    const unsigned long redraws = cached->getRenderCacheRedraws();
    EXPECT_TRUE(shows({255, 255, 0, 255})) << "the picture drawn again from its file";
    EXPECT_GT(cached->getRenderCacheRedraws(), redraws);
    // The node's size and bounds never forgot it.
    EXPECT_EQ(ring->getContentSize(), kite::Size(1500, 1500));
}

TEST_F(Drawing, MissingOrBrokenPictureIsLoggedOnceAndDrawsNothing)
{
    const std::string broken = harness.dataHome() + "/broken.png";
    std::filesystem::create_directories(harness.dataHome());
    FILE* f = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);

    for (const std::string& file : {std::string("images/no-such-picture.png"), broken}) {
        harness.clearLog();
        std::vector<std::uint32_t> before, after;
        int w = 0, h = 0;
        harness.frame();
        harness.screenshot(before, w, h);
        for (int i = 0; i < 3; ++i) {
            kite::Sprite* sprite = kite::Sprite::create(file);
            ASSERT_NE(sprite, nullptr) << file;
            EXPECT_EQ(sprite->getContentSize(), kite::Size(0, 0));
            sprite->setPosition(768, 1024);
            scene->addChild(sprite);
        }
        harness.frame();
        harness.screenshot(after, w, h);
        EXPECT_EQ(before, after) << file;
        EXPECT_EQ(countLog(file), 1u) << file;
    }
}

TEST_F(Drawing, PolygonsFillWithTheirColourAndBorder)
{
    kite::DrawNode* node = kite::DrawNode::create();
    const Vec2 square[4] = {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}};
    node->drawPolygon(square, 4, {0, 1, 0, 1}, 40, {1, 0, 0, 1});
    node->setPosition(768, 1024);
    scene->addChild(node);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768 + 200, 1024}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768 + 260, 1024}), {0, 0, 0, 255}));
    kite::Rect bounds;
    ASSERT_TRUE(node->getDrawBounds(bounds));
    EXPECT_EQ(bounds, kite::Rect(-220, -220, 440, 440));
}

// A wheel's wedge: 256 segments of arc, drawn as a few chords. Wherever a
// pixel's centre lies more than a pixel from the true sector's edge, it is
// filled exactly when it lies inside, for a wide and a hair-thin wedge.
TEST_F(Drawing, FineArcsFillTheirTrueSector)
{
    struct Case {
        const char* name;
        float degrees;
    };
    for (const Case& c : {Case{"a sixth of the wheel", 60}, Case{"a 999th of the wheel", 360.0f / 999}}) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        const float radius = 1000;  // design units: 500 frame pixels
        std::vector<Vec2> vertices{{0, 0}};
        for (int q = 0; q <= 256; ++q) {
            const float a = c.degrees * 3.14159265f / 180 * static_cast<float>(q) / 256;
            vertices.emplace_back(std::cos(a) * radius, std::sin(a) * radius);
        }
        kite::DrawNode* node = kite::DrawNode::create();
        node->drawPolygon(vertices.data(), static_cast<int>(vertices.size()), {1, 1, 1, 1}, 0, {1, 1, 1, 1});
        node->setPosition(268, 524);
        node->setRotation(-30);  // off the axes
        scene->addChild(node);
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        harness.frame();
        ASSERT_TRUE(harness.screenshot(rgba, w, h));
        const kite::AffineTransform toPixels =
            kite::Director::getInstance()->getRenderView()->getDesignToPixels().concat(
                node->getNodeToWorldTransform());
        const kite::AffineTransform toNode = toPixels.inverse();
        const float pixel = 2;  // design units per frame pixel
        int inside = 0, wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Vec2 p = toNode.apply(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                const float r = p.length(), a = std::atan2(p.y, p.x) * 180 / 3.14159265f;
                // Distance from the rim and from the two straight edges.
                const float fromRim = radius - r;
                const float fromStart = p.y, fromEnd = -(p.x * std::sin(c.degrees * 3.14159265f / 180) -
                                                         p.y * std::cos(c.degrees * 3.14159265f / 180));
                const bool in = fromRim > 0 && a >= 0 && a <= c.degrees;
                const float margin = std::min({std::fabs(fromRim), std::fabs(fromStart), std::fabs(fromEnd)});
                if (margin < pixel) continue;
                const bool filled = kite::pixelColor(rgba[static_cast<std::size_t>(y) * w + x]).r > 128;
                inside += in;
                wrong += filled != in;
            }
        }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(wrong, 0);
    }
}

// A picture decoded ahead is the one load gives, even when the file went
// away since; a file that cannot be read is still reported once, by load.
TEST_F(Drawing, PreloadedPicturesLoadAsDecodedAhead)
{
    const std::string file = writePicture("ahead.png", 64, 32, [](int x, int) {
        return x < 32 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });
    kite::TextureCache::getInstance()->preload({file, "images/no-such-picture.png"});
    std::filesystem::remove(file);
    kite::Sprite* sprite = kite::Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), kite::Size(64, 32));
    sprite->setScale(4);
    sprite->setPosition(768, 1024);
    scene->addChild(sprite);
    EXPECT_TRUE(near(pixelAt(harness, {768 - 64, 1024}), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(harness, {768 + 64, 1024}), {0, 0, 255, 255}));
    EXPECT_EQ(countLog("no-such-picture"), 0u);
    EXPECT_EQ(kite::Sprite::create("images/no-such-picture.png")->getContentSize(), kite::Size(0, 0));
    EXPECT_EQ(countLog("no-such-picture"), 1u);

    // Dropped before it is used, a preload leaves nothing behind.
    const std::string other =
        writePicture("dropped.png", 16, 16, [](int, int) { return Color4B(0, 255, 0, 255); });
    kite::TextureCache::getInstance()->preload({other});
    kite::TextureCache::getInstance()->clear();
    EXPECT_EQ(kite::Sprite::create(other)->getContentSize(), kite::Size(16, 16));
}

// Once decoded, a preloaded picture becomes a texture in a frame of the
// view before, so the view that loads it makes none.
TEST_F(Drawing, PreloadedPicturesBecomeTexturesBetweenFrames)
{
    const std::string file =
        writePicture("between.png", 300, 200, [](int, int) { return Color4B(0, 255, 0, 255); });
    const long before = kite::Texture::getLiveCount();
    kite::TextureCache::getInstance()->preload({file});
    // The decoding runs beside the frames: frames until it is in.
    for (int i = 0; i < 400 && kite::Texture::getLiveCount() == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        harness.frame();
    }
    EXPECT_EQ(kite::Texture::getLiveCount(), before + 1);
    kite::Sprite* sprite = kite::Sprite::create(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), kite::Size(300, 200));
    EXPECT_EQ(kite::Texture::getLiveCount(), before + 1);
}

// A picture preloaded for the next view stays while nothing draws it (the
// last view's wheel is gone, the next one not built yet), even past the
// budget unused pictures are kept to.
TEST_F(Drawing, PreloadedPicturesStayUntilLoaded)
{
    const std::string file =
        writePicture("wanted.png", 2100, 2100, [](int, int) { return Color4B(0, 0, 255, 255); });
    kite::RefPtr<kite::Texture> shown = kite::TextureCache::getInstance()->load(file);
    ASSERT_NE(shown.get(), nullptr);
    shown = nullptr;
    kite::TextureCache::getInstance()->preload({file});
    std::filesystem::remove(file);
    kite::TextureCache::getInstance()->releaseUnused();
    EXPECT_NE(kite::TextureCache::getInstance()->load(file).get(), nullptr);
    // Loaded once, it is an unused picture like any other.
    kite::TextureCache::getInstance()->releaseUnused();
    EXPECT_EQ(kite::TextureCache::getInstance()->load(file).get(), nullptr);
}

struct CascadeCase {
    const char* name;
    bool cascadeOpacity, cascadeColor;
    std::uint8_t parentOpacity;
    kite::Color3B parentColor;
    Color4B seen;  // white child over black
};
void PrintTo(const CascadeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Cascade : public Drawing, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(Cascade, ParentPassesOpacityAndColourOnlyWhenItCascades)
{
    const CascadeCase& c = GetParam();
    kite::Node* parent = kite::Node::create();
    parent->setCascadeOpacityEnabled(c.cascadeOpacity);
    parent->setCascadeColorEnabled(c.cascadeColor);
    parent->setOpacity(c.parentOpacity);
    parent->setColor(c.parentColor);
    kite::ColorLayer* child = kite::ColorLayer::create({255, 255, 255, 255});
    parent->addChild(child);
    scene->addChild(parent);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {768, 1024}), c.seen)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cascade,
    ::testing::Values(CascadeCase{"noCascade", false, false, 0, {255, 0, 0}, {255, 255, 255, 255}},
                      CascadeCase{"opacityHidesChild", true, false, 0, {255, 0, 0}, {0, 0, 0, 255}},
                      CascadeCase{"halfOpacity", true, false, 128, {255, 255, 255}, {128, 128, 128, 255}},
                      CascadeCase{"colourTints", false, true, 255, {255, 0, 0}, {255, 0, 0, 255}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Drawing, NineSliceKeepsCornersAndStretchesTheRest)
{
    // 30 x 30: red 10 px corners, green edges, blue centre.
    const std::string file = writePicture("panel.png", 30, 30, [](int x, int y) {
        const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
        if (edgeX && edgeY) return Color4B(255, 0, 0, 255);
        if (edgeX || edgeY) return Color4B(0, 255, 0, 255);
        return Color4B(0, 0, 255, 255);
    });
    kite::NineSliceSprite* panel = kite::NineSliceSprite::create(file, kite::Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize({600, 400});
    panel->setAnchorPoint({0, 0});
    panel->setPosition(100, 100);
    scene->addChild(panel);
    harness.frame();
    EXPECT_TRUE(near(pixelAt(harness, {104, 104}), {255, 0, 0, 255}, 40));  // corner, unstretched
    EXPECT_TRUE(near(pixelAt(harness, {400, 104}), {0, 255, 0, 255}, 40));  // bottom edge
    EXPECT_TRUE(near(pixelAt(harness, {104, 300}), {0, 255, 0, 255}, 40));  // left edge
    EXPECT_TRUE(near(pixelAt(harness, {400, 300}), {0, 0, 255, 255}, 40));  // centre
    EXPECT_TRUE(near(pixelAt(harness, {130, 300}), {0, 0, 255, 255}, 40));  // centre starts after 10 units
    EXPECT_TRUE(near(pixelAt(harness, {696, 496}), {255, 0, 0, 255}, 40));  // opposite corner
}

}  // namespace
