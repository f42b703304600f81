// A spin in a real window with the OpenGL renderer, on an X server of its
// own (Xvfb): what the window shows mid-spin equals the frame drawn whole.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlRenderer.h"
#include "core/Log.h"
#include "render/ImageDecoder.h"
#include "store/FileUtils.h"
#include "render/TextureCache.h"
#include "support/DrawViewScene.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"

// Last: Xlib's macros (None, Bool, ...) must not meet the headers above.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

// An X server on a free display, for as long as the object lives.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd",  fd,          "-screen",
                                      "0",    "800x1100x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
        close(fds[1]);
        // Xvfb writes the display's number once it takes connections.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (pid > 0 && poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when no server could be started.
    std::string name;

private:
    pid_t pid = -1;
};

bool hasXvfb()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (access((dirs.substr(at, end - at) + "/Xvfb").c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// X errors counted instead of ending the process (Xlib's default).
int xErrors = 0;
int countXError(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

// How frames reach the window: by copies of what changed (software GL with
// GLX_MESA_copy_sub_buffer), or swapped whole (the way kept for GPUs).
enum class Presenting { ByCopies, BySwaps };
void PrintTo(Presenting how, std::ostream* os)
{
    *os << (how == Presenting::ByCopies ? "by copies" : "by swaps");
}

class GlWindowFrames : public ::testing::TestWithParam<Presenting> {
protected:
    void SetUp() override
    {
        if (!hasXvfb())
            GTEST_SKIP() << "no Xvfb binary on PATH (install xvfb): the real GL window is not tried";
        display = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display->name.empty()) << "Xvfb did not start";
        setenv("DISPLAY", display->name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // SDL's own choice (GL first on X11), which also batches its drawing
        // as the app's window does.
        unsetenv("SDL_RENDER_DRIVER");
        const bool copies = GetParam() == Presenting::ByCopies;
        if (copies) {
            unsetenv("KITE_GL_PRESENT");
        } else {
            setenv("KITE_GL_PRESENT", "swap", 1);
        }
        setenv("ROTASELECT_WINDOW_SIZE", "600x800", 1);
        platform = kite::createSdlPlatform();
        kite::Platform::set(platform.get());
        kite::RenderView* window = kite::RenderView::create("GL frames");
        ASSERT_NE(window, nullptr);
        kite::Director* director = kite::Director::getInstance();
        director->setRenderView(window);
        window->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        renderer = static_cast<kite::SdlRenderer*>(platform->getRenderer());
        if (std::string(renderer->getName()) != "opengl") {
            GTEST_SKIP() << "no OpenGL renderer on this X server (" << renderer->getName() << ")";
        }
        if (copies && !renderer->presentsByCopies()) {
            GTEST_SKIP() << "this X server's GL does not present by copies (software GL with "
                            "GLX_MESA_copy_sub_buffer)";
        }
        ASSERT_EQ(renderer->presentsByCopies(), copies);
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_RenderGetWindow(renderer->get()), &wm));
        x11 = wm.info.x11.display;
        x11Window = wm.info.x11.window;
        view.build();
        director->runWithScene(view.scene);
        xErrors = 0;
        previousHandler = XSetErrorHandler(countXError);
    }

    void TearDown() override
    {
        if (x11) XSetErrorHandler(previousHandler);
        unsetenv("KITE_GL_PRESENT");
        kite::Director::getInstance()->reset();
        kite::TextureCache::getInstance()->clear();
        kite::Platform::set(nullptr);
        platform.reset();
        display.reset();
    }

    void frame() { kite::Director::getInstance()->drawFrame(1.0f / 60); }

    // What the window shows, as 0xRRGGBB values, rows top to bottom.
    std::vector<std::uint32_t> shown()
    {
        const kite::Size size = renderer->getOutputSize();
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        std::vector<std::uint32_t> rgb;
        XImage* image = XGetImage(x11, x11Window, 0, 0, w, h, AllPlanes, ZPixmap);
        if (!image) return rgb;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) rgb.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return rgb;
    }

    // The frame drawn whole, read from the back buffer (not through the
    // window).
    std::vector<std::uint32_t> drawnWhole()
    {
        kite::Director::getInstance()->requestRedraw();
        frame();
        EXPECT_FALSE(kite::Director::getInstance()->isFrameComposed());
        std::vector<std::uint32_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->readPixels(rgba, w, h));
        for (std::uint32_t& p : rgba) p >>= 8;
        return rgba;
    }

    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<kite::Platform> platform;
    kite::SdlRenderer* renderer = nullptr;
    kite::testing::DrawView view;
    Display* x11 = nullptr;
    Window x11Window = 0;
    int (*previousHandler)(Display*, XErrorEvent*) = nullptr;
};

