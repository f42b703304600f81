#include "backend/web/WebFontRasterizer.h"

#include <emscripten/emscripten.h>

#include <cctype>

#include "backend/web/WebGraphics.h"
#include "core/Log.h"
#include "render/GlyphCache.h"
#include "scene/Label.h"
#include "store/FileUtils.h"

namespace {

kite::WebFontRasterizer* current = nullptr;

// Coverage pixels of the margin around a glyph's outline box: the
// browser's anti-aliasing and hinting may reach a little past it.
constexpr int glyphPad = 2;

}  // namespace

// The page's answer once a FontFace has loaded (or failed to).
extern "C" EMSCRIPTEN_KEEPALIVE void kite_webFontLoaded(int font, int usable)
{
    if (current) current->faceLoaded(font, usable != 0);
}

// Registers the bytes as a FontFace of the document: 1 when the browser can
// draw with it at once, 0 when it is still loading (the page calls back),
// -1 when there is no FontFace here at all.
// clang-format off
EM_JS(int, kite_registerFontFace, (int font, const char* family, const unsigned char* bytes, int length), {
    if (typeof FontFace === 'undefined' || typeof document === 'undefined' || !document.fonts) return -1;
    var name = UTF8ToString(family);
    var face;
    try {
        face = new FontFace(name, HEAPU8.slice(bytes, bytes + length));
        document.fonts.add(face);
    } catch (e) {
        console.log('Font ' + name + ' cannot be used by the browser: ' + e);
        return -1;
    }
    if (face.status === 'loaded') return 1;
    face.load().then(
        function() { _kite_webFontLoaded(font, 1); },
        function(e) {
            console.log('Font ' + name + ' cannot be used by the browser: ' + e);
            _kite_webFontLoaded(font, 0);
        });
    return 0;
});
// clang-format on

// Draws one character in white on a transparent canvas of width x height
// pixels, the pen at (penX, baseline), and copies the coverage (alpha) out.
// clang-format off
EM_JS(int, kite_drawGlyph,
      (const char* family, float pixelSize, int codepoint, int width, int height, int penX, int baseline,
       unsigned char* out),
      {
          var glyphs = Module.kiteGlyphs;
          if (!glyphs) {
              var canvas = document.createElement('canvas');
              glyphs = Module.kiteGlyphs = {canvas : canvas, context : null, font : null};
          }
          var canvas = glyphs.canvas;
          if (canvas.width < width || canvas.height < height) {
              canvas.width = Math.max(canvas.width, width);
              canvas.height = Math.max(canvas.height, height);
              glyphs.font = null;
          }
          var g = glyphs.context || (glyphs.context = canvas.getContext('2d', {willReadFrequently : true}));
          if (!g) return 0;
          var font = pixelSize + 'px ' + JSON.stringify(UTF8ToString(family));
          if (glyphs.font !== font) {
              g.font = font;
              g.fillStyle = '#ffffff';
              g.textBaseline = 'alphabetic';
              g.textAlign = 'left';
              glyphs.font = font;
          }
          g.clearRect(0, 0, width, height);
          g.fillText(String.fromCodePoint(codepoint), penX, baseline);
          var data = g.getImageData(0, 0, width, height).data;
          var n = width * height;
          for (var i = 0; i < n; i++) HEAPU8[out + i] = data[4 * i + 3];
          return 1;
      });
// clang-format on

