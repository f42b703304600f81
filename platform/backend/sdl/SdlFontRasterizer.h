#pragma once
#include <map>
#include <string>
#include <vector>

#include "render/FontRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace kite {

// The font rasteriser on SDL_ttf. Measures come from each face opened once
// at a large reference size without hinting, so they scale linearly; glyph
// bitmaps come from the face opened at the exact pixel size asked for.
class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    // False when SDL_ttf could not start (then no font opens).
    bool isReady() const { return ready; }

    FontId openFont(const std::string& path) override;
    bool hasGlyph(FontId font, char32_t codepoint) override;
    FontMetrics getMetrics(FontId font, float pixelSize) override;
    float getAdvance(FontId font, float pixelSize, char32_t codepoint) override;
    bool renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out) override;

private:
    struct Face {
        std::string path;
        TTF_Font* reference = nullptr;
        std::map<int, TTF_Font*> sized;  // by pixel size in eighths
    };
    Face* face(FontId font);
    TTF_Font* sizedFont(Face& f, float pixelSize);

    bool ready = false;
    std::vector<Face> faces;
};

}  // namespace kite