std::size_t differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size()) return a.size() + b.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST_P(GlWindowFrames, ShowMidSpinWhatIsDrawnWhole)
{
    frame();
    EXPECT_EQ(differingPixels(shown(), drawnWhole()), 0u) << "the first frame";
    for (int i = 0; i < 8; ++i) {
        view.wheel->setRotation(view.wheel->getRotation() + 7.3f);
        // The hub moves too, along the frame's right edge: the box of change
        // reaches from the wheel to it.
        if (i == 2) view.hub->setPosition(1440, 200);
        if (i == 5) view.hub->setPosition(1440, 1800);
        frame();
    }
    ASSERT_TRUE(kite::Director::getInstance()->isFrameComposed());
    const std::vector<std::uint32_t> midSpin = shown();
    EXPECT_EQ(differingPixels(midSpin, drawnWhole()), 0u) << "mid-spin";
}

// A window made larger: the frames after it (whole, then spinning) show
// what is drawn whole at the new size, and the process lives on.
TEST_P(GlWindowFrames, AResizedWindowShowsWhatIsDrawnWhole)
{
    frame();
    frame();
    SDL_SetWindowSize(SDL_RenderGetWindow(renderer->get()), 700, 950);
    XSync(x11, False);
    const kite::Size size = renderer->getOutputSize();
    kite::Director::getInstance()->getRenderView()->setFrameSize(size);
    ASSERT_EQ(size, kite::Size(700, 950));
    frame();
    for (int i = 0; i < 8; ++i) {
        view.wheel->setRotation(view.wheel->getRotation() + 7.3f);
        frame();
    }
    ASSERT_TRUE(kite::Director::getInstance()->isFrameComposed());
    const std::vector<std::uint32_t> midSpin = shown();
    EXPECT_EQ(midSpin.size(), 700u * 950u);
    EXPECT_EQ(differingPixels(midSpin, drawnWhole()), 0u) << "mid-spin after the resize";
    XSync(x11, False);
    EXPECT_EQ(xErrors, 0) << "X errors (a copy larger than the back buffer ends the process)";
}