namespace kite {

void installWebFonts()
{
    // Once per process: the glyph cache's answers stay valid across app runs.
    if (!dynamic_cast<WebFontRasterizer*>(FontRasterizer::getInstance())) {
        FontRasterizer::setInstance(std::make_unique<WebFontRasterizer>());
    }
}

void webFontsChanged()
{
    Label::refreshAll();
}

WebFontRasterizer::WebFontRasterizer()
{
    current = this;
}

WebFontRasterizer::~WebFontRasterizer()
{
    if (current == this) current = nullptr;
}

WebFontRasterizer::Face* WebFontRasterizer::face(FontId font)
{
    if (font < 0 || font >= static_cast<FontId>(faces.size()) || !faces[font].tables) return nullptr;
    return &faces[font];
}

const WebFontRasterizer::Face* WebFontRasterizer::face(FontId font) const
{
    return const_cast<WebFontRasterizer*>(this)->face(font);
}

FontId WebFontRasterizer::openFont(const std::string& path)
{
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].path == path) return faces[i].tables ? static_cast<FontId>(i) : -1;
    }
    const auto id = static_cast<FontId>(faces.size());
    Face f;
    f.path = path;
    auto tables = std::make_unique<TrueTypeFace>();
    if (tables->load(FileUtils::getInstance()->getData(path))) {
        f.tables = std::move(tables);
        // A family name per file, readable in the page's tools.
        std::string stem = path.substr(path.find_last_of('/') + 1);
        stem = stem.substr(0, stem.find_last_of('.'));
        for (char& c : stem) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        }
        f.family = "kite-" + std::to_string(id) + "-" + stem;
    } else {
        log("WebFontRasterizer: %s is not a font that can be read", path.c_str());
    }
    faces.push_back(std::move(f));
    Face& added = faces.back();
    if (!added.tables) return -1;
    const std::vector<std::uint8_t> bytes = added.tables->copyForBrowser();
    added.browserReady =
        kite_registerFontFace(id, added.family.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 1;
    return id;
}

void WebFontRasterizer::faceLoaded(FontId font, bool usable)
{
    Face* f = face(font);
    if (!f) return;
    f->browserReady = usable;
    // What was drawn while the face was loading is drawn again by the
    // browser.
    if (usable && f->drewProvisionally) {
        f->drewProvisionally = false;
        webFontsChanged();
    }
}

std::string WebFontRasterizer::getFamily(FontId font) const
{
    const Face* f = face(font);
    return f ? f->family : std::string();
}

bool WebFontRasterizer::isDrawnByBrowser(FontId font) const
{
    const Face* f = face(font);
    return f && f->browserReady;
}

bool WebFontRasterizer::hasGlyph(FontId font, char32_t codepoint)
{
    const Face* f = face(font);
    return f && f->tables->hasGlyph(codepoint);
}

FontMetrics WebFontRasterizer::getMetrics(FontId font, float pixelSize)
{
    const Face* f = face(font);
    return f ? f->tables->getMetrics(pixelSize) : FontMetrics{};
}

float WebFontRasterizer::getAdvance(FontId font, float pixelSize, char32_t codepoint)
{
    const Face* f = face(font);
    return f ? f->tables->getAdvance(pixelSize, codepoint) : 0.0f;
}

bool WebFontRasterizer::renderGlyph(FontId font, float pixelSize, char32_t codepoint, GlyphImage& out)
{
    out = GlyphImage{};
    Face* f = face(font);
    if (!f) return false;
    // The browser would draw a character the face lacks from some other
    // font of its own; the desktop draws the face's missing-glyph box.
    if (!f->browserReady || !f->tables->hasGlyph(codepoint)) {
        if (!f->browserReady) f->drewProvisionally = true;
        return f->tables->render(pixelSize, codepoint, out);
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!f->tables->getPixelBox(pixelSize, codepoint, x0, y0, x1, y1)) return true;  // nothing to draw
    const int width = x1 - x0 + 2 * glyphPad, height = y1 - y0 + 2 * glyphPad;
    canvasCoverage.assign(static_cast<std::size_t>(width) * height, 0);
    if (!kite_drawGlyph(f->family.c_str(), pixelSize, static_cast<int>(codepoint), width, height,
                        glyphPad - x0, glyphPad - y0, canvasCoverage.data())) {
        return f->tables->render(pixelSize, codepoint, out);
    }
    bool ink = false;
    for (std::uint8_t c : canvasCoverage) ink = ink || c != 0;
    if (!ink) return true;
    out.width = width;
    out.height = height;
    out.left = x0 - glyphPad;
    out.top = glyphPad - y0;
    out.coverage = canvasCoverage;
    return true;
}

}  // namespace kite
