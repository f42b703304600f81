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
    // A colour glyph (emoji): its pixels as 0xRRGGBBAA, not premultiplied,
    // drawn as they are rather than in the text colour; `coverage` holds
    // their alpha.
    std::vector<std::uint32_t> color;
};

// One glyph of a shaped run, measured for a font size of one pixel.
struct ShapedGlyph {
    std::uint32_t glyph = 0;    // the face's glyph id; for a rasteriser that does not shape, the character
    std::uint32_t cluster = 0;  // index in the text of the first character the glyph belongs to
    float advance = 0;
    float xOffset = 0, yOffset = 0;  // yOffset upwards
};

// Turns font files into glyph measures and glyph bitmaps. Measures scale
// linearly with the size (no hinting), so a layout made at one size holds at
// any pixel scale; bitmaps are made for the exact pixel size asked.
// The SDL backend installs the implementation at start-up.
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // Never null: until a backend installs its rasterizer (and after
    // setInstance(nullptr)) a stand-in opens no font and draws nothing and
    // says so once, as the audio engine falls back to silence.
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

    // Shapes characters [begin, end) of `text` (the rest is context) in one
    // face and one direction; the glyphs come in visual order, left to
    // right. The default shapes nothing: one glyph per character, the
    // character as its glyph, so a rasteriser that draws by character works.
    virtual std::vector<ShapedGlyph> shape(FontId font, const std::u32string& text, std::size_t begin,
                                           std::size_t end, bool rightToLeft);
    // Draws a glyph `shape` gave. The default draws it as a character.
    virtual bool renderShapedGlyph(FontId font, float pixelSize, std::uint32_t glyph, GlyphImage& out);
};

}  // namespace kite