// Two targets of the window's size (SDL draws into both through one GL
// framebuffer): the kept one still gives its own picture after the other was
// drawn into, and a target that goes takes its memory with it.
TEST_P(GlWindowFrames, TargetsOfOneSizeKeepTheirOwnPicturesAndGoWhole)
{
    const kite::Size size = renderer->getOutputSize();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    auto filled = [&](const kite::Color4B& colour) {
        kite::RefPtr<kite::Texture> t = renderer->createTargetTexture(w, h);
        renderer->setTarget(t.get());
        renderer->clear(colour);
        renderer->setTarget(nullptr);
        return t;
    };
    kite::RefPtr<kite::Texture> kept = filled(kite::Color4B(200, 30, 30, 255));
    kite::RefPtr<kite::Texture> other = filled(kite::Color4B(30, 30, 200, 255));
    renderer->clear(kite::Color4B(0, 0, 0, 255));
    renderer->drawOpaque(kept.get(), kite::Rect(0, 0, size.width, size.height), kite::Vec2());
    std::vector<std::uint32_t> rgba;
    int readW = 0, readH = 0;
    ASSERT_TRUE(renderer->readPixels(rgba, readW, readH));
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w) * h);
    EXPECT_EQ(rgba[rgba.size() / 2] >> 8, 0xC81E1Eu) << "the copy shows the other target's picture";
    renderer->present();

    // GL keeps a deleted texture's storage for as long as a framebuffer has
    // it attached: once both went, the framebuffer they were drawn through
    // holds neither.
    const auto& sdlKept = static_cast<const kite::SdlTexture&>(*kept);
    const auto& sdlOther = static_cast<const kite::SdlTexture&>(*other);
    const GLuint framebuffer = sdlKept.getFramebuffer();
    ASSERT_NE(framebuffer, 0u);
    ASSERT_EQ(sdlOther.getFramebuffer(), framebuffer) << "SDL draws into targets of one size through one framebuffer";
    const GLuint names[2] = {sdlKept.getGlName(), sdlOther.getGlName()};
    kept = nullptr;
    other = nullptr;
    using GetIntegerv = void(APIENTRY*)(GLenum, GLint*);
    using GetAttachment = void(APIENTRY*)(GLenum, GLenum, GLenum, GLint*);
    auto getIntegerv = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    auto getAttachment = reinterpret_cast<GetAttachment>(SDL_GL_GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    ASSERT_TRUE(getIntegerv && getAttachment && bind);
    SDL_RenderFlush(renderer->get());
    GLint bound = 0, attached = 0;
    getIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    bind(GL_FRAMEBUFFER, framebuffer);
    getAttachment(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    bind(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    EXPECT_NE(static_cast<GLuint>(attached), names[0]) << "the kept target's storage stays";
    EXPECT_NE(static_cast<GLuint>(attached), names[1]) << "the other target's storage stays";
}

// A picture drawn while the GL was still busy with what came before it (a
// render cache drawn heavily, then the window) is let go: its storage goes
// with it, within the next frame, not when the window closes.
TEST_P(GlWindowFrames, APictureDrawnWhileTheGlIsBusyTakesItsMemoryWhenItGoes)
{
    auto heapBytes = [] {
        const struct mallinfo2 heap = mallinfo2();
        return static_cast<double>(heap.uordblks + heap.hblkhd);
    };
    const kite::Size size = renderer->getOutputSize();
    const kite::Color4B plain(255, 255, 255, 255);
    const std::vector<std::uint32_t> grey(512 * 512, kite::rgbaPixel(120, 120, 120, 200));
    kite::RefPtr<kite::Texture> brush = renderer->createTexture(512, 512, grey.data());
    kite::RefPtr<kite::Texture> cache = renderer->createTargetTexture(static_cast<int>(size.width),
                                                                      static_cast<int>(size.height));
    const std::vector<std::uint32_t> red(16 * 16, kite::rgbaPixel(255, 0, 0, 255));
    kite::RefPtr<kite::Texture> small = renderer->createTexture(16, 16, red.data());
    ASSERT_TRUE(brush && cache && small);
    auto lightFrame = [&] {
        renderer->setTarget(nullptr);
        renderer->clear(kite::Color4B(0, 0, 0, 255));
        renderer->drawTexture(small.get(), kite::Rect(0, 0, 16, 16), kite::AffineTransform{16, 0, 0, 16, 0, 0}, plain);
        renderer->present();
    };
    constexpr int side = 1024;
    const std::vector<std::uint32_t> blue(side * side, kite::rgbaPixel(0, 0, 255, 255));
    lightFrame();
    const double before = heapBytes();
    kite::RefPtr<kite::Texture> picture = renderer->createTexture(side, side, blue.data());
    ASSERT_TRUE(picture);
    const double held = heapBytes();
    ASSERT_GT(held - before, side * side * 4 * 0.9) << "the picture's storage is on the heap";

    // Enough drawing into the cache that the rasteriser is still at it when
    // the window's drawing begins.
    renderer->setTarget(cache.get());
    renderer->clear(kite::Color4B(0, 0, 0, 0));
    for (int i = 0; i < 200; ++i) {
        renderer->drawTexture(brush.get(), kite::Rect(0, 0, 512, 512),
                              kite::AffineTransform{size.width, 0, 0, size.height, 0, 0}, plain);
    }
    renderer->setTarget(nullptr);
    renderer->clear(kite::Color4B(0, 0, 0, 255));
    renderer->drawTexture(picture.get(), kite::Rect(0, 0, side, side), kite::AffineTransform{300, 0, 0, 300, 0, 0},
                          plain);
    renderer->present();
    picture = nullptr;
    for (int i = 0; i < 3; ++i) lightFrame();
    EXPECT_LT(heapBytes() - before, (held - before) / 4) << "the picture's storage stayed after it went";
}

// Pictures copied pixel for pixel onto whole pixels are drawn unfiltered
// (cheaper on a software GL): they must show exactly their pixels, and a
// picture scaled or off the pixel grid must still be filtered, also when both
// wait in SDL's queue of drawing in the same frame.
TEST_P(GlWindowFrames, PicturesDrawnPixelForPixelShowTheirPixels)
{
    constexpr int w = 40, h = 30;
    std::vector<std::uint32_t> checks(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            checks[static_cast<std::size_t>(y) * w + x] = kite::rgbaPixel(v, v, v, 255);
        }
    }
    kite::RefPtr<kite::Texture> picture = renderer->createTexture(w, h, checks.data());
    ASSERT_TRUE(picture);
    const kite::Rect whole(0, 0, w, h);
    const kite::Color4B plain(255, 255, 255, 255);
    struct Placed {
        const char* name;
        float x, y, scale;
        bool exact;  // whether it must show the picture's own pixels
    };
    const Placed placed[] = {{"scaled", 10, 10, 1.5f, false},
                             {"pixel for pixel", 100, 10, 1, true},
                             {"half a pixel off", 200.5f, 10, 1, false},
                             {"pixel for pixel again", 300, 10, 1, true}};
    renderer->setTarget(nullptr);
    renderer->clear({0, 0, 255, 255});
    for (const Placed& p : placed) {
        renderer->drawTexture(picture.get(), whole,
                              kite::AffineTransform{w * p.scale, 0, 0, h * p.scale, p.x, p.y}, plain);
    }
    std::vector<std::uint32_t> frame;
    int fw = 0, fh = 0;
    ASSERT_TRUE(renderer->readPixels(frame, fw, fh));
    for (const Placed& p : placed) {
        std::size_t greys = 0, wrong = 0;
        // Inside the picture's rim, where filtering has both colours to mix.
        for (int y = 2; y < static_cast<int>(h * p.scale) - 2; ++y) {
            for (int x = 2; x < static_cast<int>(w * p.scale) - 2; ++x) {
                const std::uint32_t shown =
                    frame[static_cast<std::size_t>(p.y + y) * fw + static_cast<std::size_t>(p.x) + x] >> 8;
                const std::uint32_t own = checks[static_cast<std::size_t>(y) * w + x] >> 8;
                greys += shown != 0 && shown != 0xFFFFFF;
                wrong += shown != own;
            }
        }
        if (p.exact) {
            EXPECT_EQ(wrong, 0u) << p.name;
        } else {
            EXPECT_GT(greys, 100u) << p.name << ": drawn unfiltered";
        }
    }
}

// A large picture's decoded pixels are given back in the time between frames
// once uploaded (by GL itself, from the picture's own pixel values), and the
// picture draws as it was, as do the others.
TEST_P(GlWindowFrames, ALargePicturesPixelsGoBackBetweenFrames)
{
    constexpr int w = 500, h = 600;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    std::uint32_t seed = 11;
    for (std::uint32_t& p : pixels) {
        seed = seed * 1103515245u + 12345u;
        p = (seed & 0xFFFFFF00u) | 0xFFu;
    }
    const std::vector<std::uint32_t> own = pixels;
    // A small picture drawn before the upload and after it (GL's binding of
    // textures is shared with SDL's drawing).
    const std::vector<std::uint32_t> red(16 * 16, kite::rgbaPixel(255, 0, 0, 255));
    kite::RefPtr<kite::Texture> small = renderer->createTexture(16, 16, red.data());
    renderer->setTarget(nullptr);
    renderer->clear({0, 0, 0, 255});
    const kite::Color4B plain(255, 255, 255, 255);
    renderer->drawTexture(small.get(), kite::Rect(0, 0, 16, 16), kite::AffineTransform{16, 0, 0, 16, 0, h + 20}, plain);
    kite::RefPtr<kite::Texture> picture = renderer->adoptTexture(w, h, std::move(pixels));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(renderer->finishOneLeftOver());
    EXPECT_FALSE(renderer->finishOneLeftOver());
    renderer->drawTexture(small.get(), kite::Rect(0, 0, 16, 16), kite::AffineTransform{16, 0, 0, 16, 40, h + 20},
                          plain);
    renderer->drawTexture(picture.get(), kite::Rect(0, 0, w, h), kite::AffineTransform{w, 0, 0, h, 0, 0}, plain);
    std::vector<std::uint32_t> frame;
    int fw = 0, fh = 0;
    ASSERT_TRUE(renderer->readPixels(frame, fw, fh));
    ASSERT_GE(fw, w);
    ASSERT_GE(fh, h);
    std::size_t wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            wrong += frame[static_cast<std::size_t>(y) * fw + x] != own[static_cast<std::size_t>(y) * w + x];
        }
    }
    EXPECT_EQ(wrong, 0u);
    for (const int x : {8, 48}) {
        EXPECT_EQ(frame[static_cast<std::size_t>(h + 28) * fw + x] >> 8, 0xFF0000u) << "the small picture at " << x;
    }
}

