/*
 * Holds the web image decoder against the desktop's on the app's own pictures, then tests it alone
 * on input it must refuse and on a PNG it wrote itself. Pixels are compared as packed 32-bit
 * values with one byte per channel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/headless/MemoryDevice.h"
#include "backend/web/WebImageDecoder.h"
#include "render/Renderer.h"

namespace {

// A file that cannot be opened gives an empty vector, which then shows up as a failed decode in
// the caller.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The browser decodes the app's pictures with stb_image, the desktop with
// SDL_image: the same pixels for PNG, within a step or two of JPEG's
// rounding.
TEST(WebImageDecoder, EveryPictureOfTheAppDecodesAsOnTheDesktop)
{
    kite::installMemoryServices();
    kite::ImageDecoder* desktop = kite::ImageDecoder::getInstance();
    ASSERT_NE(desktop, nullptr);
    kite::WebImageDecoder web;
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ROTASELECT_SOURCE_DIR "/images")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".jpg") continue;
        SCOPED_TRACE(entry.path().string());
        const std::vector<std::uint8_t> bytes = bytesOf(entry.path());
        kite::Image a, b;
        ASSERT_TRUE(desktop->decode(bytes, a));
        ASSERT_TRUE(web.decode(bytes, b));
        // The sizes must agree before the loop, which indexes both pixel arrays by the length of
        // the first.
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        long worst = 0, total = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            for (int shift : {24, 16, 8, 0}) {
                const long d =
                    std::labs(long((a.pixels[i] >> shift) & 0xFF) - long((b.pixels[i] >> shift) & 0xFF));
                worst = std::max(worst, d);
                total += d;
            }
        }
        // PNG is lossless, so a single differing channel fails. For JPEG the mean difference per
        // channel must stay below 1: a 100 by 100 picture has 40000 channel values, so their
        // differences must add up to less than 40000.
        if (ext == ".png") {
            EXPECT_EQ(worst, 0);
        } else {
            EXPECT_LT(static_cast<double>(total) / static_cast<double>(4 * a.pixels.size()), 1.0);
        }
        ++pictures;
    }
    // Guards against passing because the directory held few or no pictures.
    EXPECT_GT(pictures, 50);
}

TEST(WebImageDecoder, WhatIsNotAPictureIsRefused)
{
    kite::WebImageDecoder web;
    kite::Image out;
    EXPECT_FALSE(web.decode({}, out));
    EXPECT_FALSE(web.decode({'G', 'I', 'F', '8', '9', 'a', 0, 0}, out));
    // The first third of a real PNG still begins with a valid signature, so the refusal has to
    // come from the missing data and not from the file type.
    std::vector<std::uint8_t> cut = bytesOf(ROTASELECT_SOURCE_DIR "/images/btn-apply.png");
    cut.resize(cut.size() / 3);
    EXPECT_FALSE(web.decode(cut, out));
}

TEST(WebImageDecoder, ASavedPngReadsBackTheSame)
{
    kite::WebImageDecoder web;
    // The colours under low and zero alpha matter here: if saving or loading multiplied colour by
    // alpha, the blue pixel with alpha 0 would come back black.
    kite::Image image{
        3,
        2,
        {kite::rgbaPixel(255, 0, 0, 255), kite::rgbaPixel(0, 255, 0, 128), kite::rgbaPixel(0, 0, 255, 0),
         kite::rgbaPixel(1, 2, 3, 4), kite::rgbaPixel(200, 100, 50, 25), kite::rgbaPixel(9, 9, 9, 255)}};
    const std::string path = testing::TempDir() + "web-decoder-roundtrip.png";
    ASSERT_TRUE(web.savePng(path, image));
    kite::Image back;
    ASSERT_TRUE(web.decode(bytesOf(path), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
    // The directory does not exist, so the file cannot be created and saving has to report
    // failure.
    EXPECT_FALSE(web.savePng(testing::TempDir() + "no-such-dir/x.png", image));
}

}  // namespace
