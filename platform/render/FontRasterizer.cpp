#include "render/FontRasterizer.h"

#include <algorithm>

namespace kite {

namespace {
std::unique_ptr<FontRasterizer>& slot()
{
    static std::unique_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}
}  // namespace

std::vector<ShapedGlyph> FontRasterizer::shape(FontId font, const std::u32string& text, std::size_t begin,
                                               std::size_t end, bool rightToLeft)
{
    std::vector<ShapedGlyph> glyphs;
    end = std::min(end, text.size());
    for (std::size_t i = begin; i < end; ++i) {
        glyphs.push_back(ShapedGlyph{text[i], static_cast<std::uint32_t>(i), getAdvance(font, 1.0f, text[i])});
    }
    if (rightToLeft) std::reverse(glyphs.begin(), glyphs.end());
    return glyphs;
}

bool FontRasterizer::renderShapedGlyph(FontId font, float pixelSize, std::uint32_t glyph, GlyphImage& out)
{
    return renderGlyph(font, pixelSize, static_cast<char32_t>(glyph), out);
}

FontRasterizer* FontRasterizer::getInstance()
{
    return slot().get();
}

void FontRasterizer::setInstance(std::unique_ptr<FontRasterizer> rasterizer)
{
    slot() = std::move(rasterizer);
}

}  // namespace kite
