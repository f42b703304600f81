/*
 * Checks that the web backend's font face gives exactly the same measures as the desktop's
 * rasterizer, once for each bundled font. The fixture opens one font file on both sides, and the
 * tests then compare line metrics, glyph coverage and advances without any tolerance.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "backend/headless/MemoryDevice.h"
#include "backend/web/TrueTypeFace.h"
#include "render/FontRasterizer.h"

namespace {

// The browser lays text out from the font files' own tables; the desktop
// asks SDL_ttf. Equal answers give equal line breaks.
class TrueTypeFaceMeasures : public ::testing::TestWithParam<const char*> {
protected:
    // The memory services have to be installed before the rasterizer is asked for. The face is
    // loaded from the file's bytes, the desktop's font from its path, and a negative id means that
    // it did not open.
    void SetUp() override
    {
        kite::installMemoryServices();
        desktop = kite::FontRasterizer::getInstance();
        ASSERT_NE(desktop, nullptr);
        path = std::string(ROTASELECT_SOURCE_DIR) + "/fonts/" + GetParam() + ".ttf";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        ASSERT_TRUE(face.load({std::istreambuf_iterator<char>(in), {}}));
        font = desktop->openFont(path);
        ASSERT_GE(font, 0);
    }
    kite::FontRasterizer* desktop = nullptr;
    kite::TrueTypeFace face;
    kite::FontId font = -1;
    std::string path;
};

TEST_P(TrueTypeFaceMeasures, LineMeasuresEqualTheDesktops)
{
    for (float size : {1.0f, 17.0f, 48.5f}) {
        const kite::FontMetrics a = face.getMetrics(size), b = desktop->getMetrics(font, size);
        EXPECT_EQ(a.ascent, b.ascent) << size;
        EXPECT_EQ(a.descent, b.descent) << size;
        EXPECT_EQ(a.lineSkip, b.lineSkip) << size;
    }
}

// Mismatches are counted and checked once at the end, so a bad font gives a short report with the
// first wrong character instead of thousands of failures.
TEST_P(TrueTypeFaceMeasures, EveryCharacterHasTheDesktopsGlyphAndAdvance)
{
    int glyphs = 0, wrongGlyph = 0, wrongAdvance = 0;
    char32_t firstWrong = 0;
    // Every character of the planes the app's text uses; those the face
    // lacks only now and then (they all advance as the missing glyph does).
    for (char32_t c = 0; c < 0x30000; ++c) {
        // Coverage is compared before the skip below, so it is checked for all 196608 code points;
        // only the advances of absent characters are sampled, one in 251.
        const bool has = desktop->hasGlyph(font, c);
        if (has != face.hasGlyph(c)) ++wrongGlyph;
        if (!has && c % 251 != 0) continue;
        ++glyphs;
        if (face.getAdvance(1.0f, c) != desktop->getAdvance(font, 1.0f, c)) {
            // The old count is tested, so only the first mismatch is remembered.
            if (!wrongAdvance++) firstWrong = c;
        }
    }
    EXPECT_GT(glyphs, 200);
    EXPECT_EQ(wrongGlyph, 0);
    EXPECT_EQ(wrongAdvance, 0) << "first at U+" << std::hex << static_cast<unsigned>(firstWrong);
}

INSTANTIATE_TEST_SUITE_P(BundledFonts, TrueTypeFaceMeasures,
                         ::testing::Values("LiberationSans-Regular", "LiberationSans-Bold",
                                           "LiberationSans-Italic", "DroidSansFallback", "NanumGothic"),
                         [](const auto& tested) {
                             // Test names may not contain a hyphen, so LiberationSans-Bold becomes
                             // LiberationSansBold.
                             std::string name = tested.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
