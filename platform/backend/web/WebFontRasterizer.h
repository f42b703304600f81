#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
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
//
// The faces of other scripts (CJK, Hangul, Arabic, ...) are large: with a
// fetcher, such a face not on the device yet is fetched in the background
// when a character of its script is first asked for, and labels are laid
// out again when it arrives. Colour emoji come from the browser's own emoji
// font, so the bundled one (a bitmap font of 11 MB) is never fetched.
//
// Runs the engine shapes (right-to-left text, emoji, scripts that join or
// reorder) are shaped by the browser: each word of a run is one glyph,
// measured with measureText and drawn whole with fillText.
class WebFontRasterizer : public FontRasterizer {
public:
    // Starts fetching a font file; `done` runs between frames once it is
    // there (true) or could not be had (false). False when the file cannot
    // be fetched this way (then it is read at once).
    using Fetch = std::function<bool(const std::string& path, std::function<void(bool)> done)>;

    explicit WebFontRasterizer(Fetch fetch = nullptr);
    ~WebFontRasterizer() override;
    WebFontRasterizer(const WebFontRasterizer&) = delete;
    WebFontRasterizer& operator=(const WebFontRasterizer&) = delete;

    FontId openFont(const std::string& path) override;
    bool hasGlyph(FontId font, char32_t codepoint) override;
    FontMetrics getMetrics(FontId font, float pixelSize) override;
    float getAdvance(FontId font, float pixelSize, char32_t codepoint) override;
    bool renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out) override;
    std::vector<ShapedGlyph> shape(FontId font, const std::u32string& text, std::size_t begin,
                                   std::size_t end, bool rightToLeft) override;
    bool renderShapedGlyph(FontId font, float pixelSize, std::uint32_t glyph, GlyphImage& out) override;

    // The page has taken a face (called from the browser when its FontFace
    // has loaded, or failed to).
    void faceLoaded(FontId font, bool usable);
    // The family name the page knows a face by ("" for no face).
    std::string getFamily(FontId font) const;
    // Whether the browser draws this face's glyphs (false while loading and
    // after a failed load).
    bool isDrawnByBrowser(FontId font) const;
    // Whether the face waits for its file (fetched when first needed).
    bool isWaiting(FontId font) const;

private:
    struct Range {
        char32_t first, last;
    };
    struct Face {
        std::string path;
        std::string family;
        std::unique_ptr<TrueTypeFace> tables;  // null: not read (yet)
        std::vector<Range> script;             // a face fetched when one of these is wanted
        bool waiting = false;                  // for its file
        bool fetching = false;
        bool browserReady = false;
        bool drewProvisionally = false;  // drawn by stb_truetype while loading
    };
    // A word of a shaped run, drawn whole by the browser.
    struct Word {
        FontId font;
        std::u32string text;
        bool rightToLeft;
    };
    Face* face(FontId font);
    const Face* face(FontId font) const;
    bool read(Face& f, FontId id);
    void requestFile(FontId id);
    void fileArrived(FontId id, bool ok);
    std::uint32_t wordId(FontId font, std::u32string text, bool rightToLeft);

    Fetch fetch;
    std::vector<Face> faces;
    std::vector<Word> words;
    std::map<std::tuple<FontId, std::u32string, bool>, std::uint32_t> wordIds;
    std::vector<std::uint8_t> canvasPixels;
};

}  // namespace kite