// A soft picture (the wheel's shadow) is measured between frames and then
// held with a quarter of its pixels each way; drawn at its size it shows what
// the whole picture shows, over black and over white.
TEST_P(GlWindowFrames, ASoftPictureIsHeldReducedAndShowsAsItWasWhole)
{
    const std::string file = std::string(ROTASELECT_SOURCE_DIR) + "/images/default/wheel-long-shadow.png";
    kite::TextureCache* cache = kite::TextureCache::getInstance();
    kite::RefPtr<kite::Texture> held = cache->load(file);
    ASSERT_TRUE(held);
    // This window shows the design area at under half size.
    EXPECT_EQ(cache->getReduction(file), 2);
    for (int i = 0; i < 500 && cache->getReduction(file) == 2; ++i) {
        frame();
        SDL_Delay(5);
    }
    ASSERT_EQ(cache->getReduction(file), 4);
    EXPECT_EQ(cache->getWindowReduction(file), 2);
    EXPECT_EQ(held->getWidth(), 1500);
    EXPECT_EQ(held->getPixelWidth(), 375);

    kite::Image whole;
    ASSERT_TRUE(kite::ImageDecoder::getInstance()->decode(kite::FileUtils::getInstance()->getData(file), whole));
    kite::RefPtr<kite::Texture> reference = renderer->createTexture(whole.width, whole.height, whole.pixels.data());
    ASSERT_TRUE(reference);
    // A window's worth of it, 1:1: the circle's edge and the picture's own
    // left edge, where filtering has least to go on.
    const kite::Size size = renderer->getOutputSize();
    const kite::Rect part(0, 300, size.width, size.height);
    const kite::AffineTransform onWindow{size.width, 0, 0, size.height, 0, 0};
    auto drawn = [&](kite::Texture* picture, const kite::Color4B& backdrop) {
        renderer->setTarget(nullptr);
        renderer->clear(backdrop);
        renderer->drawTexture(picture, part, onWindow, kite::Color4B(255, 255, 255, 255));
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->readPixels(pixels, w, h));
        return pixels;
    };
    for (const kite::Color4B& backdrop : {kite::Color4B(0, 0, 0, 255), kite::Color4B(255, 255, 255, 255)}) {
        const std::vector<std::uint32_t> shown = drawn(held.get(), backdrop);
        const std::vector<std::uint32_t> own = drawn(reference.get(), backdrop);
        ASSERT_EQ(shown.size(), own.size());
        int worst = 0;
        std::size_t shaded = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const kite::Color4B a = kite::pixelColor(shown[i]), b = kite::pixelColor(own[i]);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            shaded += b.r != backdrop.r;
        }
        EXPECT_GT(shaded, shown.size() / 4) << "the shadow is in the part drawn";
        EXPECT_LE(worst, 6) << "over " << static_cast<int>(backdrop.r);
    }
}

