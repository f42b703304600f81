#include "render/FontRasterizer.h"

#include <algorithm>

#include "core/Log.h"

namespace kite {

namespace {

// Stands in until a backend installs its rasterizer, so a label made before
// that (or in a tool without text) is empty rather than a crash.
class NoFontRasterizer : public FontRasterizer {
public:
    FontId openFont(const std::string&) override
    {
        if (!said) {
            said = true;
            KITE_LOG_WARNING("Label: no font rasterizer is installed; text is not drawn");
        }
        return -1;
    }
    bool hasGlyph(FontId, char32_t) override { return false; }
    FontMetrics getMetrics(FontId, float) override { return {}; }
    float getAdvance(FontId, float, char32_t) override { return 0; }
    bool renderGlyph(FontId, float, char32_t, GlyphImage&) override { return false; }

private:
    bool said = false;
};

std::unique_ptr<FontRasterizer>& slot()
{
    // Created on first use, so the slot is ready whichever caller comes first.
    static std::unique_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}

}  // namespace

std::vector<ShapedGlyph> FontRasterizer::shape(FontId font, const std::u32string& text, std::size_t begin,
                                               std::size_t end, bool rightToLeft)
{
    std::vector<ShapedGlyph> glyphs;
    // An end past the text is cut back, and a begin at or after it yields no glyphs.
    end = std::min(end, text.size());
    for (std::size_t i = begin; i < end; ++i) {
        // The advance is taken at size 1 for the caller to scale; the cluster counts from the
        // start of `text`, not from `begin`.
        glyphs.push_back(ShapedGlyph{text[i], static_cast<std::uint32_t>(i), getAdvance(font, 1.0f, text[i])});
    }
    // Puts the glyphs in visual order: characters 0, 1, 2 come out with clusters 2, 1, 0.
    if (rightToLeft) std::reverse(glyphs.begin(), glyphs.end());
    return glyphs;
}

bool FontRasterizer::renderShapedGlyph(FontId font, float pixelSize, std::uint32_t glyph, GlyphImage& out)
{
    return renderGlyph(font, pixelSize, static_cast<char32_t>(glyph), out);
}

FontRasterizer* FontRasterizer::getInstance()
{
    auto& rasterizer = slot();
    if (!rasterizer) rasterizer = std::make_unique<NoFontRasterizer>();
    return rasterizer.get();
}

void FontRasterizer::setInstance(std::unique_ptr<FontRasterizer> rasterizer)
{
    slot() = std::move(rasterizer);
}

}  // namespace kite
