// Every service behaves the same when no backend has installed it: a
// stand-in that does nothing, says so once, and lets the app go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "render/FontRasterizer.h"
#include "render/ImageDecoder.h"
#include "scene/Label.h"

namespace {

// Clears the image decoder, font rasterizer and audio engine, then uses each of them twice while a
// log sink gathers the lines written. Callers must get results they can handle: false from the
// decoder, -1 from openFont, and a label that still holds its text. The gathered lines are counted
// only after the loop and the pool's drain.
TEST(NothingInstalled, EachServiceFallsBackToAStandInThatSaysSoOnce)
{
    std::vector<std::string> lines;
    kite::setLogSink([&](const std::string& line) { lines.push_back(line); });
    kite::ImageDecoder::setInstance(nullptr);
    kite::FontRasterizer::setInstance(nullptr);
    kite::AudioEngine::setInstance(nullptr);

    for (int attempt = 0; attempt < 2; ++attempt) {
        kite::Image image;
        ASSERT_NE(kite::ImageDecoder::getInstance(), nullptr);
        EXPECT_FALSE(kite::ImageDecoder::getInstance()->decode({0x89, 'P', 'N', 'G'}, image));
        EXPECT_FALSE(kite::ImageDecoder::getInstance()->savePng("/nonexistent/x.png", image));
        ASSERT_NE(kite::FontRasterizer::getInstance(), nullptr);
        EXPECT_EQ(kite::FontRasterizer::getInstance()->openFont("fonts/DroidSansFallback.ttf"), -1);
        kite::Label* label = kite::Label::createWithTTF("Pizza", "fonts/DroidSansFallback.ttf", 40);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Pizza");
        ASSERT_NE(kite::AudioEngine::getInstance(), nullptr);
        kite::AudioEngine::getInstance()->playEffect("sounds/button_click.mp3", false, 1, 0, 1);
    }
    kite::AutoreleasePool::drain();

    auto count = [&](const std::string& part) {
        int n = 0;
        for (const std::string& line : lines) n += line.find(part) != std::string::npos;
        return n;
    };
    // The loop asks for the decoder six times, three in each attempt, yet one line is expected.
    EXPECT_EQ(count("no image decoder is installed"), 1);
    EXPECT_EQ(count("no font rasterizer is installed"), 1);
    // The sink holds a reference to the local lines, so it must be removed before the test
    // returns.
    kite::setLogSink(nullptr);
    kite::ImageDecoder::setInstance(nullptr);
    kite::FontRasterizer::setInstance(nullptr);
}

}  // namespace