// A photo shown whole is held, once it has been made, as its own planes
// (luma, and chroma at half size each way, which the GPU turns into colour),
// and draws as its decoded pixels do, at full opacity and half.
TEST_P(GlWindowFrames, APhotoShownWholeIsHeldAsItsPlanesAndShowsTheSame)
{
    // The design area at the window's size: the photo is shown whole.
    const kite::Size size = renderer->getOutputSize();
    kite::Director::getInstance()->getRenderView()->setDesignResolutionSize(size.width, size.height,
                                                                            kite::ResolutionPolicy::NoBorder);
    frame();
    const std::string file = std::string(ROTASELECT_SOURCE_DIR) + "/images/default/bg.jpg";
    kite::TextureCache* cache = kite::TextureCache::getInstance();
    kite::RefPtr<kite::Texture> held = cache->load(file);
    ASSERT_TRUE(held);
    ASSERT_EQ(cache->getReduction(file), 1);
    auto format = [&] {
        Uint32 f = 0;
        SDL_QueryTexture(static_cast<kite::SdlTexture*>(held.get())->get(), &f, nullptr, nullptr, nullptr);
        return f;
    };
    for (int i = 0; i < 500 && format() != SDL_PIXELFORMAT_NV12; ++i) {
        frame();
        SDL_Delay(5);
    }
    ASSERT_EQ(format(), SDL_PIXELFORMAT_NV12) << "still held as " << SDL_GetPixelFormatName(format());
    EXPECT_EQ(held->getPixelWidth(), 1536);

    kite::Image whole;
    ASSERT_TRUE(kite::ImageDecoder::getInstance()->decode(kite::FileUtils::getInstance()->getData(file), whole));
    kite::RefPtr<kite::Texture> reference = renderer->createTexture(whole.width, whole.height, whole.pixels.data());
    ASSERT_TRUE(reference);
    // Pixel for pixel (where the luma is read unfiltered) and enlarged twice
    // (where it must be filtered; the chroma, filtered twice, strays a level
    // more), over the part with the most edges: a circle's rim and confetti.
    struct Drawing {
        const char* name;
        kite::Rect part;
        int levels;
    };
    for (const Drawing& drawing : {Drawing{"pixel for pixel", kite::Rect(0, 0, size.width, size.height), 4},
                                   Drawing{"enlarged", kite::Rect(100, 100, size.width / 2, size.height / 2), 6}}) {
        const kite::AffineTransform onWindow{size.width, 0, 0, size.height, 0, 0};
        for (const std::uint8_t opacity : {std::uint8_t{255}, std::uint8_t{128}}) {
            auto drawn = [&](kite::Texture* picture) {
                renderer->setTarget(nullptr);
                renderer->clear(kite::Color4B(200, 0, 0, 255));
                renderer->drawTexture(picture, drawing.part, onWindow, kite::Color4B(255, 255, 255, opacity));
                std::vector<std::uint32_t> pixels;
                int w = 0, h = 0;
                EXPECT_TRUE(renderer->readPixels(pixels, w, h));
                return pixels;
            };
            const std::vector<std::uint32_t> shown = drawn(held.get());
            const std::vector<std::uint32_t> own = drawn(reference.get());
            ASSERT_EQ(shown.size(), own.size());
            int worst = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const kite::Color4B a = kite::pixelColor(shown[i]), b = kite::pixelColor(own[i]);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
            EXPECT_LE(worst, drawing.levels) << drawing.name << ", at opacity " << static_cast<int>(opacity);
        }
    }
}

