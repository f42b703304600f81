// A software renderer draws a large opaque picture straight from its decoded
// pixels until it makes the picture's SDL texture: whatever the drawing, the
// frame is the one an SDL texture of the same pixels gives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend/headless/MemoryDevice.h"
#include "backend/sdl/SdlRenderer.h"
#include "render/Renderer.h"

namespace {

// Draws one noisy picture twice by the same steps, first from a ready texture and then from
// adopted pixels, and counts the pixels in which the two frames differ. Each KeptCase supplies the
// steps as a function built from fill and draw; makeRenderer supplies a fresh renderer for each
// run, and drawOnce reads the frame back. drawOnce also checks whether the kept pixels are there
// before and after the drawing, so a case fails if it took the other path, even when the frames
// agree.
constexpr int frameWidth = 800, frameHeight = 600, pictureWidth = 640, pictureHeight = 480;

// Noise makes a shift of even one pixel show up in the comparison. The fixed seed gives each call
// the same pixels, which both runs rely on.
std::vector<std::uint32_t> photo()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pictureWidth) * pictureHeight);
    std::uint32_t seed = 7;
    for (std::uint32_t& p : pixels) {
        seed = seed * 1103515245u + 12345u;
        // The low byte is forced to 255 and the rest comes from the seed: the first seed,
        // 0xCC6C5534, gives 0xCC6C55FF.
        p = (seed & 0xFFFFFF00u) | 0xFFu;
    }
    return pixels;
}

void fill(kite::Renderer& renderer, float x0, float y0, float x1, float y1, kite::Color4B colour)
{
    // Two triangles share the diagonal from (x0, y0) to (x1, y1), so the corners in v must stay in
    // order around the rectangle.
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    const kite::Vertex v[4] = {{kite::Vec2(x0, y0), colour},
                               {kite::Vec2(x1, y0), colour},
                               {kite::Vec2(x1, y1), colour},
                               {kite::Vec2(x0, y1), colour}};
    renderer.drawTriangles(v, 4, quad, 6);
}

void draw(kite::Renderer& renderer, kite::Texture* picture, float x, float y, float angle = 0,
          kite::Color4B tint = {255, 255, 255, 255})
{
    // The first pair in the transform is the picture's width turned by the angle, the second its
    // height. At angle 0 the cosine is exactly 1 and the sine 0, which leaves 640 by 480 with no
    // rounding to push the picture off the pixel grid.
    const float c = std::cos(angle), s = std::sin(angle);
    renderer.drawTexture(picture, kite::Rect(0, 0, pictureWidth, pictureHeight),
                         kite::AffineTransform{pictureWidth * c, pictureWidth * s, -pictureHeight * s,
                                               pictureHeight * c, x, y},
                         tint);
}

struct KeptCase {
    const char* name;
    // Runs once for each renderer, four times in a passing case, so it must carry nothing over
    // from one run to the next.
    std::function<void(kite::Renderer&, kite::Texture*)> drawing;
    bool stillKept;  // whether the picture is still drawn from its own pixels after
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
// bytes.
void PrintTo(const KeptCase& c, std::ostream* os)
{
    *os << c.name;
}

// A frame in memory, or a window's (offscreen), where SDL queues drawing
// until it must run it.
std::unique_ptr<kite::Renderer> makeRenderer(bool window)
{
    if (!window) return kite::createMemoryRenderer(frameWidth, frameHeight);
    // Made on the first call and shared by the later ones. SDL allows a window one renderer at a
    // time, so the previous renderer must be gone before the next is made.
    static SDL_Window* offscreen = [] {
        // SDL picks its video driver during initialisation, so the hint has to come first.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        return SDL_CreateWindow("kept", 0, 0, frameWidth, frameHeight, SDL_WINDOW_HIDDEN);
    }();
    if (!offscreen) return nullptr;
    // SDL reads this hint when it creates a renderer; set afterwards, it would not affect this
    // one.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    return kite::SdlRenderer::createForWindow(offscreen, true);
}

class KeptPicture : public ::testing::TestWithParam<KeptCase> {
protected:
    void drawOnce(kite::Renderer& renderer, bool kept, std::vector<std::uint32_t>& frame)
    {
        // Both calls get equal pixels. The vector passed to createTexture is a temporary that
        // lives only until the end of this statement.
        kite::RefPtr<kite::Texture> picture = kept ? renderer.adoptTexture(pictureWidth, pictureHeight, photo())
                                                   : renderer.createTexture(pictureWidth, pictureHeight, photo().data());
        ASSERT_TRUE(picture);
        auto* texture = static_cast<kite::SdlTexture*>(picture.get());
        // Without this check both runs could take the same path, and equal frames would prove
        // nothing.
        EXPECT_EQ(texture->getKeptSurface() != nullptr, kept);
        renderer.clear({10, 20, 30, 255});
        GetParam().drawing(renderer, picture.get());
        // Checked before readPixels, so the result reflects the drawing alone and not the reading
        // back.
        if (kept) {
            EXPECT_EQ(texture->getKeptSurface() != nullptr, GetParam().stillKept);
        }
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.readPixels(frame, w, h));
    }
};

