#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kite {

// A font face opened from a file, by index; -1 is "no font".
using FontId = int;

// Vertical measures of a face, in pixels at the size asked for. Descent is
// the (positive) depth below the baseline.
struct FontMetrics {
    float ascent = 0;
    float descent = 0;
    float lineSkip = 0;
};

// One glyph's coverage (0-255 per pixel, rows top to bottom). The bitmap's
// top-left corner lies `left` pixels right of the pen and `top` pixels above
// the baseline.
struct GlyphImage {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
};

// Turns font files into glyph measures and glyph bitmaps. Measures scale
// linearly with the size (no hinting), so a layout made at one size holds at
// any pixel scale; bitmaps are made for the exact pixel size asked.
// The SDL backend installs the implementation at start-up.
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // Null until a backend has installed one.
    static FontRasterizer* getInstance();
    static void setInstance(std::unique_ptr<FontRasterizer> rasterizer);

    // A full file path; the same path gives the same id. -1 when the file
    // is missing or not a font.
    virtual FontId openFont(const std::string& path) = 0;
    virtual bool hasGlyph(FontId font, char32_t codepoint) = 0;
    virtual FontMetrics getMetrics(FontId font, float pixelSize) = 0;
    // The pen advance of one glyph, in pixels at `pixelSize`.
    virtual float getAdvance(FontId font, float pixelSize, char32_t codepoint) = 0;
    // False when nothing can be drawn (a space gives true and an empty image).
    virtual bool renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out) = 0;
};

}  // namespace kite