// Between frames the GL is made ready for the kinds of drawing later views
// bring (into a target of its own, and onto the window clipped to nothing):
// the window's back buffer keeps every pixel, and the frames after it draw
// as before, so the target and the clip were put back.
TEST_P(GlWindowFrames, GettingReadyBetweenFramesChangesNoPixel)
{
    frame();
    frame();
    std::vector<std::uint32_t> before, after;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(before, w, h));
    int pieces = 0;
    while (pieces < 1000 && renderer->rehearseOne()) ++pieces;
    EXPECT_GT(pieces, 8);
    EXPECT_FALSE(renderer->rehearseOne()) << "it is done once";
    EXPECT_EQ(renderer->getTarget(), nullptr);
    ASSERT_TRUE(renderer->readPixels(after, w, h));
    EXPECT_EQ(differingPixels(after, before), 0u) << "the back buffer";
    for (int i = 0; i < 3; ++i) {
        view.wheel->setRotation(view.wheel->getRotation() + 7.3f);
        frame();
    }
    const std::vector<std::uint32_t> turned = shown();
    const std::vector<std::uint32_t> whole = drawnWhole();
    EXPECT_EQ(differingPixels(turned, whole), 0u) << "the frames after it";
    for (std::uint32_t& p : before) p >>= 8;
    EXPECT_GT(differingPixels(whole, before), 10000u) << "the turned wheel is drawn";
}

INSTANTIATE_TEST_SUITE_P(Presenting, GlWindowFrames,
                         ::testing::Values(Presenting::ByCopies, Presenting::BySwaps),
                         [](const auto& tested) {
                             return std::string(tested.param == Presenting::ByCopies ? "byCopies"
                                                                                     : "bySwaps");
                         });

}  // namespace
