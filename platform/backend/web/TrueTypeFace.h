#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "render/FontRasterizer.h"

namespace kite {

// A TrueType file read with stb_truetype: which characters it has, and its
// measures computed exactly as the desktop's SDL_ttf (on FreeType) gives
// them, so text lays out and wraps the same in the browser. It can also
// draw a glyph itself, for the moments the browser cannot (a face it has not
// finished loading, the missing-glyph box).
class TrueTypeFace {
public:
    TrueTypeFace();
    ~TrueTypeFace();
    TrueTypeFace(const TrueTypeFace&) = delete;
    TrueTypeFace& operator=(const TrueTypeFace&) = delete;

    // Takes the file's bytes; false when they are not a TrueType font.
    bool load(std::vector<std::uint8_t> bytes);
    const std::vector<std::uint8_t>& getBytes() const { return bytes; }
    // The file without the tables browsers refuse or never use: empty ones
    // (the browser's font checker rejects a whole font for one) and the
    // hinting editor's sources ("TSI*").
    std::vector<std::uint8_t> copyForBrowser() const;

    bool hasGlyph(char32_t codepoint) const;
    FontMetrics getMetrics(float pixelSize) const;
    // The pen advance; a character the face lacks advances as its
    // missing-glyph box does.
    float getAdvance(float pixelSize, char32_t codepoint) const;
    // The glyph's outline box in whole pixels at this size, relative to the
    // pen on the baseline, y down. False for a glyph without outline.
    bool getPixelBox(float pixelSize, char32_t codepoint, int& x0, int& y0, int& x1, int& y1) const;
    // The glyph's coverage at this size (a missing character draws the
    // missing-glyph box).
    bool render(float pixelSize, char32_t codepoint, GlyphImage& out) const;

private:
    int advanceUnits(int glyph, int depth) const;
    int unitsPerEm = 0;

    std::vector<std::uint8_t> bytes;
    struct Info;
    std::unique_ptr<Info> info;
};

}  // namespace kite
