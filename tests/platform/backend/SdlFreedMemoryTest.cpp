// A large picture the app no longer holds stops being resident while the
// app goes on drawing: the desktop platform gives what was freed back to the
// system in the waits between frames, the second picture as well as the
// first.
#include <gtest/gtest.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/SdlBackend.h"
#include "render/ImageDecoder.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "store/FileUtils.h"
#include "support/TempDataHome.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"

namespace {

// Resident kilobytes of this process (VmRSS in /proc/self/status).
[[maybe_unused]] long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + std::strlen("VmRSS:"), nullptr, 10);
    }
    return -1;
}

TEST(SdlFreedMemory, ALargePictureLetGoIsNoLongerResident)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the allocator is not glibc's";
#else
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    kite::testsupport::TempDataHome home;
    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());
    kite::Director* director = kite::Director::getInstance();
    kite::RenderView* view = kite::RenderView::create("Rotaselect");
    ASSERT_NE(view, nullptr);
    director->setRenderView(view);
    director->runWithScene(kite::Scene::create());
    // The renderer's own memory is in place before the count starts.
    director->drawFrame(1.0f / 60);
    // The full-screen background: 1536 x 2048, 12 MB of pixels decoded.
    const std::vector<std::uint8_t> bytes =
        kite::FileUtils::getInstance()->getData(std::string(ROTASELECT_SOURCE_DIR) + "/images/default/bg.jpg");
    ASSERT_FALSE(bytes.empty());
    constexpr long pictureKilobytes = 1536L * 2048 * 4 / 1024;
    constexpr long slackKilobytes = 3 * 1024;

    // What earlier tests freed is given back first, so the pictures take
    // fresh pages.
    malloc_trim(0);
    const long before = residentKilobytes();
    ASSERT_GT(before, 0);
    // glibc maps the first picture on its own and unmaps it when freed, then
    // keeps the next one of that size on its heap.
    for (int time = 1; time <= 2; ++time) {
        kite::Image picture;
        ASSERT_TRUE(kite::ImageDecoder::getInstance()->decode(bytes, picture));
        ASSERT_EQ(picture.width * picture.height, 1536 * 2048);
        EXPECT_GT(residentKilobytes() - before, pictureKilobytes - slackKilobytes) << "held, time " << time;
    }
    // The app draws on, and waits for its next frame.
    director->requestRedraw();
    director->drawFrame(1.0f / 60);
    ASSERT_EQ(director->getDrawnFrameCount(), 2u);
    platform->waitUntil(platform->now() + 0.05);
    EXPECT_LT(residentKilobytes() - before, slackKilobytes);

    director->reset();
    kite::TextureCache::getInstance()->clear();
    kite::Platform::set(nullptr);
    platform.reset();
#endif
}

}  // namespace