TEST_P(KeptPicture, ShowsWhatItsTextureShows)
{
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "in a window" : "in memory");
        std::vector<std::uint32_t> frames[2];
        // Index 0 holds the reference frame from the ready texture, index 1 the one from kept
        // pixels.
        for (int kept = 0; kept < 2; ++kept) {
            std::unique_ptr<kite::Renderer> renderer = makeRenderer(window);
            ASSERT_NE(renderer, nullptr);
            ASSERT_EQ(renderer->getOutputSize(), kite::Size(frameWidth, frameHeight));
            drawOnce(*renderer, kept == 1, frames[kept]);
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        // A count keeps a failure readable, where comparing the vectors directly would print pixel
        // values.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < frames[0].size(); ++i) differing += frames[0][i] != frames[1][i];
        EXPECT_EQ(differing, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, KeptPicture,
    ::testing::Values(
        // Drawing queued before it lies under it, drawing after over it.
        KeptCase{"StraightBetweenOtherDrawing",
                 [](kite::Renderer& r, kite::Texture* p) {
                     fill(r, 20, 20, 300, 200, {200, 0, 0, 128});
                     draw(r, p, 100, 50);
                     fill(r, 150, 100, 400, 300, {0, 0, 200, 128});
                 },
                 true},
        // The clip holds for it, and for what is drawn after it again.
        KeptCase{"StraightUnderAClip",
                 [](kite::Renderer& r, kite::Texture* p) {
                     // The clip spans 200 to 500 across and 150 to 350 down, inside the picture's
                     // 100 to 740 and 50 to 530, so it cuts all four sides.
                     r.pushClip(kite::Rect(200, 150, 300, 200));
                     draw(r, p, 100, 50);
                     r.popClip();
                     fill(r, 0, 0, frameWidth, frameHeight, {0, 200, 0, 100});
                     r.pushClip(kite::Rect(50, 60, 70, 80));
                     fill(r, 0, 0, frameWidth, frameHeight, {200, 200, 0, 100});
                     r.popClip();
                 },
                 true},
        KeptCase{"PastTheFrame", [](kite::Renderer& r, kite::Texture* p) { draw(r, p, 400, -100); }, true},
        KeptCase{"OffThePixelGrid", [](kite::Renderer& r, kite::Texture* p) { draw(r, p, 100.5f, 50); }, false},
        KeptCase{"Turned", [](kite::Renderer& r, kite::Texture* p) { draw(r, p, 300, 10, 0.5f); }, false},
        KeptCase{"Faded",
                 [](kite::Renderer& r, kite::Texture* p) { draw(r, p, 100, 50, 0, {255, 255, 255, 128}); }, false},
        KeptCase{"Tinted",
                 [](kite::Renderer& r, kite::Texture* p) { draw(r, p, 100, 50, 0, {255, 128, 255, 255}); }, false},
        KeptCase{"IntoATarget",
                 [](kite::Renderer& r, kite::Texture* p) {
                     kite::RefPtr<kite::Texture> layer = r.createTargetTexture(frameWidth, frameHeight);
                     r.setTarget(layer.get());
                     draw(r, p, 100, 50);
                     // Drawing must return to the frame before the layer is drawn onto it and the
                     // pixels are read.
                     r.setTarget(nullptr);
                     r.drawOpaque(layer.get(), kite::Rect(0, 0, frameWidth, frameHeight), kite::Vec2());
                 },
                 false},
        // Its texture made between frames, it draws the same.
        KeptCase{"MadeBetweenFrames",
                 [](kite::Renderer& r, kite::Texture* p) {
                     auto& sdl = dynamic_cast<kite::SdlRenderer&>(r);
                     sdl.finishOneLeftOver();
                     EXPECT_NE(static_cast<kite::SdlTexture*>(p)->get(), nullptr);
                     // The first call made the only waiting texture, so a second finds nothing
                     // left to do.
                     EXPECT_FALSE(sdl.finishOneLeftOver());
                     draw(r, p, 100, 50);
                 },
                 false}),
    [](const ::testing::TestParamInfo<KeptCase>& each) { return std::string(each.param.name); });

}  // namespace
