// The desktop window opens at its saved size, or at the default size when
// the saved geometry cannot be used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "audio/AudioEngine.h"
#include "backend/sdl/SdlAudioEngine.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlRenderer.h"
#include "backend/sdl/SdlWindowPlacement.h"
#include "support/TempDataHome.h"
#include "system/Application.h"
#include "system/Platform.h"

namespace {

struct SavedCase {
    const char* name;
    const char* saved;  // null: nothing saved
    int width, height;  // 0: the default size
    bool warned;
};
void PrintTo(const SavedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SavedGeometry : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedGeometry, OpensTheWindowAtItOrAtTheDefaultSize)
{
    const SavedCase& c = GetParam();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The window's size is the point; SDL's software renderer also keeps the
    // GL driver's own allocations out of the leak check.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::unsetenv("ROTASELECT_WINDOW_SIZE");
    kite::testsupport::TempDataHome home;
    if (c.saved) kite::KeyValueStore::getInstance()->setString(kite::SdlWindowPlacement::storeKey, c.saved);

    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    ASSERT_TRUE(platform->createWindow("Rotaselect", kite::SurfaceAttributes()));
    const kite::Size frame = platform->getFramePixels();
    if (c.width > 0) {
        EXPECT_EQ(frame, kite::Size(static_cast<float>(c.width), static_cast<float>(c.height)));
    } else {
        // A 3 : 4 portrait window no taller than 1024.
        EXPECT_LE(frame.height, 1024);
        EXPECT_GE(frame.width, kite::SdlWindowPlacement::minimumWidth);
        EXPECT_NEAR(frame.width * 4, frame.height * 3, 4) << frame.width << " x " << frame.height;
    }
    EXPECT_EQ(home.logCount("Window: the saved window geometry"), c.warned ? 1 : 0);
    platform.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Saved, SavedGeometry,
    ::testing::Values(SavedCase{"nothing", nullptr, 0, 0, false},
                      SavedCase{"usable", "10 20 500 700 0", 500, 700, false},
                      SavedCase{"offEveryDisplay", "9000 -9000 500 700 0", 500, 700, false},
                      SavedCase{"belowTheMinimum", "10 20 100 100 0", 0, 0, true},
                      SavedCase{"notNumbers", "wide and tall", 0, 0, true},
                      SavedCase{"empty", "", 0, 0, true}, SavedCase{"truncated", "10 20 500", 0, 0, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// What a start leaves for after its first frame is done in the waits between
// frames, one piece a wait: the textures of pictures drawn from their own
// pixels first, then the sounds preloaded.
TEST(SdlPlatformWaits, MakeKeptTexturesThenDecodePreloadedSounds)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    kite::testsupport::TempDataHome home;
    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    ASSERT_TRUE(platform->createWindow("Rotaselect", kite::SurfaceAttributes()));
    auto* audio = dynamic_cast<kite::SdlAudioEngine*>(kite::AudioEngine::getInstance());
    ASSERT_NE(audio, nullptr);
    constexpr int side = 600;
    kite::RefPtr<kite::Texture> photo = platform->getRenderer()->adoptTexture(
        side, side, std::vector<std::uint32_t>(side * side, kite::rgbaPixel(90, 60, 30, 255)));
    auto* kept = static_cast<kite::SdlTexture*>(photo.get());
    ASSERT_NE(kept->getKeptSurface(), nullptr);
    audio->preloadEffect("sounds/button_click.mp3");
    audio->preloadEffect("sounds/win.mp3");
    platform->waitUntil(0);
    EXPECT_EQ(kept->getKeptSurface(), nullptr);
    EXPECT_NE(kept->get(), nullptr);
    EXPECT_EQ(audio->getWaitingCount(), 2u);
    platform->waitUntil(0);
    EXPECT_EQ(audio->getWaitingCount(), 1u);
    platform->waitUntil(0);
    EXPECT_EQ(audio->getWaitingCount(), 0u);
    photo = nullptr;
    kite::AudioEngine::setInstance(nullptr);
    platform.reset();
}

}  // namespace
