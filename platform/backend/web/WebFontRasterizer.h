#pragma once
#include <memory>
#include <string>
#include <vector>

#include "backend/web/TrueTypeFace.h"
#include "render/FontRasterizer.h"

namespace kite {

// The font rasteriser of the browser build. Each font file is registered
// with the page as a FontFace (family "kite-<id>-<file name>") and its
// glyphs are drawn by a 2D canvas with fillText, so they look as the
// browser's own text does. Which characters a face has and every measure
// come from the file's tables, computed as the desktop computes them, so a
// label wraps at the same places in the browser as on the desktop.
//
// A glyph asked for before the browser has taken the face, or one the face
// lacks (the missing-glyph box), is drawn from the outline by stb_truetype;
// when a face finishes loading, labels are drawn again with it.
class WebFontRasterizer : public FontRasterizer {
public:
    WebFontRasterizer();
    ~WebFontRasterizer() override;
    WebFontRasterizer(const WebFontRasterizer&) = delete;
    WebFontRasterizer& operator=(const WebFontRasterizer&) = delete;

    FontId openFont(const std::string& path) override;
    bool hasGlyph(FontId font, char32_t codepoint) override;
    FontMetrics getMetrics(FontId font, float pixelSize) override;
    float getAdvance(FontId font, float pixelSize, char32_t codepoint) override;
    bool renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out) override;

    // The page has taken a face (called from the browser when its FontFace
    // has loaded, or failed to).
    void faceLoaded(FontId font, bool usable);
    // The family name the page knows a face by ("" for no face).
    std::string getFamily(FontId font) const;
    // Whether the browser draws this face's glyphs (false while loading and
    // after a failed load).
    bool isDrawnByBrowser(FontId font) const;

private:
    struct Face {
        std::string path;
        std::string family;
        std::unique_ptr<TrueTypeFace> tables;  // null: not a font
        bool browserReady = false;
        bool drewProvisionally = false;  // drawn by stb_truetype while loading
    };
    Face* face(FontId font);
    const Face* face(FontId font) const;

    std::vector<Face> faces;
    std::vector<std::uint8_t> canvasCoverage;
};

}  // namespace kite
