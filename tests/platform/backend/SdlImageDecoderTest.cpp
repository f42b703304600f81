// Pictures decode to the same pixels whichever path their kind takes (RGB
// and RGBA bytes are copied straight, the rest converted by SDL).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "backend/sdl/SdlImageDecoder.h"
#include "store/FileUtils.h"

namespace {

// loadedAs is checked as well as the pixels, so a picture saved again in another format fails here
// instead of quietly leaving its kind untested.
struct PictureCase {
    const char* name;
    const char* file;
    Uint32 loadedAs;  // what SDL_image gives for it
};
void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    return kite::FileUtils::getInstance()->getData(path);
}

class PictureDecoding : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureDecoding, GivesThePixelsSdlConvertsTheFileTo)
{
    const PictureCase& c = GetParam();
    const std::string path = std::string(ROTASELECT_SOURCE_DIR) + "/" + c.file;
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    ASSERT_FALSE(bytes.empty()) << path;

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->format->format, c.loadedAs) << SDL_GetPixelFormatName(loaded->format->format);
    // The reference goes through SDL alone. In RGBA8888 each pixel is one 32-bit number with red
    // in its highest byte, so it can be compared with the decoder's pixels as whole numbers on a
    // machine of either byte order.
    SDL_Surface* reference = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(reference, nullptr);

    kite::Image image;
    ASSERT_TRUE(kite::SdlImageDecoder().decode(bytes, image));
    ASSERT_EQ(image.width, reference->w);
    ASSERT_EQ(image.height, reference->h);
    // Differences are counted and checked once, so a wrong picture gives one failure and not one
    // for each pixel.
    std::size_t differing = 0;
    for (int y = 0; y < reference->h; ++y) {
        // SDL may pad the rows of a surface, so a row starts at y times the pitch, in bytes. The
        // decoded image has no padding: its row starts at y times the width, in pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(reference->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * reference->pitch);
        for (int x = 0; x < reference->w; ++x)
            differing += image.pixels[static_cast<std::size_t>(y) * image.width + x] != row[x];
    }
    SDL_FreeSurface(reference);
    EXPECT_EQ(differing, 0u);
}

// The last argument names each test after its case; GoogleTest takes only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    EachKind, PictureDecoding,
    ::testing::Values(PictureCase{"JpegRgb", "images/default/bg.jpg", SDL_PIXELFORMAT_RGB24},
                      PictureCase{"PngRgb", "images/default/theme-selection.png", SDL_PIXELFORMAT_RGB24},
                      PictureCase{"PngRgba", "images/default/title.png", SDL_PIXELFORMAT_RGBA32},
                      PictureCase{"PngPalette", "images/default/top-bar.png", SDL_PIXELFORMAT_INDEX8}),
    [](const ::testing::TestParamInfo<PictureCase>& each) { return std::string(each.param.name); });

TEST(PictureDecoding, RefusesWhatIsNotAPicture)
{
    const std::string text = "not a picture";
    kite::Image image;
    EXPECT_FALSE(kite::SdlImageDecoder().decode(std::vector<std::uint8_t>(text.begin(), text.end()), image));
    EXPECT_FALSE(kite::SdlImageDecoder().decode({}, image));
    // A JPEG's first bytes and then nothing a JPEG holds: refused, on the
    // thread that decodes ahead too.
    const std::vector<std::uint8_t> broken = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
    EXPECT_FALSE(kite::SdlImageDecoder().decode(broken, image));
    EXPECT_FALSE(kite::SdlImageDecoder::decodeByteOrdered(broken, image));
    // The same image went through all four refusals above, so this shows that none of them left
    // pixels behind.
    EXPECT_TRUE(image.pixels.empty());
    // As planes: refused too, as is a PNG; a photo gives its three planes.
    kite::PlanarImage planes;
    EXPECT_FALSE(kite::SdlImageDecoder().decodePlanes(broken, planes));
    EXPECT_FALSE(kite::SdlImageDecoder().decodePlanes(
        fileBytes(std::string(ROTASELECT_SOURCE_DIR) + "/images/default/wheel-outer.png"), planes));
    const std::vector<std::uint8_t> photo = fileBytes(std::string(ROTASELECT_SOURCE_DIR) + "/images/default/bg.jpg");
    ASSERT_TRUE(kite::SdlImageDecoder().decodePlanes(photo, planes));
    // Luma has one value for each pixel of the 1536 x 2048 photo. Blue and red are halved both
    // ways, to 768 x 1024, a quarter as many values each.
    EXPECT_EQ(planes.luma.size(), std::size_t{1536} * 2048);
    EXPECT_EQ(planes.blue.size(), std::size_t{768} * 1024);
    EXPECT_EQ(planes.red.size(), std::size_t{768} * 1024);
}

}  // namespace
