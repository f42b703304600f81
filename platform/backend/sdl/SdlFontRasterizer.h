#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/FontRasterizer.h"

typedef struct _TTF_Font TTF_Font;
typedef struct hb_font_t hb_font_t;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace kite {

// The font rasteriser on SDL_ttf. Measures come from each face opened once
// at a large reference size without hinting, so they scale linearly; glyph
// bitmaps come from the face opened at the exact pixel size asked for.
// Runs that need shaping (joined, reordered or combined scripts, emoji) are
// shaped by HarfBuzz and drawn by glyph id with FreeType, colour bitmaps
// (emoji) scaled to the size asked for.
class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    // False when SDL_ttf could not start (then no font opens).
    [[nodiscard]] bool isReady() const { return ready; }

    FontId openFont(const std::string& path) override;
    bool hasGlyph(FontId font, char32_t codepoint) override;
    FontMetrics getMetrics(FontId font, float pixelSize) override;
    float getAdvance(FontId font, float pixelSize, char32_t codepoint) override;
    bool renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out) override;
    std::vector<ShapedGlyph> shape(FontId font, const std::u32string& text, std::size_t begin, std::size_t end,
                                   bool rightToLeft) override;
    bool renderShapedGlyph(FontId font, float pixelSize, std::uint32_t glyph, GlyphImage& out) override;

private:
    // A font file mapped into memory, for as long as a face reads it.
    struct MappedFile;
    struct Face {
        std::string path;
        std::shared_ptr<const MappedFile> file;  // null where it could not be mapped
        TTF_Font* reference = nullptr;
        std::map<int, TTF_Font*> sized;  // by pixel size in eighths
        hb_font_t* shaper = nullptr;     // opened on the first run to shape
        FT_Face outlines = nullptr;      // opened on the first glyph drawn by id
        float unitsPerEm = 0;
    };
    hb_font_t* shaperOf(Face& f);
    FT_Face outlinesOf(Face& f);
    Face* face(FontId font);
    TTF_Font* sizedFont(Face& f, float pixelSize);
    // The face at this size (SDL_ttf's points, at `dpi` dots per inch; 0
    // for its default), from the mapped file where there is one.
    static TTF_Font* openAt(const Face& f, int size, unsigned dpi);

    bool ready = false;
    std::vector<Face> faces;
    FT_Library freetype = nullptr;
};

}  // namespace kite
