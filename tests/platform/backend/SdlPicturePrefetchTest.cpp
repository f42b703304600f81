// Pictures decoded ahead at start-up: served only for the bytes they came
// from, once; a start shows the same first frame with them as without; the
// list of the first frame's pictures is kept for the next start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlImageDecoder.h"
#include "backend/sdl/SdlPicturePrefetch.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "store/FileUtils.h"
#include "support/TempDataHome.h"
#include "system/Application.h"
#include "system/Director.h"
#include "system/Platform.h"
#include "system/RenderView.h"

using kite::SdlPicturePrefetch;
using kite::testsupport::TempDataHome;

namespace {

const std::string sourceDir = ROTASELECT_SOURCE_DIR;
const std::string photo = "images/default/bg.jpg";         // JPEG
const std::string withAlpha = "images/default/title.png";   // RGBA PNG
const std::string paletted = "images/default/top-bar.png";  // left to SDL's conversion

std::vector<std::uint8_t> bytesOf(const std::string& path)
{
    return kite::FileUtils::getInstance()->getData(path);
}

kite::Image decoded(const std::vector<std::uint8_t>& bytes)
{
    kite::Image image;
    EXPECT_TRUE(kite::SdlImageDecoder().decode(bytes, image));
    return image;
}

bool samePicture(const kite::Image& a, const kite::Image& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

TEST(PicturePrefetch, ServesEachPictureOnceAndOnlyForTheBytesItWasDecodedFrom)
{
    TempDataHome home;
    const std::string changing = home.dir() + "changing.png";
    const std::string text = home.dir() + "notes.png";
    std::filesystem::create_directories(home.dir());
    std::filesystem::copy_file(sourceDir + "/images/default/icon-setting.png", changing);
    TempDataHome::writeAll(text, "not a picture");

    SdlPicturePrefetch ahead({sourceDir + "/" + withAlpha, sourceDir + "/" + photo, changing, text,
                              sourceDir + "/" + paletted, home.dir() + "missing.png"});
    // The file changes after it was fetched: its new bytes are not served.
    ahead.wait();
    std::filesystem::copy_file(sourceDir + "/images/default/theme-selection.png", changing,
                               std::filesystem::copy_options::overwrite_existing);

    const std::vector<std::uint8_t> photoBytes = bytesOf(sourceDir + "/" + photo);
    kite::Image served;
    ASSERT_TRUE(ahead.take(photoBytes, served));
    EXPECT_TRUE(samePicture(served, decoded(photoBytes)));
    EXPECT_FALSE(ahead.take(photoBytes, served)) << "served twice";

    kite::Image other;
    EXPECT_FALSE(ahead.take(bytesOf(changing), other)) << "a changed file's new bytes";
    EXPECT_FALSE(ahead.take(bytesOf(text), other));
    EXPECT_FALSE(ahead.take(bytesOf(sourceDir + "/" + paletted), other));
    ASSERT_TRUE(ahead.take(bytesOf(sourceDir + "/" + withAlpha), other));
    EXPECT_TRUE(samePicture(other, decoded(bytesOf(sourceDir + "/" + withAlpha))));
    EXPECT_EQ(ahead.getTaken(), 2);
    // The changed file's old picture is still held until released.
    EXPECT_EQ(ahead.getHeld(), 1);
    ahead.release();
    EXPECT_EQ(ahead.getHeld(), 0);
}

TEST(PicturePrefetch, AnyThreadMayTakeWhileItDecodes)
{
    // The texture cache decodes on a thread of its own too.
    const std::vector<std::uint8_t> photoBytes = bytesOf(sourceDir + "/" + photo);
    const std::vector<std::uint8_t> alphaBytes = bytesOf(sourceDir + "/" + withAlpha);
    SdlPicturePrefetch ahead({sourceDir + "/" + photo, sourceDir + "/" + withAlpha});
    kite::Image fromThread, fromMain, missed;
    bool threadTook = false, threadMissed = true;
    std::thread other([&] {
        threadMissed = ahead.take(bytesOf(sourceDir + "/" + paletted), missed);
        threadTook = ahead.take(alphaBytes, fromThread);
    });
    const bool mainTook = ahead.take(photoBytes, fromMain);
    other.join();
    EXPECT_TRUE(mainTook);
    EXPECT_TRUE(threadTook);
    EXPECT_FALSE(threadMissed);
    EXPECT_TRUE(samePicture(fromMain, decoded(photoBytes)));
    EXPECT_TRUE(samePicture(fromThread, decoded(alphaBytes)));
    EXPECT_EQ(ahead.getTaken(), 2);
}

TEST(PicturePrefetch, TheListKeepsAssetNamesOnly)
{
    TempDataHome home;
    std::filesystem::create_directories(home.dir());
    const std::string list = home.dir() + SdlPicturePrefetch::listFileName;
    EXPECT_TRUE(SdlPicturePrefetch::readList(list).empty()) << "no list yet";
    ASSERT_TRUE(SdlPicturePrefetch::writeList(list, {photo, "/etc/passwd", "images/../../secret.png", withAlpha}));
    EXPECT_EQ(SdlPicturePrefetch::readList(list), (std::vector<std::string>{photo, withAlpha}));
    TempDataHome::writeAll(list, "images/a.png\n/abs.png\n..\nimages/..x/b.png\n\n");
    EXPECT_EQ(SdlPicturePrefetch::readList(list), (std::vector<std::string>{"images/a.png", "images/..x/b.png"}));
    // With the factor each was reduced by; one that cannot be is read as none.
    std::vector<int> reductions;
    ASSERT_TRUE(SdlPicturePrefetch::writeList(list, {photo, withAlpha}, {2, 1}));
    EXPECT_EQ(SdlPicturePrefetch::readList(list, &reductions), (std::vector<std::string>{photo, withAlpha}));
    EXPECT_EQ(reductions, (std::vector<int>{2, 1}));
    TempDataHome::writeAll(list, "images/a.png\t2\nimages/b.png\t7\nimages/c.png\tx\n/abs.png\t2\nimages/d.png\n");
    EXPECT_EQ(SdlPicturePrefetch::readList(list, &reductions),
              (std::vector<std::string>{"images/a.png", "images/b.png", "images/c.png", "images/d.png"}));
    EXPECT_EQ(reductions, (std::vector<int>{2, 1, 1, 1}));
}

// Two pictures on a scene, as an app's first view.
class TwoPictures : public kite::Application {
public:
    bool onLaunched() override
    {
        kite::Director* director = kite::Director::getInstance();
        if (!director->getRenderView()) director->setRenderView(kite::RenderView::create("Rotaselect"));
        director->getRenderView()->setDesignResolutionSize(1536, 2048, kite::ResolutionPolicy::NoBorder);
        kite::Scene* scene = kite::Scene::create();
        for (const std::string& file : {photo, withAlpha}) {
            kite::Sprite* sprite = kite::Sprite::create(file);
            if (!sprite) return false;
            sprite->setPosition(768, 1024);
            scene->addChild(sprite);
        }
        director->runWithScene(scene);
        return true;
    }
};

struct Start {
    std::vector<std::uint32_t> frame;
    int served = 0;
    int photoWidth = 0;  // of its texture, in pixels
};

// One start of the app to its first frame in an offscreen window.
Start startOnce()
{
    Start start;
    std::unique_ptr<kite::Platform> platform = kite::createSdlPlatform();
    kite::Platform::set(platform.get());
    TwoPictures app;
    EXPECT_TRUE(platform->createWindow("Rotaselect", app.getSurfaceAttributes()));
    EXPECT_TRUE(app.start());
    EXPECT_TRUE(app.step());
    int width = 0, height = 0;
    EXPECT_TRUE(platform->getRenderer()->readPixels(start.frame, width, height));
    auto* decoder = dynamic_cast<kite::SdlImageDecoder*>(kite::ImageDecoder::getInstance());
    if (decoder && decoder->getPrefetch()) {
        start.served = decoder->getPrefetch()->getTaken();
        // What the first frame did not take is let go.
        EXPECT_EQ(decoder->getPrefetch()->getHeld(), 0);
    }
    if (kite::RefPtr<kite::Texture> texture = kite::TextureCache::getInstance()->load(photo))
        start.photoWidth = texture->getPixelWidth();
    app.finish();
    kite::TextureCache::getInstance()->clear();
    kite::Platform::set(nullptr);
    return start;
}

TEST(PicturePrefetch, ASecondStartGetsTheFirstFramesPicturesAheadAndShowsTheSame)
{
    TempDataHome home;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("ROTASELECT_WINDOW_SIZE", "384x512", 1);
    // The window's icon is fetched ahead too, first.
    kite::setSdlWindowIcon("icons/hicolor/128x128/apps/io.github.rotaselect.Rotaselect.png");
    const std::string list = home.dir() + SdlPicturePrefetch::listFileName;
    const Start first = startOnce();
    EXPECT_EQ(first.served, 0);
    EXPECT_EQ(SdlPicturePrefetch::readList(list), (std::vector<std::string>{photo, withAlpha}));
    // A picture the first frame no longer shows (another theme's) is
    // fetched for nothing, let go after the first frame and dropped from
    // the list.
    std::vector<int> reductions;
    EXPECT_EQ(SdlPicturePrefetch::readList(list, &reductions).size(), 2u);
    ASSERT_TRUE(SdlPicturePrefetch::writeList(list, {photo, "images/default/icon-theme.png", withAlpha},
                                              {reductions.at(0), 1, reductions.at(1)}));
    const Start second = startOnce();
    EXPECT_EQ(second.served, 3);
    EXPECT_TRUE(second.frame == first.frame) << "the first frame differs";
    EXPECT_EQ(SdlPicturePrefetch::readList(list, &reductions), (std::vector<std::string>{photo, withAlpha}));
    // A quarter of the design size: the photo was drawn halved, and the
    // second start had it halved ahead.
    ASSERT_EQ(reductions.size(), 2u);
    EXPECT_EQ(reductions[0], 2);
    EXPECT_EQ(second.photoWidth, 768);
    EXPECT_EQ(home.logCount("window icon"), 0);

    // In a window large enough for the whole photo, a start that had it
    // halved ahead (as the last start drew it) shows what the next one does.
    ::setenv("ROTASELECT_WINDOW_SIZE", "1200x1600", 1);
    const Start grown = startOnce();
    EXPECT_EQ(SdlPicturePrefetch::readList(list, &reductions), (std::vector<std::string>{photo, withAlpha}));
    EXPECT_EQ(reductions, (std::vector<int>{1, 1}));
    const Start again = startOnce();
    EXPECT_EQ(again.served, 3);
    EXPECT_TRUE(grown.frame == again.frame) << "the start after the window grew differs";
    EXPECT_EQ(grown.photoWidth, 1536);
    ::setenv("ROTASELECT_WINDOW_SIZE", "384x512", 1);

    // An icon that is not a picture is still said once, prefetched or not.
    TempDataHome::writeAll(home.dir() + "icon.png", "not a picture");
    kite::setSdlWindowIcon(home.dir() + "icon.png");
    startOnce();
    startOnce();
    EXPECT_EQ(home.logCount("Window: the window icon " + home.dir() + "icon.png cannot be read"), 2);
    kite::setSdlWindowIcon("");
    ::unsetenv("ROTASELECT_WINDOW_SIZE");
}

}  // namespace
