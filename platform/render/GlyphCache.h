#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/FontRasterizer.h"

namespace kite {

// Resolves font names to fallback chains and remembers what the font
// rasteriser says: which face has a glyph, advances and line measures (per
// pixel of font size), and glyph bitmaps per pixel size. Labels lay out from
// here, so laying out many labels asks the rasteriser about each glyph once.
class GlyphCache {
public:
    static GlyphCache* getInstance();

    // The chain for a font name: the font itself (a TrueType file, or
    // "Arial", "Arial-BoldMT", "Arial-ItalicMT"), then the bundled faces for
    // Latin, Greek and Cyrillic, for CJK and for Hangul. A name that cannot
    // be found or opened logs once and starts the chain with the default
    // font. -1 when no font can be opened at all.
    int chainFor(const std::string& fontName);
    // The face of the chain that draws this character: the first that has
    // it, else the first face (which draws its missing-glyph box).
    FontId fontFor(int chain, char32_t codepoint);
    FontId primaryFont(int chain) const;

    // Measures for a font size of one pixel: multiply by the size.
    float advance(FontId font, char32_t codepoint);
    const FontMetrics& metrics(FontId font);

    // The glyph bitmap at this pixel size, or null when nothing draws.
    const GlyphImage* glyph(FontId font, float pixelSize, char32_t codepoint);

    // Shapes a run in one face (see FontRasterizer::shape); not cached.
    std::vector<ShapedGlyph> shape(FontId font, const std::u32string& text, std::size_t begin, std::size_t end,
                                   bool rightToLeft);
    // The bitmap of a glyph `shape` gave, at this pixel size, or null.
    const GlyphImage* shapedGlyph(FontId font, float pixelSize, std::uint32_t glyph);

    // The file a face was opened from.
    const std::string& fontFile(FontId font) const;
    bool hasGlyph(FontId font, char32_t codepoint);

    // Forgets everything (the rasteriser changed, or memory is wanted back).
    void clear();

private:
    GlyphCache() = default;
    bool ready();
    // The cached bitmap under `key`, made by `render` the first time.
    const GlyphImage* cachedImage(std::uint64_t key, const std::function<bool(GlyphImage&)>& render);
    FontId openByName(const std::string& file);
    std::string locate(const std::string& file) const;

    FontRasterizer* rasterizer = nullptr;  // the one the cached answers came from
    std::unordered_map<std::string, int> chainsByName;
    std::vector<std::vector<FontId>> chains;
    std::vector<std::unordered_map<char32_t, FontId>> chainChoice;
    std::unordered_map<std::string, FontId> fontsByFile;
    std::unordered_map<FontId, std::string> filesByFont;
    std::unordered_map<std::uint64_t, float> advances;
    std::unordered_map<std::uint64_t, bool> provided;
    std::unordered_map<FontId, FontMetrics> fontMetrics;
    std::unordered_map<std::uint64_t, GlyphImage> images;
    std::size_t imageBytes = 0;
};

}  // namespace kite
